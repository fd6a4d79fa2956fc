#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/ParticlePool.h"
#include "render/PostEfecto.h"
#include "render/RenderProxy.h"
#include "render/Renderer.h"
#include "render/ScreenQuad.h"
#include "render/ShaderParam.h"
#include "tests/TempDir.h"
#include "tests/render/GLFixture.h"
#include "tests/render/RenderFixtures.h"
#include "tools/meshio/MeshWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// What the frame really shows, read back from the OpenGL device: the sky,
// shadows, the glow, the blur and the grass through the game's own effect.

namespace {

using renderfixtures::HeadlessGL;
using renderfixtures::kData;
using renderfixtures::TestOwner;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// A quad drawn from both sides (whatever the cull mode), as one sub-mesh.
template <class Vertex>
std::unique_ptr<TVertexBuffer<Vertex>> makeQuad(IRenderDevice& device, const Vertex (&corners)[4]) {
    auto mesh = std::make_unique<TVertexBuffer<Vertex>>();
    Vertex* v = mesh->create(4, true);
    for (int i = 0; i < 4; ++i) {
        v[i] = corners[i];
    }
    mesh->upload(device);
    const std::uint16_t kIndices[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    auto indices = std::make_unique<TIndexBuffer>(12);
    for (int i = 0; i < 12; ++i) {
        indices->cpuIndices()[i] = kIndices[i];
    }
    indices->create(device);
    mesh->attachIndexBuffer(std::move(indices));
    mesh->setRanges({TSubmeshRange{0, 4}});
    return mesh;
}

// A horizontal square of half-size h at local height 0, facing up.
template <class Vertex>
void flatSquare(Vertex (&corners)[4], float h) {
    const float xz[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i) {
        corners[i] = Vertex{};
        corners[i].x = xz[i][0];
        corners[i].z = xz[i][1];
        corners[i].ny = 1.0f;
    }
}

// flatSquare's square as a quad, in the vertex layout of what it stands for:
// the terrain's (CARTOON_VERTEX_CH123) or an object's.
template <class Vertex>
std::unique_ptr<TVertexBuffer<Vertex>> flatSquareMesh(IRenderDevice& device, float h) {
    Vertex corners[4];
    flatSquare(corners, h);
    return makeQuad(device, corners);
}

class RendererGpuTest : public testing::Test {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    // The antialiasing level the device is made with.
    virtual int multisampleLevel() const { return 0; }
    void SetUp() override {
        ASSERT_TRUE(gl_.open(kWidth, kHeight, multisampleLevel()));
        IRenderDevice& device = gl_.device();
        textures_.setDevice(&device);
        textures_.setFolder(kData + "textures/");
        ASSERT_TRUE(effect_.load(device, kData + "nivel_0/"));
        // The game's near plane, which a unit sky cube lies inside of.
        camera_.setProjection(kPi / 4.0f, float(kWidth) / float(kHeight), 1.75f, 150.0f);
        camera_.lookAt(Vec3(0.0f, 6.0f, -9.0f), Vec3(0.0f));
        sources_.camera = &camera_;
        sources_.light = &light_;
        renderer_.setFrameSources(sources_);
        renderer_.setLevelFolder(kData + "nivel_0/");
        ASSERT_TRUE(renderer_.init(device, textures_, &effect_));
    }
    void TearDown() override {
        for (TRenderProxy* proxy : registered_) {
            proxy->unregister(renderer_);
        }
        renderer_.release();
        textures_.releaseAll();
    }

    // One frame as the main loop draws it, read back from the back buffer.
    void frame() {
        if (lightFollowsCamera_) {
            light_.update(0.0f, camera_, 1.0f, nullptr);
        }
        gl_.device().clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        renderer_.renderFrame();
        int w = 0, h = 0;
        pixels_ = gl_.read(RenderTargetHandle{}, w, h);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // From the top-left corner.
    Rgb at(int x, int y) const {
        const std::size_t i = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
        return Rgb{pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    Rgb centre() const { return at(kWidth / 2, kHeight / 2); }
    // One frame with the item drawn in it, and in no frame after.
    void frameWith(const TRenderItem& it) {
        TRenderProxy proxy;
        proxy.setItems({it});
        proxy.registerItems(renderer_);
        frame();
        proxy.unregister(renderer_);
    }

    const TTexture* plainTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 std::uint8_t a = 255) {
        auto texture = std::make_unique<TTexture>();
        texture->handle = gl_.makeTexture(1, 1, {r, g, b, a});
        texture->width = texture->height = 1;
        ownTextures_.push_back(std::move(texture));
        return ownTextures_.back().get();
    }

    // The level's ground on a mesh: its shipped layers, their maps, the mask
    // and the lightmap.
    TRenderItem shippedGround(const IRenderOwner& owner, IVertexBuffer& mesh) {
        TRenderItem it =
            item(kMaterialTerreno, owner, mesh, textures_.getTexture("nivel_0/terreno_hierba.dds"));
        it.diffuse2 = textures_.getTexture("nivel_0/terreno_tierra.dds");
        it.normal = textures_.getTexture("nivel_0/terreno_hierba_n.dds");
        it.normal2 = textures_.getTexture("nivel_0/terreno_tierra_n.dds");
        it.specular2 = textures_.getTexture("nivel_0/terreno_tierra_s.dds");
        it.mask = textures_.getTexture("nivel_0/terreno_mask.dds");
        it.lightmap = textures_.getTexture("nivel_0/terreno_lm.dds");
        return it;
    }
    TRenderItem item(int kind, const IRenderOwner& owner, IVertexBuffer& mesh,
                     const TTexture* diffuse) {
        TRenderItem it;
        it.materialKind = kind;
        it.techniqueIndex = effect_.getTechniqueIndex(techniqueOfMaterial(kind));
        it.owner = &owner;
        it.vertexBuffer = &mesh;
        it.vertexFormat = mesh.getFVF();
        it.diffuse = diffuse;
        return it;
    }
    void show(TRenderProxy& proxy) {
        proxy.registerItems(renderer_);
        registered_.push_back(&proxy);
    }

    HeadlessGL gl_;
    CTextureManager textures_;
    CShader effect_{"render_cartoon", kData + "shaders/"};
    CCamera camera_;
    TLight light_;
    CRenderer::FrameSources sources_;
    CRenderer renderer_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::unique_ptr<TTexture>> ownTextures_;
    std::vector<TRenderProxy*> registered_;
    bool lightFollowsCamera_ = true;
    // Outlives the renderer's release, which clears the pools it knows.
    TParticlePool pool_;
};

// Puts the light straight above the origin, looking down with a box the
// given size across, where it stays (frame() no longer moves it).
void placeLightAbove(TLight& light, float box) {
    light.setPosition(Vec3(0.0f, 50.0f, 0.0f), Vec3(0.0f));
    light.setProjection(box, box, TLight::kDefaultNear, TLight::kDefaultFar);
    light.setUp(Vec3(0.0f, 0.0f, 1.0f));
    light.lookAt(Vec3(0.0f, 18.0f, 0.0f), Vec3(0.0f));
}

// Each view direction shows its own face of the sky cube, times the tint,
// with a near plane beyond the cube's corners.
TEST_F(RendererGpuTest, SkyShowsTheFaceOfEachDirectionTimesTheTint) {
    constexpr int kFace = 4;
    const Rgb kFaces[6] = {{200, 0, 0},   {0, 200, 200}, {0, 200, 0},
                           {200, 0, 200}, {0, 0, 200},   {200, 200, 0}};
    TextureDesc desc;
    desc.kind = TextureKind::Cube;
    desc.width = desc.height = kFace;
    TTexture cube;
    cube.kind = TextureKind::Cube;
    cube.handle = gl_.device().createTexture(desc);
    for (int face = 0; face < 6; ++face) {
        std::vector<std::uint8_t> texels;
        for (int i = 0; i < kFace * kFace; ++i) {
            texels.insert(texels.end(), {std::uint8_t(kFaces[face].r), std::uint8_t(kFaces[face].g),
                                         std::uint8_t(kFaces[face].b), 255});
        }
        ASSERT_TRUE(gl_.device().uploadTexture(cube.handle, face, 0, texels.data(), texels.size()));
    }
    renderer_.getSkyBox().setTexture(&cube);
    renderer_.setTint(255, 128, 64);

    struct Row {
        const char* direction;
        Vec3 forward;
        Vec3 up;
        int face;  // +X, -X, +Y, -Y, +Z, -Z
    };
    const Row kRows[] = {
        {"+X", {1, 0, 0}, {0, 1, 0}, 0}, {"-X", {-1, 0, 0}, {0, 1, 0}, 1},
        {"+Y", {0, 1, 0}, {0, 0, 1}, 2}, {"-Y", {0, -1, 0}, {0, 0, 1}, 3},
        {"+Z", {0, 0, 1}, {0, 1, 0}, 4}, {"-Z", {0, 0, -1}, {0, 1, 0}, 5},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.direction);
        const Vec3 eye(3.0f, 2.0f, -4.0f);
        camera_.setUp(row.up);
        camera_.lookAt(eye, eye + row.forward);
        frame();
        const Rgb& c = kFaces[row.face];
        const Rgb want{c.r, c.g * 128 / 255, c.b * 64 / 255};
        EXPECT_TRUE(near(centre(), want, 4));
        // The whole view is sky: a corner too.
        EXPECT_TRUE(near(at(2, 2), want, 4)) << "corner";
    }
    renderer_.getSkyBox().setTexture(nullptr);
    gl_.device().destroyTexture(cube.handle);
}

// The light looks straight down: a square floating above the terrain casts
// its shadow on the ground below it, which the camera sees unoccluded.
TEST_F(RendererGpuTest, ObjectShadowDarkensTheTerrainBelowIt) {
    auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 20.0f);
    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 1.5f);
    const TTexture* grey = plainTexture(100, 100, 100);
    TestOwner groundOwner(Vec3(0.0f), 30.0f);
    TestOwner boardOwner(Vec3(0.0f, 2.5f, 0.0f), 2.2f);
    TRenderProxy terrain;
    terrain.setItems({item(kMaterialTerreno, groundOwner, *groundMesh, grey)});
    show(terrain);

    frame();
    const Rgb lit = centre();
    const Rgb litNear = at(kWidth / 2, kHeight - 4);
    TRenderProxy caster;
    caster.setItems({item(kMaterialObjeto, boardOwner, *boardMesh, grey)});
    show(caster);
    frame();
    const Rgb shadowed = centre();
    EXPECT_GT(lit.r, 40) << "the terrain is not drawn";
    EXPECT_LT(shadowed.r, lit.r * 8 / 10) << "no shadow: " << shadowed.r << " vs " << lit.r;
    // Away from the square the ground stays as it was.
    EXPECT_TRUE(near(at(kWidth / 2, kHeight - 4), litNear, 2));
}

// A shadow's edge ramps over the depth map's texels instead of stepping
// along their grid: a board turned 30 degrees casts an edge that runs slant
// across the texels, seen from close above, where one texel spans some six
// pixels. Along every row the edge crosses, the ground passes through tones
// between lit and shadowed, and from row to row the place where it is half
// dark moves on smoothly; hard-edged, each row jumped from lit to dark in
// one pixel and the jumps stood in stairs a texel wide.
TEST_F(RendererGpuTest, ShadowEdgesRampWithoutStairs) {
    auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 40.0f);
    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 6.0f);
    const TTexture* grey = plainTexture(120, 120, 120);
    TestOwner groundOwner(Vec3(0.0f), 60.0f);
    TRenderProxy terrain;
    terrain.setItems({item(kMaterialTerreno, groundOwner, *groundMesh, grey)});
    show(terrain);
    // The board high above the ground, turned, with its +x edge through the
    // origin; the camera below it looks down at the origin.
    const Matrix turn = matrixRotationY(kPi / 6.0f);
    const Vec3 edgeNormal = transformNormal(Vec3(1.0f, 0.0f, 0.0f), turn);
    const Vec3 boardCentre = Vec3(0.0f, 4.0f, 0.0f) - edgeNormal * 6.0f;
    TestOwner boardOwner(boardCentre, 8.5f);
    boardOwner.world = matrixMultiply(turn, matrixTranslation(boardCentre));
    TRenderProxy caster;
    caster.setItems({item(kMaterialObjeto, boardOwner, *boardMesh, grey)});
    show(caster);
    camera_.setUp(Vec3(0.0f, 0.0f, 1.0f));
    camera_.lookAt(Vec3(0.0f, 3.2f, 0.0f), Vec3(0.0f));
    // A light box 160 units across: a depth texel is 0.16 units.
    placeLightAbove(light_, 160.0f);
    lightFollowsCamera_ = false;
    frame();

    // The lit and the shadowed tone: the brightest and the darkest red.
    int lit = 0, dark = 255;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lit = std::max(lit, at(x, y).r);
            dark = std::min(dark, at(x, y).r);
        }
    }
    ASSERT_GT(lit - dark, 30) << "no shadow in view";
    const float half = 0.5f * float(lit + dark);
    const int margin = (lit - dark) / 8;
    // Per row, where the ground first falls below half dark (between two
    // pixels, in proportion) and whether pixels lie between the two tones.
    int rows = 0, ramped = 0;
    float previous = -1.0f;
    float widestStep = 0.0f;
    for (int y = 0; y < kHeight; ++y) {
        int between = 0;
        float crossing = -1.0f;
        for (int x = 1; x < kWidth; ++x) {
            const float a = float(at(x - 1, y).r);
            const float b = float(at(x, y).r);
            between += b > float(dark + margin) && b < float(lit - margin) ? 1 : 0;
            if (crossing < 0.0f && a >= half && b < half) {
                crossing = float(x - 1) + (a - half) / (a - b);
            }
        }
        if (crossing < 4.0f || crossing > float(kWidth - 5)) {
            previous = -1.0f;
            continue;
        }
        ++rows;
        ramped += between >= 2 ? 1 : 0;
        if (previous >= 0.0f) {
            widestStep = std::max(widestStep, std::abs(crossing - previous));
        }
        previous = crossing;
    }
    ASSERT_GT(rows, 60) << "the edge does not cross the view";
    EXPECT_GE(ramped, rows * 9 / 10) << "rows where the shadow steps from lit to dark";
    // The edge runs at 60 degrees to the rows: 0.58 pixels a row on
    // average; hard-edged it stood still for rows and then jumped 3.
    EXPECT_LT(widestStep, 2.0f) << "the edge stands in stairs";
}

// Transparent things cast the shadow of what is drawn of them: the ground
// marker's texture is clear round its rings, and the square it is drawn on
// cast a dark square with saw-toothed edges on the ground round them. The
// light looks straight down. Seen from straight above, the ground round the
// marker's outer ring is no darker than without the marker; seen at a
// slant, a board casts its shadow beside itself unless it is faded out.
TEST_F(RendererGpuTest, TransparentThingsCastTheShadowOfWhatIsDrawnOfThem) {
    auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 20.0f);
    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 0.5f);
    CMeshManager meshes(&gl_.device());
    meshes.setFolder(kData + "meshes/");
    IVertexBuffer* markerMesh = meshes.getMesh("indicador_suelo.mesh");
    ASSERT_NE(markerMesh, nullptr);
    const TTexture* markerTexture = textures_.getTexture("indicador_suelo/diana_001.dds");
    ASSERT_NE(markerTexture, nullptr);
    const TTexture* grey = plainTexture(100, 100, 100);
    const TTexture* blue = plainTexture(40, 60, 200);
    TestOwner groundOwner(Vec3(0.0f), 30.0f);
    TRenderProxy terrain;
    terrain.setItems({item(kMaterialTerreno, groundOwner, *groundMesh, grey)});
    show(terrain);
    placeLightAbove(light_, 40.0f);
    lightFollowsCamera_ = false;
    // Half a unit above the ground and three across, as a marker pulses on
    // a slope; the boards higher, for their shadows to show beside them.
    TestOwner low(Vec3(0.0f, 0.5f, 0.0f), 2.2f);
    low.world = matrixMultiply(matrixScaling(3.0f, 1.0f, 3.0f), low.world);
    TestOwner high(Vec3(0.0f, 2.0f, 0.0f), 2.2f);
    high.world = matrixMultiply(matrixScaling(3.0f, 1.0f, 3.0f), high.world);
    TShaderParamFLOAT faded("alpha_multiplier", 0.0f);

    struct Row {
        const char* fault;
        IVertexBuffer* mesh;
        const TTexture* diffuse;
        IShaderParam* param;
        bool marker;  // seen from straight above, else at a slant
        bool casts;   // ground darkened beside it, else none round it
    };
    const Row kRows[] = {
        {"the marker's clear square casts a shadow", markerMesh, markerTexture, nullptr, true,
         false},
        {"a transparent board drawn whole casts none", boardMesh.get(), blue, nullptr, false, true},
        {"a transparent board faded out still casts", boardMesh.get(), blue, &faded, false, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        camera_.setUp(Vec3(0.0f, 0.0f, 1.0f));
        camera_.lookAt(row.marker ? Vec3(0.0f, 9.0f, 0.0f) : Vec3(0.0f, 8.0f, -5.0f), Vec3(0.0f));
        frame();
        const std::vector<std::uint8_t> bare = pixels_;
        ASSERT_GT(centre().r, 40) << "the terrain is not drawn";

        TRenderItem it =
            item(kMaterialObjetoTransparente, row.marker ? low : high, *row.mesh, row.diffuse);
        if (row.param != nullptr) {
            it.params = {row.param};
        }
        frameWith(it);
        // The marker's outer ring is red: the farthest red pixel from the
        // middle gives its radius, and the ring's own shadow lies inside it.
        float ring = 0.0f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb p = at(x, y);
                if (p.r > p.g + 80) {
                    ring =
                        std::max(ring, std::hypot(float(x - kWidth / 2), float(y - kHeight / 2)));
                }
            }
        }
        // Darker in every channel than the bare ground: a shadow (the board
        // is blue, the ground grey).
        int darker = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
                bool all = true;
                for (int c = 0; c < 3; ++c) {
                    all = all && pixels_[i + c] + 6 < bare[i + c];
                }
                const bool round =
                    std::hypot(float(x - kWidth / 2), float(y - kHeight / 2)) > ring + 1.0f;
                darker += all && (!row.marker || round) ? 1 : 0;
            }
        }
        if (row.marker) {
            ASSERT_GT(ring, 8.0f) << "the marker's rings are not drawn";
        }
        if (row.casts) {
            EXPECT_GT(darker, 100) << "no shadow beside the board";
        } else {
            EXPECT_EQ(darker, 0);
        }
    }
}

// A half-clear thing casts an even shadow as dark as it is opaque: no grid
// of dots where the depth pass kept some of its texels and dropped the
// others (the stampede's fading cows, a ground marker's soft ring edges).
// A transparent board at a slant casts beside itself; inside the shadow the
// ground darkens by the board's opacity times what the whole board takes,
// at every pixel alike.
TEST_F(RendererGpuTest, HalfClearThingsCastAnEvenShadow) {
    auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 20.0f);
    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 0.5f);
    const TTexture* grey = plainTexture(100, 100, 100);
    const TTexture* blue = plainTexture(40, 60, 200);
    const TTexture* halfClearBlue = plainTexture(40, 60, 200, 128);
    TestOwner groundOwner(Vec3(0.0f), 30.0f);
    TRenderProxy terrain;
    terrain.setItems({item(kMaterialTerreno, groundOwner, *groundMesh, grey)});
    show(terrain);
    placeLightAbove(light_, 40.0f);
    lightFollowsCamera_ = false;
    TestOwner high(Vec3(0.0f, 2.0f, 0.0f), 2.2f);
    high.world = matrixMultiply(matrixScaling(3.0f, 1.0f, 3.0f), high.world);
    camera_.setUp(Vec3(0.0f, 0.0f, 1.0f));
    camera_.lookAt(Vec3(0.0f, 6.0f, -4.0f), Vec3(0.0f));
    frame();
    const std::vector<std::uint8_t> bare = pixels_;
    ASSERT_GT(centre().r, 40) << "the terrain is not drawn";

    auto withBoard = [&](const TTexture* diffuse, IShaderParam* param) {
        TRenderItem it = item(kMaterialObjetoTransparente, high, *boardMesh, diffuse);
        if (param != nullptr) {
            it.params = {param};
        }
        frameWith(it);
        return pixels_;
    };
    auto red = [](const std::vector<std::uint8_t>& image, int x, int y) {
        return float(image[(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4]);
    };
    const std::vector<std::uint8_t> whole = withBoard(blue, nullptr);
    // The shadow's inside: ground the whole board darkens well, two pixels
    // and more from its edge and from the board itself (blue, where drawn).
    auto inShadow = [&](int x, int y) {
        const std::size_t i = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
        const bool boardDrawn = whole[i + 2] > whole[i] + 40;
        return !boardDrawn && red(bare, x, y) - red(whole, x, y) > 20.0f;
    };
    std::vector<std::pair<int, int>> inside;
    for (int y = 2; y + 2 < kHeight; ++y) {
        for (int x = 2; x + 2 < kWidth; ++x) {
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy) {
                for (int dx = -2; dx <= 2 && all; ++dx) {
                    all = inShadow(x + dx, y + dy);
                }
            }
            if (all) {
                inside.emplace_back(x, y);
            }
        }
    }
    ASSERT_GT(inside.size(), 50u) << "the whole board casts no shadow beside itself";

    TShaderParamFLOAT half("alpha_multiplier", 0.5f);
    TShaderParamFLOAT quarter("alpha_multiplier", 0.25f);
    struct Row {
        const char* fault;
        const TTexture* diffuse;
        IShaderParam* param;
        float opacity;
    };
    const Row kRows[] = {
        {"a board faded to half casts dots", blue, &half, 0.5f},
        {"a board faded to a quarter casts dots", blue, &quarter, 0.25f},
        {"a half-clear texture casts dots", halfClearBlue, nullptr, 128.0f / 255.0f},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        const std::vector<std::uint8_t> faded = withBoard(row.diffuse, row.param);
        float lowest = 1e9f;
        float highest = -1e9f;
        for (const auto& [x, y] : inside) {
            const float share =
                (red(bare, x, y) - red(faded, x, y)) / (red(bare, x, y) - red(whole, x, y));
            lowest = std::min(lowest, share);
            highest = std::max(highest, share);
        }
        EXPECT_GT(lowest, row.opacity - 0.12f) << "ground in the shadow left lit";
        EXPECT_LT(highest, row.opacity + 0.12f) << "ground in the shadow darkened as by the whole";
    }
}

// A flat square seen from above with one grey diffuse, shaded by each
// material kind and its maps, against the plain object. An item without a
// lightmap, dirt or second layer must look like one whose maps are neutral,
// not black (an unset texture reads black) nor like the previous item's.
TEST_F(RendererGpuTest, MaterialsApplyTheirMapsAndMissingMapsAreNeutral) {
    auto mesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 4.0f);
    auto terrainMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 4.0f);
    const TTexture* grey = plainTexture(100, 100, 100);
    const TTexture* half = plainTexture(128, 128, 128);
    const TTexture* white = plainTexture(255, 255, 255);
    TestOwner owner(Vec3(0.0f), 6.0f);
    camera_.setUp(Vec3(0.0f, 0.0f, 1.0f));
    camera_.lookAt(Vec3(0.0f, 8.0f, 0.0f), Vec3(0.0f));

    auto shade = [&](TRenderItem it) {
        frameWith(it);
        return centre().g;
    };
    const int base = shade(item(kMaterialObjeto, owner, *mesh, grey));
    ASSERT_GT(base, 60);
    ASSERT_LT(base, 230) << "saturated: no room to compare";

    struct Row {
        const char* fault;
        int kind;
        const TTexture* lightmap;
        const TTexture* dirt;
        const TTexture* diffuse2;
        const TTexture* mask;
        float expected;  // times the plain object's level
        float tolerance;
    };
    const Row kRows[] = {
        {"scenery without lightmap or dirt is dark", kMaterialEscenario, nullptr, nullptr, nullptr,
         nullptr, 1.0f, 0.1f},
        {"scenery lightmap ignored", kMaterialEscenario, half, nullptr, nullptr, nullptr, 0.5f,
         0.1f},
        {"scenery dirt ignored", kMaterialEscenario, nullptr, half, nullptr, nullptr, 0.5f, 0.1f},
        {"terrain without second layer, mask or lightmap is dark", kMaterialTerreno, nullptr,
         nullptr, nullptr, nullptr, 1.0f, 0.1f},
        {"terrain mask does not select the second layer", kMaterialTerreno, nullptr, nullptr, half,
         white, 128.0f / 100.0f, 0.12f},
        {"terrain lightmap ignored", kMaterialTerreno, half, nullptr, nullptr, nullptr, 0.5f, 0.1f},
        // Water blends at its own alpha over the black sky, with a highlight.
        {"water without lightmap is black", kMaterialWater, nullptr, nullptr, nullptr, nullptr,
         1.0f, 0.5f},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        IVertexBuffer& geometry = row.kind == kMaterialTerreno
                                      ? static_cast<IVertexBuffer&>(*terrainMesh)
                                      : static_cast<IVertexBuffer&>(*mesh);
        TRenderItem it = item(row.kind, owner, geometry, grey);
        it.lightmap = row.lightmap;
        it.dirt = row.dirt;
        it.diffuse2 = row.diffuse2;
        it.mask = row.mask;
        EXPECT_NEAR(shade(it), base * row.expected, base * row.tolerance);
    }
}

// The cartoon shading of a prop: its specular map lights the highlight,
// its normal map bends the light, and "rim_multiplier" (the highlight an
// entity switches on) brightens the silhouette seen at a grazing angle.
TEST_F(RendererGpuTest, PropShadingFollowsItsMapsAndRimMultiplier) {
    CARTOON_VERTEX_CH1 square[4];
    flatSquare(square, 4.0f);
    for (CARTOON_VERTEX_CH1& v : square) {
        v.set[0] = 1.0f;  // tangent along +X, right-handed
        v.set[3] = 1.0f;
    }
    auto mesh = makeQuad(gl_.device(), square);
    const TTexture* dark = plainTexture(60, 60, 60);
    const TTexture* shiny = plainTexture(255, 255, 255);
    const TTexture* sideways = plainTexture(255, 128, 128);  // the normal along the tangent
    TShaderParamFLOAT rim("rim_multiplier", 1.0f);
    TestOwner owner(Vec3(0.0f), 6.0f);

    struct Row {
        const char* fault;
        Vec3 eye;
        const TTexture* specular;
        const TTexture* normal;
        bool highlighted;
        int change;  // the least rise of the green level; 0: any change of 20
    };
    const Vec3 above(0.0f, 8.0f, 0.01f);
    const Vec3 grazing(0.0f, 0.6f, -9.0f);
    const Row kRows[] = {
        {"specular map gives no highlight", above, shiny, nullptr, false, 25},
        // Turned to face the eye sideways, the surface shades differently
        // in every term (ambient side, lambert band, rim).
        {"normal map does not bend the light", above, nullptr, sideways, false, 0},
        {"rim_multiplier does not brighten the rim", grazing, nullptr, nullptr, true, 40},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        camera_.lookAt(row.eye, Vec3(0.0f));
        auto shade = [&](const TTexture* specular, const TTexture* normal, bool highlighted) {
            TRenderItem it = item(kMaterialObjeto, owner, *mesh, dark);
            it.specular = specular;
            it.normal = normal;
            if (highlighted) {
                it.params = {&rim};
            }
            frameWith(it);
            return centre().g;
        };
        const int plain = shade(nullptr, nullptr, false);
        const int changed = shade(row.specular, row.normal, row.highlighted);
        if (row.change > 0) {
            EXPECT_GE(changed, plain + row.change) << "plain " << plain;
        } else {
            EXPECT_GE(std::abs(changed - plain), 20) << "plain " << plain;
        }
    }
}

TEST_F(RendererGpuTest, GrassShowsOnlyWhileItsGroupIsEnabled) {
    TempDir dir;
    std::vector<GRASS_VERTEX> blades(4);
    const float corners[4][2] = {{-1.5f, 0.0f}, {1.5f, 0.0f}, {1.5f, 3.0f}, {-1.5f, 3.0f}};
    for (int i = 0; i < 4; ++i) {
        blades[i].x = corners[i][0];
        blades[i].y = corners[i][1];
        blades[i].nz = -1.0f;
        blades[i].u = corners[i][0] > 0.0f ? 1.0f : 0.0f;
        blades[i].v = corners[i][1] > 0.0f ? 0.0f : 1.0f;
        blades[i].set[0] = corners[i][0];  // the root below the corner
    }
    ASSERT_TRUE(writeMeshFile(dir.file("blades.mesh"),
                              makeMeshData(blades, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})));
    CMeshManager meshes(&gl_.device());
    meshes.setFolder(dir.file(""));
    CGrassManager grass;
    TGrassPatchData patch;
    patch.idGrupo = 4;
    patch.mesh = "blades.mesh";
    patch.textura = "tile_fake_lm.tga";  // white
    grass.build({patch}, "", effect_, textures_, meshes);
    sources_.grass = &grass;
    renderer_.setFrameSources(sources_);
    camera_.lookAt(Vec3(0.0f, 1.5f, -6.0f), Vec3(0.0f, 1.5f, 0.0f));

    struct Row {
        const char* fault;
        bool enabled;
    };
    const Row kRows[] = {
        {"enabled grass not drawn", true},
        {"disabled grass still drawn", false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        if (row.enabled) {
            grass.enableGroup(4);
        } else {
            grass.disableGroup(4);
        }
        frame();
        // No sky texture: black behind the grass.
        if (row.enabled) {
            EXPECT_GT(centre().g, 120);
        } else {
            EXPECT_LT(centre().g, 20);
        }
    }
    sources_.grass = nullptr;
    renderer_.setFrameSources(sources_);
}

// The glow keeps what is brighter than its threshold, at a quarter of the
// screen size in each direction.
TEST_F(RendererGpuTest, GlowIsAQuarterSizeAndKeepsOnlyBrightParts) {
    struct Row {
        const char* fault;
        std::uint8_t level;
        bool glows;
    };
    const Row kRows[] = {
        {"bright scene gave no glow", 255, true},
        {"dim scene glowed", 120, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        std::vector<std::uint8_t> texels;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            texels.insert(texels.end(), {row.level, row.level, row.level, 255});
        }
        const TextureHandle scene = gl_.makeTexture(kWidth, kHeight, texels);
        ASSERT_TRUE(gl_.device().beginScene());
        const TextureHandle out = renderer_.glow.apply(scene);
        effect_.endTechnique();
        gl_.device().endScene();
        TextureDesc desc;
        ASSERT_TRUE(gl_.device().getTextureDesc(out, desc));
        EXPECT_EQ(desc.width, kWidth / 4);
        EXPECT_EQ(desc.height, kHeight / 4);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> glow =
            gl_.read(renderer_.glow.getOutputTarget().getHandle(), w, h);
        ASSERT_EQ(w, kWidth / 4);
        ASSERT_EQ(h, kHeight / 4);
        const int middle = glow[(std::size_t(h / 2) * w + std::size_t(w / 2)) * 4];
        if (row.glows) {
            EXPECT_GT(middle, 60);
        } else {
            EXPECT_LE(middle, 1);
        }
        gl_.device().destroyTexture(scene);
    }
}

// The game's effect and a screen quad over a hidden window, for the tests
// of one screen pass; released before the window closes.
struct ScreenPassRig {
    HeadlessGL gl;
    CTextureManager textures;
    CShader effect{"render_cartoon", kData + "shaders/"};
    CScreenQuad quad;

    ::testing::AssertionResult open(int width, int height) {
        if (::testing::AssertionResult opened = gl.open(width, height); !opened) {
            return opened;
        }
        textures.setDevice(&gl.device());
        if (!effect.load(gl.device(), kData + "nivel_0/")) {
            return ::testing::AssertionFailure() << "the effect did not load";
        }
        if (!quad.init(gl.device())) {
            return ::testing::AssertionFailure() << "no screen quad";
        }
        return ::testing::AssertionSuccess();
    }
    TPostEfectoContext context() {
        return TPostEfectoContext{&gl.device(), &effect, &quad, &textures};
    }
    ~ScreenPassRig() {
        quad.release();
        textures.releaseAll();
    }
};

// One white texel blurred: the light it carries stays (the weights sum to
// one and every tap pair straddles two texels evenly) and spreads the same
// way left and right, up and down.
TEST(GaussianBlurGpuTest, OneWhiteTexelKeepsItsEnergyAndSpreadsSymmetrically) {
    constexpr int kSize = 33;
    ScreenPassRig rig;
    ASSERT_TRUE(rig.open(64, 64));
    HeadlessGL& gl = rig.gl;
    std::vector<std::uint8_t> texels(kSize * kSize * 4, 0);
    for (int i = 0; i < kSize * kSize; ++i) {
        texels[std::size_t(i) * 4 + 3] = 255;
    }
    const std::size_t middle = (std::size_t(kSize / 2) * kSize + kSize / 2) * 4;
    texels[middle] = texels[middle + 1] = texels[middle + 2] = 255;
    const TextureHandle input = gl.makeTexture(kSize, kSize, texels);

    struct Row {
        float sigma;
        // Every texel is rounded to a byte, so the sum is checked only where
        // the light stays on few texels; the wide glow blur spreads it below
        // one step per texel.
        bool checkEnergy;
    };
    const Row kRows[] = {{1.0f, true}, {3.1f, false}};
    for (const Row& row : kRows) {
        const float sigma = row.sigma;
        SCOPED_TRACE(sigma);
        TGBlur blur;
        blur.create(rig.context(), kSize, kSize);
        blur.setDeviation(sigma);
        ASSERT_TRUE(gl.device().beginScene());
        blur.apply(input);
        rig.effect.endTechnique();
        gl.device().endScene();
        int w = 0, h = 0;
        const std::vector<std::uint8_t> out = gl.read(blur.getOutputTarget().getHandle(), w, h);
        ASSERT_EQ(w, kSize);
        ASSERT_EQ(h, kSize);
        auto red = [&](int x, int y) { return int(out[(std::size_t(y) * kSize + x) * 4]); };
        int sum = 0;
        int asymmetric = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                sum += red(x, y);
                // Across the passes the rounding order differs: one more.
                if (std::abs(red(x, y) - red(kSize - 1 - x, y)) > 1 ||
                    std::abs(red(x, y) - red(x, kSize - 1 - y)) > 1 ||
                    std::abs(red(x, y) - red(y, x)) > 2) {
                    ++asymmetric;
                }
            }
        }
        if (row.checkEnergy) {
            EXPECT_NEAR(sum, 255, 8);
        }
        EXPECT_EQ(asymmetric, 0);
        EXPECT_LT(red(kSize / 2, kSize / 2), 200) << "not spread";
        EXPECT_GT(red(kSize / 2 + 2, kSize / 2), 0) << "not spread";
        blur.release();
    }
    gl.device().destroyTexture(input);
}

// A blast's strongest rays (the "area" move's): the shafts shine from what is
// bright, the sky, and the lit ground throws none of its own. Ground that
// added itself along every shaft burnt the whole frame out to a flat green.
TEST(GodRaysGpuTest, ShaftsShineFromTheSkyAndLeaveTheGroundItsColour) {
    constexpr int kW = 64;
    constexpr int kH = 48;
    ScreenPassRig rig;
    ASSERT_TRUE(rig.open(kW, kH));
    HeadlessGL& gl = rig.gl;
    const std::uint8_t kGrass[3] = {100, 150, 50};
    const std::uint8_t kSky[3] = {150, 190, 250};
    struct Row {
        const char* fault;
        bool sky;  // the upper half is sky, else all of it is ground
    };
    const Row kRows[] = {
        {"the ground's own light burnt it out", false},
        {"the sky threw no shafts onto the ground", true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        std::vector<std::uint8_t> texels;
        // A texture that is not a render target reads upside down through
        // the screen pass: its first rows come out on top.
        for (int y = 0; y < kH; ++y) {
            const std::uint8_t* c = row.sky && y < kH / 2 ? kSky : kGrass;
            for (int x = 0; x < kW; ++x) {
                texels.insert(texels.end(), {c[0], c[1], c[2], 255});
            }
        }
        const TextureHandle scene = gl.makeTexture(kW, kH, texels);
        struct ReadableRays : TGodRays {
            const TRenderTarget& output() const { return target_; }
        } rays;
        rays.create(rig.context(), kW, kH);
        rays.setParams(0.5f, 0.5f, 1.0f, 1.0f, 0.98f, 0.4f);
        ASSERT_TRUE(gl.device().beginScene());
        rays.apply(scene);
        rig.effect.endTechnique();
        gl.device().endScene();
        int w = 0, h = 0;
        const std::vector<std::uint8_t> out = gl.read(rays.output().getHandle(), w, h);
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        if (row.sky) {
            // A ground texel a quarter up from the bottom, the light above it.
            const std::uint8_t* ground = &out[(std::size_t(kH / 4) * kW + kW / 2) * 4];
            EXPECT_GT(ground[2], kGrass[2] + 20) << "no shaft";
        } else {
            int changed = 0;
            for (std::size_t i = 0; i < std::size_t(kW) * kH; ++i) {
                for (int c = 0; c < 3; ++c) {
                    changed += std::abs(out[i * 4 + c] - kGrass[c]) > 2 ? 1 : 0;
                }
            }
            EXPECT_EQ(changed, 0) << "of " << kW * kH * 3 << " channels";
        }
        rays.release();
        gl.device().destroyTexture(scene);
    }
}

// The mean luminance step to the right and down inside a cell of an RGBA
// image read back from a target.
double cellContrast(const std::vector<std::uint8_t>& rgba, int width, int x0, int y0, int size) {
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + std::size_t(x)) * 4];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            sum += std::abs(lum(x + 1, y) - lum(x, y)) + std::abs(lum(x, y + 1) - lum(x, y));
        }
    }
    return sum / double(size * size);
}

// A blast's god rays and radial blur at the strongest the explosions drive
// them (the area blast's rays: density 1 at exposure 0.4; the robot's end:
// a radial strength of 0.07), over a frame of thin stripes with the blast's
// fire at its point. With the blast in view, every part of the frame keeps
// most of its edges: the frame jolts, it is not smeared. With the blast out
// of view (its point clamped onto the border), the frame is left exactly as
// it was.
TEST(PostEffectsGpuTest, BlastsJoltTheFrameWithoutSmearingItAndOnesOutOfViewLeaveIt) {
    constexpr int kW = 512;
    constexpr int kH = 384;
    constexpr int kCell = 32;
    ScreenPassRig rig;
    ASSERT_TRUE(rig.open(kW, kH));
    HeadlessGL& gl = rig.gl;
    TGodRays rays;
    rays.create(rig.context(), kW, kH);
    TRadialBlur radial;
    radial.create(rig.context(), kW, kH);

    struct Row {
        const char* where;
        Vec2 point;
        bool inView;
    };
    const Row kRows[] = {
        {"in the middle", Vec2(0.5f, 0.6f), true},
        {"near a corner", Vec2(0.15f, 0.8f), true},
        {"beyond the left border", Vec2(0.0f, 0.5f), false},
        {"beyond the bottom", Vec2(0.3f, 1.0f), false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.where);
        // Stripes of two middle tones, and the fire: a white disc round the
        // blast's point (off the frame for a blast out of view). The pass
        // shows the texture's first row on top, as the point's y counts.
        std::vector<std::uint8_t> texels;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const float dx = float(x) / kH - row.point.x * kW / kH;
                const float dy = float(y) / kH - row.point.y;
                const bool fire = std::hypot(dx, dy) < 0.06f;
                const std::uint8_t v = fire ? 255 : (x / 3 + y / 5) % 2 == 0 ? 60 : 150;
                texels.insert(texels.end(), {v, v, v, 255});
            }
        }
        const TextureHandle scene = gl.makeTexture(kW, kH, texels);
        int w = 0, h = 0;
        rays.setParams(row.point.x, row.point.y, 0.0f, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(gl.device().beginScene());
        rays.apply(scene);
        rig.effect.endTechnique();
        gl.device().endScene();
        const std::vector<std::uint8_t> plain = gl.read(rays.getOutputTarget().getHandle(), w, h);
        ASSERT_EQ(w, kW);

        rays.setParams(row.point.x, row.point.y, 1.0f, 1.0f, 0.98f, 0.4f);
        radial.setTargetAndStrength(row.point.x, row.point.y, 0.07f);
        ASSERT_TRUE(gl.device().beginScene());
        radial.apply(rays.apply(scene));
        rig.effect.endTechnique();
        gl.device().endScene();
        const std::vector<std::uint8_t> out = gl.read(radial.getOutputTarget().getHandle(), w, h);
        ASSERT_EQ(out.size(), plain.size());
        gl.device().destroyTexture(scene);
        int changed = 0;
        for (std::size_t i = 0; i < out.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                changed += std::abs(out[i + c] - plain[i + c]) > 1 ? 1 : 0;
            }
        }
        if (!row.inView) {
            EXPECT_EQ(changed, 0);
            continue;
        }
        EXPECT_GT(changed, kW * kH / 4) << "no rays, no jolt";
        // Every cell of stripes keeps 70% of its edges.
        int smeared = 0;
        for (int y = 0; y + kCell + 1 <= kH; y += kCell) {
            for (int x = 0; x + kCell + 1 <= kW; x += kCell) {
                const double before = cellContrast(plain, kW, x, y, kCell);
                smeared += cellContrast(out, kW, x, y, kCell) < 0.7 * before ? 1 : 0;
            }
        }
        EXPECT_EQ(smeared, 0) << "cells of " << (kW / kCell) * (kH / kCell);
    }
    rays.release();
    radial.release();
}

}  // namespace

// A big red puff standing on the ground, seen from a little above: below
// its reddest row it thins out towards the ground behind it instead of
// ending in a line there, so no row of the column through it is much less
// red than the one above; and the ground in front of its foot hides it.
TEST_F(RendererGpuTest, PuffThinsOutWhereItMeetsTheGroundBehindIt) {
    auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 20.0f);
    const TTexture* grey = plainTexture(100, 100, 100);
    TestOwner groundOwner(Vec3(0.0f), 30.0f);
    TRenderProxy terrain;
    terrain.setItems({item(kMaterialObjeto, groundOwner, *groundMesh, grey)});
    show(terrain);
    camera_.lookAt(Vec3(0.0f, 3.0f, -9.0f), Vec3(0.0f, 1.0f, 0.0f));

    TParticlePool& pool = pool_;
    ASSERT_TRUE(pool.reloadText(
        "<sistema><core name='p'><duracion min='100' max='100' inicio='0' final='1'/>"
        "<tamanyo_inicial min='2' max='2'/><tamanyo_final min='2' max='2'/>"
        "<gravedad min='0' max='0'/><rotacion_speed min='0' max='0'/>"
        "<color_inicial min='255 0 0 255' max='255 0 0 255'/>"
        "<color_final min='255 0 0 255' max='255 0 0 255'/></core></sistema>",
        "puff.xml"));
    // White, opaque in the middle and clear at the rim, as the game's puffs.
    constexpr int kSide = 32;
    std::vector<std::uint8_t> soft;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f);
            const float a = std::clamp(1.6f * (1.0f - d / (kSide / 2.0f)), 0.0f, 1.0f);
            soft.insert(soft.end(), {255, 255, 255, std::uint8_t(255.0f * a)});
        }
    }
    const TextureHandle puff = gl_.makeTexture(kSide, kSide, soft);
    pool.setTexture(puff);
    pool.spawn(Vec3(0.0f), Vec3(0.0f), 0);
    renderer_.addParticlePool(&pool);
    renderer_.updateParticleSystems(0.01f);
    frame();

    // Down the column through the puff's middle, from its reddest row to
    // the ground in front of its foot: its red over the grey.
    const auto red = [this](int y) { return at(kWidth / 2, y).r - at(kWidth / 2, y).g; };
    int reddestRow = 0;
    for (int y = 0; y < kHeight; ++y) {
        reddestRow = red(y) > red(reddestRow) ? y : reddestRow;
    }
    const int reddest = red(reddestRow);
    int steepest = 0;
    for (int y = reddestRow + 1; y < kHeight; ++y) {
        steepest = std::max(steepest, red(y - 1) - red(y));
    }
    EXPECT_GT(reddest, 150) << "the puff is missing";
    EXPECT_LT(steepest, reddest / 6) << "the puff ends in a line";
    // The ground at the bottom of the view, in front of the puff's foot.
    EXPECT_TRUE(near(at(kWidth / 2, kHeight - 3), at(4, kHeight - 3), 6))
        << "the puff shows through the ground in front of it";
    gl_.device().destroyTexture(puff);
}

// A frame composed straight in the back buffer is the frame the final pass
// would have copied there, to the byte and with its alpha: the ground, a
// half-clear board over it, a puff and a sprite, drawn once through the
// accumulation target (kept for a timed screenshot) and once straight.
// Antialiased, the straight frame is the accumulation target's samples
// resolved into the back buffer, and the same holds.
class CompositionGpuTest : public RendererGpuTest {
protected:
    void checkStraightComposition(bool multisampled) {
        auto groundMesh = flatSquareMesh<CARTOON_VERTEX_CH123>(gl_.device(), 20.0f);
        auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 1.5f);
        TestOwner groundOwner(Vec3(0.0f), 30.0f);
        TestOwner boardOwner(Vec3(0.0f, 1.0f, 0.0f), 2.2f);
        TRenderProxy scene;
        auto glass = std::make_unique<TTexture>();
        glass->handle = gl_.makeTexture(1, 1, {40, 160, 220, 128});
        glass->width = glass->height = 1;
        scene.setItems(
            {item(kMaterialTerreno, groundOwner, *groundMesh, plainTexture(100, 140, 60)),
             item(kMaterialObjetoTransparente, boardOwner, *boardMesh, glass.get())});
        show(scene);

        TParticlePool& pool = pool_;
        ASSERT_TRUE(pool.reloadText(
            "<sistema><core name='p'><duracion min='100' max='100' inicio='0' final='1'/>"
            "<tamanyo_inicial min='1' max='1'/><tamanyo_final min='1' max='1'/>"
            "<gravedad min='0' max='0'/><rotacion_speed min='0' max='0'/>"
            "<color_inicial min='255 230 200 160' max='255 230 200 160'/>"
            "<color_final min='255 230 200 160' max='255 230 200 160'/></core></sistema>",
            "puff.xml"));
        const TextureHandle puff = gl_.makeTexture(1, 1, {255, 255, 255, 200});
        pool.setTexture(puff);
        pool.spawn(Vec3(0.5f, 1.5f, 0.0f), Vec3(0.0f), 0);
        renderer_.addParticlePool(&pool);
        renderer_.updateParticleSystems(0.01f);

        TTexture sprite;
        sprite.handle = gl_.makeTexture(1, 1, {250, 20, 20, 100});
        sprite.width = sprite.height = 32;
        renderer_.sprites.beginRecording();
        renderer_.sprites.addPlainSprite(&sprite, 0.1f, 0.1f, false);
        renderer_.sprites.endRecording();

        renderer_.setKeepAccumulation(true);
        frame();
        ASSERT_EQ(renderer_.getCompositionTarget(), &renderer_.getAccumulationTarget());
        const std::vector<std::uint8_t> throughTheFinalPass = pixels_;
        renderer_.setKeepAccumulation(false);
        frame();
        ASSERT_EQ(renderer_.getCompositionTarget(),
                  multisampled ? &renderer_.getAccumulationTarget() : nullptr);
        EXPECT_GT(centre().r, 0) << "nothing was drawn";
        int differing = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            differing += pixels_[i] != throughTheFinalPass[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        gl_.device().destroyTexture(puff);
        gl_.device().destroyTexture(sprite.handle);
        gl_.device().destroyTexture(glass->handle);
    }
};

class MultisampledCompositionGpuTest : public CompositionGpuTest {
protected:
    int multisampleLevel() const override { return 2; }
};

TEST_F(CompositionGpuTest, StraightCompositionShowsWhatTheFinalPassWould) {
    checkStraightComposition(false);
}

TEST_F(MultisampledCompositionGpuTest, ResolvedCompositionShowsWhatTheFinalPassWould) {
    if (gl_.device().multisampleLevel() < 2) {
        GTEST_SKIP() << "the driver cannot antialias at level 2";
    }
    checkStraightComposition(true);
}

// The composed frame shows the opaque scene pixel for pixel where nothing
// glows, straight in the back buffer and through the accumulation target
// alike: a busy picture (a board of many colours filling the view) shows a
// pixel taken from a neighbour, a row flipped or a blend of four.
TEST_F(RendererGpuTest, ComposedFrameTakesEachPixelOfTheScene) {
    constexpr int kSide = 37;  // prime to the screen, so texels never line up with pixels
    std::vector<std::uint8_t> texels;
    std::uint32_t seed = 12345u;
    for (int i = 0; i < kSide * kSide; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Dim enough that nothing passes the glow's threshold.
        texels.insert(texels.end(), {std::uint8_t(seed >> 24 & 0x7F), std::uint8_t(seed >> 16 & 0x7F),
                                     std::uint8_t(seed >> 8 & 0x7F), 255});
    }
    TTexture board;
    board.handle = gl_.makeTexture(kSide, kSide, texels);
    board.width = board.height = kSide;
    CARTOON_VERTEX_CH1 corners[4];
    flatSquare(corners, 4.0f);
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        corners[i].u = uv[i][0];
        corners[i].v = uv[i][1];
    }
    auto mesh = makeQuad(gl_.device(), corners);
    TestOwner owner(Vec3(0.0f), 6.0f);
    camera_.setUp(Vec3(0.0f, 0.0f, 1.0f));
    camera_.lookAt(Vec3(0.0f, 4.0f, 0.0f), Vec3(0.0f));
    TRenderProxy scene;
    scene.setItems({item(kMaterialObjeto, owner, *mesh, &board)});
    show(scene);

    for (const bool throughAccumulation : {false, true}) {
        SCOPED_TRACE(throughAccumulation ? "through the accumulation target" : "straight");
        renderer_.setKeepAccumulation(throughAccumulation);
        frame();
        ASSERT_EQ(renderer_.getCompositionTarget() != nullptr, throughAccumulation);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> drawn =
            gl_.read(renderer_.getSceneTarget().getHandle(), w, h);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        int glowing = 0;
        const std::vector<std::uint8_t> glow =
            gl_.read(renderer_.glow.getOutputTarget().getHandle(), w, h);
        for (std::size_t i = 0; i < glow.size(); i += 4) {
            glowing += glow[i] + glow[i + 1] + glow[i + 2] > 0 ? 1 : 0;
        }
        ASSERT_EQ(glowing, 0) << "the scene glows: the frame is more than the scene";
        int busy = 0;
        int differing = 0;
        for (std::size_t i = 0; i + 4 < drawn.size(); i += 4) {
            busy += drawn[i] != drawn[i + 4] ? 1 : 0;
            for (std::size_t c = 0; c < 3; ++c) {
                differing += pixels_[i + c] != drawn[i + c] ? 1 : 0;
            }
        }
        EXPECT_GT(busy, kWidth * kHeight / 2) << "the scene is too plain to show a shifted pixel";
        EXPECT_EQ(differing, 0);
    }
    renderer_.setKeepAccumulation(false);
    gl_.device().destroyTexture(board.handle);
}

// A terrain mesh over a square of side x side vertices, `step` apart from
// (x0, z0) on, at height(x, z): its normals follow the heights, its layers
// tile every 8 units and its mask and lightmap span the square. Written to
// `path`; `triangles` gets its triangle count.
template <class Height>
::testing::AssertionResult writeHeightField(const std::string& path, Height height, int side,
                                            float step, float x0, float z0,
                                            std::uint32_t& triangles) {
    const float extent = step * float(side - 1);
    std::vector<CARTOON_VERTEX_CH123> v;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = x0 + step * float(i);
            const float z = z0 + step * float(j);
            const float e = 0.01f;
            const Vec3 n = glm::normalize(Vec3(height(x - e, z) - height(x + e, z), 2.0f * e,
                                               height(x, z - e) - height(x, z + e)));
            CARTOON_VERTEX_CH123 c{};
            c.x = x;
            c.y = height(x, z);
            c.z = z;
            c.nx = n.x;
            c.ny = n.y;
            c.nz = n.z;
            c.u0 = x / 8.0f;
            c.v0 = -z / 8.0f;
            c.u1 = c.u2 = (x - x0) / extent;
            c.v1 = c.v2 = (z0 + extent - z) / extent;
            c.set[0] = 1.0f;
            c.set[3] = 1.0f;
            v.push_back(c);
        }
    }
    std::vector<std::uint16_t> indices;
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            const auto a = std::uint16_t(j * side + i), b = std::uint16_t(a + 1),
                       d = std::uint16_t(a + side), c = std::uint16_t(d + 1);
            indices.insert(indices.end(), {a, d, c, a, c, b});
        }
    }
    triangles = std::uint32_t(indices.size() / 3);
    std::string error;
    if (!writeMeshFile(path, makeMeshData(v, indices), &error)) {
        return ::testing::AssertionFailure() << error;
    }
    return ::testing::AssertionSuccess();
}

// The ground's level triangles, drawn without the side projection, show
// the same picture as the terrain's own technique draws them, to the bit: a
// hill rising steeply from level ground, with the shipped layers, mask and
// lightmap, drawn split and whole, with the shipped specular maps (one
// colour each, handed to the level parts as constants) and with one read at
// every pixel. Drawing the slopes without the side projection too changes
// the picture, so the frame does show it.
TEST_F(RendererGpuTest, LevelGroundDrawsTheSamePictureWithoutTheSideProjection) {
    // Level for x < 0; beyond it a hill that rises 6 over 4 and ripples
    // along z, so its normals run from level through the blend to steep.
    auto height = [](float x, float z) {
        const float across = std::clamp(x, 0.0f, 4.0f);
        return 3.0f * (1.0f - std::cos(kPi * across / 4.0f)) + (x > 0.0f ? 0.5f * std::sin(z) : 0);
    };
    TempDir dir;
    std::uint32_t triangles = 0;
    // 33 vertices a side, half a unit apart.
    ASSERT_TRUE(
        writeHeightField(dir.file("colina.mesh"), height, 33, 0.5f, -8.0f, -8.0f, triangles));
    CMeshManager meshes(&gl_.device());
    meshes.setFolder(dir.file(""));
    IVertexBuffer* mesh = meshes.getMesh("colina");
    const auto split = meshes.splitByNormal("colina", 0, Matrix(1.0f), kLevelGroundUp);
    ASSERT_TRUE(split.has_value());
    ASSERT_GT(split->up.triangleCount, 100u);
    ASSERT_GT(split->rest.triangleCount, 100u);

    TestOwner owner(Vec3(0.0f), 12.0f);
    TRenderItem ground = shippedGround(owner, *mesh);
    camera_.lookAt(Vec3(-9.0f, 7.0f, -11.0f), Vec3(1.0f, 2.0f, 0.0f));

    frameWith(ground);
    const std::vector<std::uint8_t> whole = pixels_;
    ground.levelPart = split->up;
    ground.slopePart = split->rest;
    frameWith(ground);
    const std::vector<std::uint8_t> parts = pixels_;
    // Every triangle without the side projection: the slopes lose it.
    ground.levelPart = TSubmeshRange{0, triangles};
    ground.slopePart = TSubmeshRange{};
    frameWith(ground);
    const std::vector<std::uint8_t> flat = pixels_;

    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(differing(whole, parts), 0) << "pixels the split changed";
    // The same maps read at every pixel (the earth's not known to be one
    // colour): the colours handed over draw the same picture, whole and split.
    const TTexture* shippedEarth = ground.specular2;
    ASSERT_TRUE(shippedEarth->plain);
    TTexture earthRead = *shippedEarth;
    earthRead.plain = false;
    ground.specular2 = &earthRead;
    ground.levelPart = TSubmeshRange{};
    ground.slopePart = TSubmeshRange{};
    frameWith(ground);
    EXPECT_EQ(differing(whole, pixels_), 0) << "the colours drew another picture than the maps";
    ground.levelPart = split->up;
    ground.slopePart = split->rest;
    frameWith(ground);
    EXPECT_EQ(differing(parts, pixels_), 0) << "the colours drew other parts than the maps";
    ground.specular2 = shippedEarth;
    // The shipped specular maps are one colour each, which the level parts
    // take as constants; an earth that shines in many colours has them read.
    ground.specular2 = textures_.getTexture("nivel_0/terreno_tierra.dds");
    ASSERT_FALSE(ground.specular2->plain);
    ground.levelPart = TSubmeshRange{};
    ground.slopePart = TSubmeshRange{};
    frameWith(ground);
    const std::vector<std::uint8_t> speckledWhole = pixels_;
    ground.levelPart = split->up;
    ground.slopePart = split->rest;
    frameWith(ground);
    EXPECT_EQ(differing(speckledWhole, pixels_), 0) << "pixels the split changed, maps read";
    EXPECT_GT(differing(whole, speckledWhole), 0) << "the view does not show the earth's shine";
    EXPECT_GT(differing(whole, flat), kWidth * kHeight / 20)
        << "the view shows too little of the slopes' side projection to tell";
}

// The ground and the scenery read the look (the ambient cube, the light, the
// shadow's and the haze's settings, the rim, the dirt) from flat inputs that
// their vertex programs hand over, not from the uniforms. The same effect
// with that hand-over turned off draws the same frame, byte for byte: a
// value packed into the wrong place, or one left out, changes pixels. The
// view holds rolling ground with its shipped layers from under the eye out
// into the haze, the shadow of a board on it, and a paved square lit through
// its maps, seen so flat that its far part shows the rim.
TEST_F(RendererGpuTest, FlatHandedLookDrawsTheSamePictureAsTheUniforms) {
    auto height = [](float x, float z) { return 2.0f * std::sin(x * 0.15f) * std::cos(z * 0.11f); };
    TempDir dir;
    std::uint32_t triangles = 0;
    // 41 vertices a side, 4 units apart.
    ASSERT_TRUE(
        writeHeightField(dir.file("lomas.mesh"), height, 41, 4.0f, -80.0f, -20.0f, triangles));
    CMeshManager meshes(&gl_.device());
    meshes.setFolder(dir.file(""));
    IVertexBuffer* hills = meshes.getMesh("lomas");
    ASSERT_NE(hills, nullptr);

    TestOwner groundOwner(Vec3(0.0f), 120.0f);
    TRenderItem ground = shippedGround(groundOwner, *hills);
    // Drawn in two parts as the level's ground is, the first part without
    // the side projection, so each ground program draws some of it.
    TRenderItem level = ground;
    level.levelPart = TSubmeshRange{0, triangles / 2};
    level.slopePart = TSubmeshRange{triangles / 2, triangles - triangles / 2};

    // Seen at a grazing angle, so its far part shows the rim.
    auto paving = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 6.0f);
    TestOwner pavingOwner(Vec3(4.0f, 3.0f, 24.0f), 8.5f);
    TRenderItem square =
        item(kMaterialEscenario, pavingOwner, *paving, textures_.getTexture("nivel_0/plaza.dds"));
    square.normal = textures_.getTexture("nivel_0/plaza_n.dds");
    square.specular = textures_.getTexture("nivel_0/plaza_s.dds");
    square.dirt = textures_.getTexture("nivel_0/suciedad.dds");
    square.lightmap = textures_.getTexture("nivel_0/plaza_lm.dds");

    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 1.5f);
    TestOwner boardOwner(Vec3(-3.0f, 5.0f, 4.0f), 2.2f);
    TRenderItem board = item(kMaterialObjeto, boardOwner, *boardMesh, plainTexture(90, 90, 90));

    camera_.setProjection(kPi / 3.0f, float(kWidth) / float(kHeight), 1.0f, 300.0f);
    camera_.lookAt(Vec3(0.0f, 7.0f, -8.0f), Vec3(0.0f, 1.0f, 40.0f));
    auto frameOf = [&](const TRenderItem& terrain) {
        TRenderProxy proxy;
        proxy.setItems({terrain, square, board});
        proxy.registerItems(renderer_);
        frame();
        proxy.unregister(renderer_);
        return pixels_;
    };

    // Both effects are built from text the same way.
    auto readFile = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string shipped = readFile(kData + "shaders/render_cartoon.fx");
    const std::string look = readFile(kData + "nivel_0/render.xml");
    const std::string techniques = readFile(kData + "shaders/Params/render_cartoon.xml");
    std::string uniforms = shipped;
    const std::string handOver = "#define FLAT_LOOK\n";
    int turnedOff = 0;
    for (std::size_t at = uniforms.find(handOver); at != std::string::npos;
         at = uniforms.find(handOver)) {
        uniforms.erase(at, handOver.size());
        ++turnedOff;
    }
    ASSERT_GT(turnedOff, 0) << "no program takes the look flat";

    // Neither draws a technique in another's place: each builds them all.
    const std::vector<std::string> drawnWith = renderer_.techniquesDrawnWith();
    effect_.loadFromText(&gl_.device(), shipped, techniques, look);
    ASSERT_EQ(effect_.getLoss(), nullptr);
    ASSERT_EQ(effect_.lostTechniques(drawnWith), std::vector<std::string>{});
    const std::vector<std::uint8_t> flatWhole = frameOf(ground);
    const std::vector<std::uint8_t> flatParts = frameOf(level);
    effect_.loadFromText(&gl_.device(), uniforms, techniques, look);
    ASSERT_EQ(effect_.getLoss(), nullptr);
    ASSERT_EQ(effect_.lostTechniques(drawnWith), std::vector<std::string>{});
    const std::vector<std::uint8_t> uniformWhole = frameOf(ground);
    const std::vector<std::uint8_t> uniformParts = frameOf(level);

    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            count += a[i] != b[i] ? 1 : 0;
        }
        return count + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    };
    EXPECT_EQ(differing(flatWhole, uniformWhole), 0);
    EXPECT_EQ(differing(flatParts, uniformParts), 0);
    // The haze pales the far ground towards its colour: the view reaches it.
    const Rgb haze{190, 215, 235};
    pixels_ = flatWhole;
    const Rgb far = at(kWidth / 2, kHeight / 2 - 8);
    const Rgb nearGround = at(kWidth / 4, kHeight - 4);
    EXPECT_LT(std::abs(far.b - haze.b), std::abs(nearGround.b - haze.b))
        << "the far ground is no nearer the haze's colour than the near";
}

// Scenery whose lightmap is one colour, and maybe its specular map black and
// its dirt map white, draws with variants that take the colour instead of
// reading the maps: the picture is the one the maps read at every pixel
// draw, byte for byte. The view holds the shipped plaza's paving, shaded
// through its normal map, with a board's shadow on it and its far part at
// a grazing angle that shows the rim; each row gives it other maps.
TEST_F(RendererGpuTest, SceneryDrawsTheSamePictureWithItsPlainMapsTakenAsColours) {
    std::vector<std::unique_ptr<TTexture>> copies;
    // A texture of one colour, known to be so.
    auto oneColour = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) -> const TTexture* {
        copies.push_back(std::make_unique<TTexture>(*plainTexture(r, g, b)));
        copies.back()->plain = true;
        copies.back()->plainRgba = {r, g, b, 255};
        return copies.back().get();
    };
    // The same texture, not known to be of one colour: read at every pixel.
    auto readAsMap = [&](const TTexture* texture) -> const TTexture* {
        copies.push_back(std::make_unique<TTexture>(*texture));
        copies.back()->plain = false;
        return copies.back().get();
    };
    const TTexture* shippedLightmap = textures_.getTexture("nivel_0/plaza_lm.dds");
    ASSERT_TRUE(shippedLightmap->plain) << "the plaza's lightmap is no longer one colour";
    const TTexture* shine = textures_.getTexture("nivel_0/plaza_s.dds");
    const TTexture* dirt = textures_.getTexture("nivel_0/suciedad.dds");
    ASSERT_FALSE(shine->plain);
    ASSERT_FALSE(dirt->plain);
    const TTexture* white = oneColour(255, 255, 255);
    const TTexture* black = oneColour(0, 0, 0);
    const TTexture* warm = oneColour(230, 170, 96);
    struct Row {
        const char* what;
        const TTexture* lightmap;  // as plain as it is, or missing
        const TTexture* specular;
        const TTexture* dirt;
    };
    const Row kRows[] = {
        {"the plaza's own maps", shippedLightmap, shine, dirt},
        {"a warm lightmap, a black specular map and dirt", warm, black, dirt},
        {"a white lightmap, a black specular map, a white dirt map", white, black, white},
        {"a warm lightmap and a white dirt map, shining", warm, shine, white},
        {"no lightmap, specular or dirt map", nullptr, nullptr, nullptr},
    };

    auto paving = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 6.0f);
    TestOwner pavingOwner(Vec3(0.0f, 0.0f, 6.0f), 8.5f);
    auto boardMesh = flatSquareMesh<CARTOON_VERTEX_CH1>(gl_.device(), 1.5f);
    TestOwner boardOwner(Vec3(-1.0f, 2.0f, 4.0f), 2.2f);
    TRenderItem board = item(kMaterialObjeto, boardOwner, *boardMesh, plainTexture(90, 90, 90));
    camera_.lookAt(Vec3(0.0f, 2.5f, -4.0f), Vec3(0.0f, 0.0f, 12.0f));
    auto frameOf = [&](const TRenderItem& square) {
        TRenderProxy proxy;
        proxy.setItems({square, board});
        proxy.registerItems(renderer_);
        frame();
        proxy.unregister(renderer_);
        return pixels_;
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        TRenderItem square = item(kMaterialEscenario, pavingOwner, *paving,
                                  textures_.getTexture("nivel_0/plaza.dds"));
        square.normal = textures_.getTexture("nivel_0/plaza_n.dds");
        square.lightmap = row.lightmap;
        square.specular = row.specular;
        square.dirt = row.dirt;
        const std::vector<std::uint8_t> taken = frameOf(square);
        // Every map read: a missing one stands in as the texture it reads as.
        square.lightmap = readAsMap(row.lightmap != nullptr ? row.lightmap : white);
        square.specular = readAsMap(row.specular != nullptr ? row.specular : black);
        square.dirt = readAsMap(row.dirt != nullptr ? row.dirt : white);
        const std::vector<std::uint8_t> read = frameOf(square);
        int differing = 0;
        int lit = 0;
        for (std::size_t i = 0; i < taken.size() && i < read.size(); ++i) {
            differing += taken[i] != read[i] ? 1 : 0;
            lit += i % 4 != 3 && taken[i] > 0 ? 1 : 0;
        }
        EXPECT_EQ(taken.size(), read.size());
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, kWidth * kHeight) << "the view shows too little of the paving";
    }
}

/*
 * Drives CGLRenderDevice through a real SDL window and checks each result by value, reading pixels
 * back with readPixels after each draw. The fixture opens the window and the device at 64x32. Each
 * test creates its own programs, buffers and targets from a few shared shader sources: a
 * transformed flat-colour program and a full-screen triangle that samples a texture. Most tests
 * are tables of rows, each labelled with the failure it would expose and each re-running the same
 * setup and draw. A default-constructed RenderTargetHandle stands for the back buffer throughout,
 * and tests return to it before destroying a target they had set.
 */
#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A window and a device at a small size, as the game makes them headless.
class GLRenderDeviceTest : public testing::Test {
protected:
    // The window is opened before the device is created on it. Both use 64x32, which later tests
    // hard-code when they index back-buffer pixels, for example pixel(shown, 64, 2, 30).
    void SetUp() override {
        WindowDesc wd;
        wd.width = 64;
        wd.height = 32;
        ASSERT_TRUE(window_.open(wd)) << window_.lastError();
        DeviceDesc dd;
        dd.width = 64;
        dd.height = 32;
        ASSERT_TRUE(device_.create(dd)) << device_.lastError();
    }

    // Returns whatever handle the device gives, invalid on failure; callers check valid() and
    // print lastError.
    ShaderProgramHandle makeProgram(const char* name, const char* vertex, const char* fragment) {
        ShaderProgramDesc sd;
        sd.debugName = name;
        sd.vertexSource = vertex;
        sd.fragmentSource = fragment;
        return device_.createShaderProgram(sd);
    }

    // RGBA at (x, y) from the top-left.
    static const std::uint8_t* pixel(const std::vector<std::uint8_t>& rgba, int width, int x,
                                     int y) {
        // Rows are top-down and 4 bytes per pixel, computed in size_t so the product cannot
        // overflow int. Example: width 64, (10, 10) gives (10 * 64 + 10) * 4 = 2600.
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }

    // Declared before device_, so it is constructed first and destroyed last; device_ takes
    // window_ in its initializer.
    CSDLWindow window_;
    CGLRenderDevice device_{window_};
};

// Position sits at attribute location 0, and every vertex layout in these tests is a single Float3
// Position at offset 0 with a 12-byte stride. The tests put translation in m[12] to m[14]; the
// device must deliver the matrix so that transform * position applies it.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 transform;
void main() { gl_Position = transform * vec4(position, 1.0); }
)";

// Paints every covered fragment the one colour set through setUniformVec4s, so reading one channel
// tells covered from uncovered.
const char* kFragmentShader = R"(#version 330 core
uniform vec4 colour;
out vec4 result;
void main() { result = colour; }
)";

// One triangle over the whole target from gl_VertexID 0, 1, 2.
const char* kFullScreenVertexShader = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.5, 1.0);
})";

// Samples at v = 0.5 whatever the pixel row, so only uv.x, running 0 to 1 across the target, picks
// the texel.
const char* kTextureFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 result;
void main() { result = texture(image, vec2(uv.x, 0.5)); })";

}  // namespace

// The colour argument is read as ARGB here: alpha FF, red 20, green 40, blue 80. The read-back is
// RGBA, hence the expected byte order 20, 40, 80, FF.
TEST_F(GLRenderDeviceTest, ClearReadsBackAsRGBA) {
    device_.clear(kClearTarget | kClearDepth, 0xFF204080, 1.0f, 0);
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    // The default handle reads the back buffer, which must come back at the size the device was
    // created with.
    ASSERT_TRUE(device_.readPixels(RenderTargetHandle{}, rgba, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    const std::uint8_t* p = pixel(rgba, w, 10, 10);
    EXPECT_EQ(p[0], 0x20);
    EXPECT_EQ(p[1], 0x40);
    EXPECT_EQ(p[2], 0x80);
    EXPECT_EQ(p[3], 0xFF);
}

// A quad over the top half of clip space must come back in the top rows, and
// a translation in the matrix's last row (row vectors) must move it.
TEST_F(GLRenderDeviceTest, DrawIntoTargetIsTopDownWithRowVectorMatrices) {
    const ShaderProgramHandle program = makeProgram("test", kVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();

    // Four corners spanning x -1..1 and y 0..1 (the top half of clip space), all at z 0.5.
    const float quad[] = {-1, 0, 0.5f, 1, 0, 0.5f, 1, 1, 0.5f, -1, 1, 0.5f};
    // Two triangles, 0-1-2 and 0-2-3, cover the quad.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof quad, BufferUsage::Static, quad});
    IndexBufferHandle ib =
        device_.createIndexBuffer(IndexBufferDesc{sizeof indices, 2, BufferUsage::Static, indices});
    VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    RenderTargetDesc td;
    td.width = 16;
    td.height = 16;
    RenderTargetHandle target = device_.createRenderTarget(td);
    ASSERT_TRUE(target.valid());

    struct Row {
        const char* fault;
        float dx;  // translation, clip units
        int x;
        int yTop;
        int yBottom;
    };
    // In a 16x16 target the quad covers rows 0 to 7. Row y 2 lies inside it and row 13 below it,
    // and column 12 is covered in both rows. With dx 1, x runs 0 to 2, so only columns 8 to 15
    // stay covered and column x - 2 = 2 stays black; unmoved, column 6 is red.
    const Row kRows[] = {
        {"rows come back bottom-up", 0.0f, 8, 2, 13},
        {"matrix is read transposed", 1.0f, 4, 2, 13},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        device_.setRenderTarget(target);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(device_.beginScene());
        device_.useProgram(program);
        // The translation sits in the fourth row (m[12]), the row-vector layout; a transposed read
        // would put it in w instead and not move the quad right.
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, row.dx, 0, 0, 1};
        device_.setUniformMatrices("transform", m, 1);
        const float red[4] = {1, 0, 0, 1};
        device_.setUniformVec4s("colour", red, 1);
        device_.setVertexBuffer(vb, layout);
        device_.setIndexBuffer(ib);
        device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 6);
        device_.endScene();
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(target, rgba, w, h));
        // Covered: top half (and, when moved right, only the right half).
        EXPECT_EQ(pixel(rgba, w, 12, row.yTop)[0], 255);
        EXPECT_EQ(pixel(rgba, w, 12, row.yBottom)[0], 0);
        EXPECT_EQ(pixel(rgba, w, row.x - 2, row.yTop)[0], row.dx > 0 ? 0 : 255);
    }
    // The back buffer is set again before the target it was drawing into is destroyed.
    device_.setRenderTarget(RenderTargetHandle{});
    device_.destroyRenderTarget(target);
    TextureDesc out;
    // Once the target is destroyed, the handle of its texture must no longer be known.
    EXPECT_FALSE(device_.getTextureDesc(device_.getRenderTargetTexture(target), out));
}

TEST_F(GLRenderDeviceTest, BadShaderGivesInvalidHandleAndReason) {
    ShaderProgramDesc sd;
    sd.vertexSource = "#version 330 core\nvoid main() { undefined_call(); }\n";
    sd.fragmentSource = kFragmentShader;
    sd.debugName = "broken";
    EXPECT_FALSE(device_.createShaderProgram(sd).valid());
    // The reason is expected to carry the program's debugName so the failing shader can be
    // identified.
    EXPECT_NE(device_.lastError().find("broken"), std::string::npos);
}

TEST_F(GLRenderDeviceTest, MultisampleProbeStopsAtTheDriverLimit) {
    // Level 0 (no multisampling) must always be accepted and level 5 refused.
    EXPECT_TRUE(device_.checkMultisample(0));
    EXPECT_FALSE(device_.checkMultisample(5));
    bool previous = true;
    // Levels must pass as a prefix: once one fails, no higher level may pass.
    for (int level = 0; level < kMultisampleLevelCount; ++level) {
        const bool ok = device_.checkMultisample(level);
        EXPECT_TRUE(previous || !ok) << "a level passes after one that failed";
        previous = ok;
    }
}

// A 2x1 texture (red, blue) stretched over a target: point sampling keeps
// the texels apart, linear sampling blends them, and the address mode decides
// whether the left edge blends with the far texel.
TEST_F(GLRenderDeviceTest, TextureSamplingFollowsFilterAndAddress) {
    const ShaderProgramHandle program =
        makeProgram("sampling", kFullScreenVertexShader, kTextureFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    TextureDesc td;
    td.width = 2;
    td.height = 1;
    TextureHandle texture = device_.createTexture(td);
    // Texel 0 is opaque red and texel 1 opaque blue.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_TRUE(device_.uploadTexture(texture, 0, 0, texels, sizeof texels));
    RenderTargetDesc rd;
    rd.width = 16;
    rd.height = 4;
    // 16 pixels wide: at x 7, u = 7.5 / 16 ≈ 0.47, just left of the texel boundary at 0.5. Point
    // sampling gives pure red there. Linear weights blue by (0.47 - 0.25) / 0.5 ≈ 0.44, leaving
    // both channels above 40.
    RenderTargetHandle target = device_.createRenderTarget(rd);

    struct Row {
        const char* fault;
        TextureFilter filter;
        TextureAddress address;
        int x;
        bool pureRed;
    };
    // At x 0, u ≈ 0.03 lies left of texel 0's centre at 0.25. Clamp then stays pure red, while
    // wrap blends with texel 1 repeated on the left, about 56 percent red to 44 percent blue.
    const Row kRows[] = {
        {"point keeps texels apart", TextureFilter::Point, TextureAddress::Wrap, 7, true},
        {"linear blends near the middle", TextureFilter::Linear, TextureAddress::Clamp, 7, false},
        {"clamp keeps the edge pure", TextureFilter::Linear, TextureAddress::Clamp, 0, true},
        {"wrap blends the edge with the far texel", TextureFilter::Linear, TextureAddress::Wrap, 0,
         false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // Sampling is set per row before the texture is bound, so every row draws with its own
        // filter and address mode.
        device_.setTextureSampling(texture, row.filter, row.address);
        device_.setRenderTarget(target);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device_.useProgram(program);
        device_.setUniformTexture("image", 0, texture);
        device_.draw(PrimitiveType::Triangles, 0, 3);
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(target, rgba, w, h));
        const std::uint8_t* p = pixel(rgba, w, row.x, 1);
        if (row.pureRed) {
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[2], 0);
        } else {
            EXPECT_GT(p[0], 40);
            EXPECT_GT(p[2], 40);
        }
    }
}

// Creating or editing resources between binding and drawing must not change
// what the draw uses (GL keeps both in shared binding points).
TEST_F(GLRenderDeviceTest, ResourceEditsBetweenBindAndDrawKeepTheDrawsBindings) {
    const ShaderProgramHandle program =
        makeProgram("bindings", kFullScreenVertexShader, kTextureFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    TextureDesc td;
    const std::uint8_t red[] = {255, 0, 0, 255};
    const std::uint8_t blue[] = {0, 0, 255, 255};
    TextureHandle redTexture = device_.createTexture(td);
    device_.uploadTexture(redTexture, 0, 0, red, sizeof red);
    const std::uint16_t triangle[] = {0, 1, 2};
    // All three indices name one vertex, so a draw using this buffer covers nothing and leaves the
    // target black.
    const std::uint16_t degenerate[] = {0, 0, 0};
    IndexBufferHandle drawn = device_.createIndexBuffer(
        IndexBufferDesc{sizeof triangle, 2, BufferUsage::Dynamic, triangle});
    RenderTargetDesc rd;
    rd.width = 8;
    rd.height = 8;
    RenderTargetHandle target = device_.createRenderTarget(rd);

    device_.setRenderTarget(target);
    device_.setRenderState(RenderState::CullMode, kCullNone);
    device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    device_.useProgram(program);
    device_.setUniformTexture("image", 0, redTexture);
    // Everything the draw needs is bound by here; what follows creates and edits other resources
    // before the draw.
    device_.setIndexBuffer(drawn);

    TextureHandle blueTexture = device_.createTexture(td);
    device_.uploadTexture(blueTexture, 0, 0, blue, sizeof blue);
    // Sets sampling on a texture that is not the one bound for the draw.
    device_.setTextureSampling(blueTexture, TextureFilter::Point, TextureAddress::Clamp);
    IndexBufferHandle other = device_.createIndexBuffer(
        IndexBufferDesc{sizeof degenerate, 2, BufferUsage::Dynamic, degenerate});
    // Updates another index buffer while the drawn one is bound.
    device_.updateIndexBuffer(other, 0, degenerate, sizeof degenerate);
    // An extra target, created and never used, while the real one is set.
    device_.createRenderTarget(rd);

    // Must still draw the full-screen triangle from drawn, sampling redTexture.
    device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 3);
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device_.readPixels(target, rgba, w, h));
    // (4, 4) is the middle of the 8x8 target, which the full-screen triangle covers.
    const std::uint8_t* p = pixel(rgba, w, 4, 4);
    EXPECT_EQ(p[0], 255) << "the draw lost its index buffer or its texture";
    EXPECT_EQ(p[2], 0) << "the draw sampled the texture created after the bind";
}

// A buffer made while another is bound for drawing (a pass creating one on
// first use) must not take the draw's place.
TEST_F(GLRenderDeviceTest, IndexBufferCreatedBetweenBindAndDrawLeavesTheDrawsIndices) {
    const ShaderProgramHandle program =
        makeProgram("created index buffer", kFullScreenVertexShader, kTextureFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    TextureDesc td;
    const std::uint8_t red[] = {255, 0, 0, 255};
    TextureHandle redTexture = device_.createTexture(td);
    device_.uploadTexture(redTexture, 0, 0, red, sizeof red);
    const std::uint16_t triangle[] = {0, 1, 2};
    const std::uint16_t degenerate[] = {0, 0, 0};
    IndexBufferHandle drawn = device_.createIndexBuffer(
        IndexBufferDesc{sizeof triangle, 2, BufferUsage::Static, triangle});
    RenderTargetDesc rd;
    rd.width = 8;
    rd.height = 8;
    RenderTargetHandle target = device_.createRenderTarget(rd);

    device_.setRenderTarget(target);
    device_.setRenderState(RenderState::CullMode, kCullNone);
    device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    device_.useProgram(program);
    device_.setUniformTexture("image", 0, redTexture);
    device_.setIndexBuffer(drawn);
    // Only a creation sits between bind and draw here, with Static usage, unlike the Dynamic
    // buffers above.
    device_.createIndexBuffer(
        IndexBufferDesc{sizeof degenerate, 2, BufferUsage::Static, degenerate});
    device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 3);

    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device_.readPixels(target, rgba, w, h));
    EXPECT_EQ(pixel(rgba, w, 4, 4)[0], 255) << "the draw used the index buffer made after the bind";
}

// Tests of passes run on the recording device; both must start alike.
TEST_F(GLRenderDeviceTest, NewDeviceStartsFromTheSharedRenderStateDefaults) {
    // Walks every RenderState below Count, comparing the fresh device with the shared defaults one
    // state at a time.
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        SCOPED_TRACE(i);
        const RenderState state = static_cast<RenderState>(i);
        EXPECT_EQ(device_.getRenderState(state), defaultRenderState(state));
    }
}

// The accumulation pass draws after the opaque scene into another target; it
// is hidden behind that scene only when both draw with one depth buffer.
TEST_F(GLRenderDeviceTest, SharedDepthTargetSeesDepthWrittenByAnEarlierSharedTarget) {
    const ShaderProgramHandle program = makeProgram("depth", kVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    // Whole clip square; the matrix scales x and places z.
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof quad, BufferUsage::Static, quad});
    IndexBufferHandle ib =
        device_.createIndexBuffer(IndexBufferDesc{sizeof indices, 2, BufferUsage::Static, indices});
    VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    auto drawQuad = [&](float xScale, float xShift, float z, const float* colour) {
        // The z column is zero (m[10] = 0), so every vertex lands at depth z from m[14]. x is
        // scaled then shifted: xScale 0.5 with xShift -0.5 maps x -1..1 onto -1..0, the left half.
        const float m[16] = {xScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, xShift, 0, z, 1};
        device_.useProgram(program);
        device_.setUniformMatrices("transform", m, 1);
        device_.setUniformVec4s("colour", colour, 1);
        device_.setVertexBuffer(vb, layout);
        device_.setIndexBuffer(ib);
        device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 6);
    };
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};

    RenderTargetDesc sceneDesc;
    sceneDesc.width = 64;
    sceneDesc.height = 32;
    sceneDesc.sharedDepth = true;
    sceneDesc.debugName = "scene";
    RenderTargetHandle scene = device_.createRenderTarget(sceneDesc);
    ASSERT_TRUE(scene.valid());

    struct Row {
        const char* fault;
        int width;
        int height;
        bool sharedDepth;
        bool hidden;  // the far quad stays out where the near quad is
    };
    // The near quad (z 0.2) is drawn into scene and the far quad (z 0.6) into later. With
    // LessEqual, green is kept out of the left half only if later tests against the depth scene
    // wrote. The last row expects green there because the shared depth does not fit a 32x16
    // target.
    const Row kRows[] = {
        {"a shared target draws with a depth of its own", 64, 32, true, true},
        {"a target with its own depth sees the shared depth", 64, 32, false, false},
        {"a shared target of another size binds a depth that does not fit", 32, 16, true, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        RenderTargetDesc laterDesc;
        laterDesc.width = row.width;
        laterDesc.height = row.height;
        laterDesc.sharedDepth = row.sharedDepth;
        laterDesc.debugName = "later";
        RenderTargetHandle later = device_.createRenderTarget(laterDesc);
        ASSERT_TRUE(later.valid());
        device_.setRenderTarget(later);
        // Later is cleared up front so that its clear at 471 can leave depth alone.
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);

        ASSERT_TRUE(device_.beginScene());
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 1);
        device_.setRenderState(RenderState::ZWriteEnable, 1);
        device_.setRenderState(RenderState::ZFunc, kCmpLessEqual);
        // The near quad over the left half of the scene.
        device_.setRenderTarget(scene);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        drawQuad(0.5f, -0.5f, 0.2f, red);
        // The far quad over the whole later target, whose depth is not cleared.
        device_.setRenderTarget(later);
        // Colour only: when later shares depth with scene, the near quad's depth must survive this
        // clear.
        device_.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        drawQuad(1.0f, 0.0f, 0.6f, green);
        device_.endScene();
        device_.setRenderTarget(RenderTargetHandle{});

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(later, rgba, w, h));
        // w/4 lies under the near quad, 3w/4 under the far quad alone, so the second check must be
        // green in every row.
        EXPECT_EQ(pixel(rgba, w, w / 4, h / 2)[1], row.hidden ? 0 : 255);
        EXPECT_EQ(pixel(rgba, w, 3 * w / 4, h / 2)[1], 255);
        // Each row creates and destroys its own later target; scene lives across all rows.
        device_.destroyRenderTarget(later);
    }
    device_.destroyRenderTarget(scene);
}

// The back buffer draws with the depth shared targets use: a pass into the
// back buffer is hidden behind the scene drawn into a target, and the other
// way round. What present() shows stays readable after it.
TEST_F(GLRenderDeviceTest, BackBufferSharesItsDepthWithSharedTargets) {
    const ShaderProgramHandle program =
        makeProgram("back buffer depth", kVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof quad, BufferUsage::Static, quad});
    IndexBufferHandle ib =
        device_.createIndexBuffer(IndexBufferDesc{sizeof indices, 2, BufferUsage::Static, indices});
    VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    auto drawQuad = [&](float xScale, float xShift, float z, const float* colour) {
        const float m[16] = {xScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, xShift, 0, z, 1};
        device_.useProgram(program);
        device_.setUniformMatrices("transform", m, 1);
        device_.setUniformVec4s("colour", colour, 1);
        device_.setVertexBuffer(vb, layout);
        device_.setIndexBuffer(ib);
        device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 6);
    };
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    RenderTargetDesc sceneDesc;
    sceneDesc.width = 64;
    sceneDesc.height = 32;
    sceneDesc.sharedDepth = true;
    sceneDesc.debugName = "scene";
    const RenderTargetHandle scene = device_.createRenderTarget(sceneDesc);
    ASSERT_TRUE(scene.valid());
    // The default handle stands for the back buffer.
    const RenderTargetHandle backBuffer{};

    struct Row {
        const char* fault;
        RenderTargetHandle nearIn;  // the near quad over the left half
        RenderTargetHandle farIn;   // then the far quad over everything
    };
    const Row kRows[] = {
        {"the back buffer ignores the depth a shared target drew", scene, backBuffer},
        {"a shared target ignores the depth the back buffer drew", backBuffer, scene},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        ASSERT_TRUE(device_.beginScene());
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 1);
        device_.setRenderState(RenderState::ZWriteEnable, 1);
        device_.setRenderState(RenderState::ZFunc, kCmpLessEqual);
        // farIn's colour is cleared first so that the depth clear through nearIn below is the last
        // depth clear before both draws.
        device_.setRenderTarget(row.farIn);
        device_.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        // The one depth clear of the frame, as the game's frame does it.
        device_.setRenderTarget(row.nearIn);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        drawQuad(0.5f, -0.5f, 0.2f, red);
        device_.setRenderTarget(row.farIn);
        drawQuad(1.0f, 0.0f, 0.6f, green);
        device_.endScene();
        device_.setRenderTarget(backBuffer);

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        // The far quad's target is read; its left half must stay black because the near quad's
        // depth, written through the other target, hides it.
        ASSERT_TRUE(device_.readPixels(row.farIn, rgba, w, h));
        EXPECT_EQ(pixel(rgba, w, w / 4, h / 2)[1], 0) << "far quad drawn over the near one";
        EXPECT_EQ(pixel(rgba, w, 3 * w / 4, h / 2)[1], 255);
    }

    // The last row left the far quad in the target; show it in the back
    // buffer and present: the frame stays readable afterwards.
    device_.setRenderState(RenderState::ZEnable, 0);
    // A 1x1 scissor is on while the whole back buffer is cleared blue. The check at (40, 20),
    // outside that rectangle, expects blue, and the scissor state must read back 1 after present.
    device_.setRenderState(RenderState::ScissorTestEnable, 1);
    device_.setScissorRect(0, 0, 1, 1);
    device_.setRenderTarget(backBuffer);
    device_.clear(kClearTarget, 0xFF0000FF, 1.0f, 0);
    device_.present();
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device_.readPixels(backBuffer, rgba, w, h));
    EXPECT_EQ(pixel(rgba, w, 40, 20)[2], 255) << "present lost the back buffer";
    EXPECT_EQ(device_.getRenderState(RenderState::ScissorTestEnable), 1u);
    device_.destroyRenderTarget(scene);
    device_.destroyVertexBuffer(vb);
    device_.destroyIndexBuffer(ib);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(program);
}

// Cull modes name the winding as it looks on screen, as the game's data
// means them, into the back buffer and into a render target alike.
TEST_F(GLRenderDeviceTest, CullModesCullTheWindingSeenOnScreen) {
    const ShaderProgramHandle program = makeProgram("cull", kVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    // Bottom left, top, bottom right: clockwise on screen; then the reverse.
    const float clockwise[] = {-1, -1, 0, 0, 1, 0, 1, -1, 0};
    // Bottom left, bottom right, top: the reverse winding of clockwise.
    const float counter[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    const VertexBufferHandle cw = device_.createVertexBuffer(
        VertexBufferDesc{sizeof clockwise, BufferUsage::Static, clockwise});
    const VertexBufferHandle ccw =
        device_.createVertexBuffer(VertexBufferDesc{sizeof counter, BufferUsage::Static, counter});
    const VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    RenderTargetDesc td;
    td.width = 64;
    td.height = 32;
    // No depth buffer; ZEnable is off in each draw anyway.
    td.depthBuffer = false;
    const RenderTargetHandle target = device_.createRenderTarget(td);
    ASSERT_TRUE(target.valid());
    struct Row {
        const char* fault;
        bool clockwiseTriangle;
        std::uint32_t cull;
        bool drawn;
    };
    // drawn is the expected outcome: culling a winding removes triangles of that winding, and
    // kCullNone keeps both.
    const Row kRows[] = {
        {"clockwise culling keeps clockwise triangles", true, kCullClockwise, false},
        {"clockwise culling drops counterclockwise triangles", false, kCullClockwise, true},
        {"counterclockwise culling keeps counterclockwise triangles", false, kCullCounterClockwise,
         false},
        {"counterclockwise culling drops clockwise triangles", true, kCullCounterClockwise, true},
        {"no culling drops a triangle", true, kCullNone, true},
    };
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    for (const Row& row : kRows) {
        // Each row draws once into the back buffer and once into the target, so the winding seen
        // on screen must decide the cull in both.
        for (const RenderTargetHandle into : {RenderTargetHandle{}, target}) {
            SCOPED_TRACE(std::string(row.fault) + (into.valid() ? " (target)" : " (back buffer)"));
            ASSERT_TRUE(device_.beginScene());
            device_.setRenderTarget(into);
            device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
            device_.setRenderState(RenderState::ZEnable, 0);
            device_.setRenderState(RenderState::CullMode, row.cull);
            device_.useProgram(program);
            device_.setUniformMatrices("transform", identity, 1);
            device_.setUniformVec4s("colour", white, 1);
            device_.setVertexBuffer(row.clockwiseTriangle ? cw : ccw, layout);
            device_.draw(PrimitiveType::Triangles, 0, 3);
            device_.endScene();
            std::vector<std::uint8_t> rgba;
            int w = 0;
            int h = 0;
            ASSERT_TRUE(device_.readPixels(into, rgba, w, h));
            // (32, 16) is the centre of the 64x32 destination, inside both triangles.
            EXPECT_EQ(pixel(rgba, w, 32, 16)[0], row.drawn ? 255 : 0);
        }
    }
    device_.setRenderTarget(RenderTargetHandle{});
    device_.destroyRenderTarget(target);
    device_.destroyVertexBuffer(cw);
    device_.destroyVertexBuffer(ccw);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(program);
}

// A profiled frame comes back cut where it was marked, each pass with its own
// draws and triangles; work before the first mark and the present's copy are
// passes of their own; with profiling off nothing is collected.
TEST_F(GLRenderDeviceTest, ProfiledFrameIsCutIntoItsMarkedPasses) {
    const ShaderProgramHandle program =
        makeProgram("profiled", kFullScreenVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    // The clear and useProgram come before any mark, giving the leading "other" pass no draws. In
    // "first", 6 triangle vertices make 2 triangles, a 4-vertex strip makes 2, and lines make
    // none: 3 draws, 4 triangles. "second" has 1 draw of 1 triangle.
    auto frame = [&] {
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device_.useProgram(program);
        device_.markPass("first");
        device_.draw(PrimitiveType::Triangles, 0, 6);
        device_.draw(PrimitiveType::TriangleStrip, 0, 4);
        device_.draw(PrimitiveType::Lines, 0, 2);
        device_.markPass("second");
        device_.draw(PrimitiveType::Triangles, 0, 3);
        device_.present();
    };
    // Waits for the GPU, then takes what is ready.
    auto take = [&](std::vector<PassStats>& out) {
        // readPixels is used to wait on the GPU; up to 50 tries before giving up.
        for (int tries = 0; tries < 50; ++tries) {
            std::vector<std::uint8_t> rgba;
            int w = 0;
            int h = 0;
            device_.readPixels(RenderTargetHandle{}, rgba, w, h);
            if (device_.takeFrameStats(out)) {
                return true;
            }
        }
        return false;
    };
    std::vector<PassStats> stats;

    frame();
    // Profiling is off at creation, so this frame must yield nothing.
    EXPECT_FALSE(take(stats)) << "a frame was profiled before profiling was on";

    device_.setProfiling(true);
    // Two profiled frames before any take: each take must hand out one frame, both with the same
    // passes.
    frame();
    frame();
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(take(stats));
        struct Expected {
            const char* name;
            int drawCalls;
            std::uint64_t triangles;
        };
        // Passes come back in order: the work before the first mark as "other", each marked pass,
        // then the present's copy as "present".
        const Expected kPasses[] = {
            {"other", 0, 0}, {"first", 3, 4}, {"second", 1, 1}, {"present", 0, 0}};
        ASSERT_EQ(stats.size(), std::size(kPasses));
        for (std::size_t i = 0; i < stats.size(); ++i) {
            EXPECT_STREQ(stats[i].name, kPasses[i].name);
            EXPECT_EQ(stats[i].drawCalls, kPasses[i].drawCalls) << kPasses[i].name;
            EXPECT_EQ(stats[i].triangles, kPasses[i].triangles) << kPasses[i].name;
            // gpuMs only has to be a plausible timing, between 0 and 10 seconds.
            EXPECT_GE(stats[i].gpuMs, 0.0);
            EXPECT_LT(stats[i].gpuMs, 10000.0);
        }
    }
    // Both frames were taken, so the queue must now be empty.
    EXPECT_FALSE(device_.takeFrameStats(stats)) << "a frame was handed out twice";

    device_.setProfiling(false);
    frame();
    EXPECT_FALSE(take(stats)) << "a frame was profiled after profiling was off";
}

namespace {

// Pixels of a channel strictly between black and full.
int inBetween(const std::vector<std::uint8_t>& rgba, int channel) {
    // Counts one channel by stepping 4 bytes from its offset. Values up to 8 or from 247 count as
    // black or full, leaving room for rounding at 0 and 255.
    int n = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < rgba.size(); i += 4) {
        n += rgba[i] > 8 && rgba[i] < 247 ? 1 : 0;
    }
    return n;
}

}  // namespace

// A multisampled target blends the pixels a slanted edge crosses; its
// texture shows them once the target is left, and readPixels shows them
// while it is still set. Single-sampled, every pixel is one side or the other.
TEST_F(GLRenderDeviceTest, MultisampledTargetBlendsEdgesAndResolvesIntoItsTexture) {
    const ShaderProgramHandle flat = makeProgram("flat", kVertexShader, kFragmentShader);
    const ShaderProgramHandle copy =
        makeProgram("copy", kFullScreenVertexShader, R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 result;
void main() { result = texture(image, uv); })");
    ASSERT_TRUE(flat.valid() && copy.valid()) << device_.lastError();
    // Three vertices with slanted edges across a 32x32 target, so many pixels are crossed by an
    // edge.
    const float triangle[] = {-1, -1, 0.5f, 1, -0.6f, 0.5f, -0.7f, 1, 0.5f};
    const VertexBufferHandle vb = device_.createVertexBuffer(
        VertexBufferDesc{sizeof triangle, BufferUsage::Static, triangle});
    const VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    RenderTargetDesc copyDesc;
    copyDesc.width = 32;
    copyDesc.height = 32;
    copyDesc.depthBuffer = false;
    // No depth; it only receives a full-screen copy of each row's target.
    const RenderTargetHandle copied = device_.createRenderTarget(copyDesc);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};

    struct Row {
        const char* fault;
        int samples;
        bool blended;
    };
    // samples 0 and 1 are both expected to give hard edges; 4 must give at least 20 pixels between
    // black and full red.
    const Row kRows[] = {
        {"single-sampled edges are blended", 0, false},
        {"one sample per pixel counts as single-sampled", 1, false},
        {"four samples leave the edges hard", 4, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        RenderTargetDesc td;
        td.width = 32;
        td.height = 32;
        td.samples = row.samples;
        const RenderTargetHandle target = device_.createRenderTarget(td);
        ASSERT_TRUE(target.valid());
        device_.setRenderTarget(target);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 0);
        device_.useProgram(flat);
        device_.setUniformMatrices("transform", identity, 1);
        device_.setUniformVec4s("colour", red, 1);
        device_.setVertexBuffer(vb, layout);
        device_.draw(PrimitiveType::Triangles, 0, 3);

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(target, rgba, w, h)) << "while the target is set";
        // Counted while the target is still set, before the copy pass moves away from it.
        const int whileSet = inBetween(rgba, 0);
        EXPECT_GT(std::count(rgba.begin(), rgba.end(), std::uint8_t(255)), 32 * 32 / 4)
            << "the triangle is missing";

        // The next pass samples the target's texture.
        device_.setRenderTarget(copied);
        device_.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        device_.useProgram(copy);
        // Sampling the target's texture after leaving it must see the same resolved edges
        // readPixels saw.
        device_.setUniformTexture("image", 0, device_.getRenderTargetTexture(target));
        device_.draw(PrimitiveType::Triangles, 0, 3);
        ASSERT_TRUE(device_.readPixels(copied, rgba, w, h));
        const int sampled = inBetween(rgba, 0);
        ASSERT_TRUE(device_.readPixels(target, rgba, w, h));
        // Reading the target again after it was left must give the same count as before.
        EXPECT_EQ(inBetween(rgba, 0), whileSet) << "reading after the target was left";
        if (row.blended) {
            EXPECT_GE(whileSet, 20);
            EXPECT_EQ(sampled, whileSet) << "the texture misses the resolved edges";
        } else {
            EXPECT_EQ(whileSet, 0);
            EXPECT_EQ(sampled, 0);
        }
        device_.setRenderTarget(RenderTargetHandle{});
        device_.destroyRenderTarget(target);
    }
    device_.destroyRenderTarget(copied);
    device_.destroyVertexBuffer(vb);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(flat);
    device_.destroyShaderProgram(copy);
}

// A target resolved into the back buffer gives it what the target shows,
// its blended edges and its alpha included, and leaves the back buffer set:
// the next draws land there, behind the depth the target drew. A target of
// another size than the back buffer copies nothing.
TEST_F(GLRenderDeviceTest, TargetResolvesIntoTheBackBuffer) {
    const ShaderProgramHandle flat = makeProgram("flat", kVertexShader, kFragmentShader);
    ASSERT_TRUE(flat.valid()) << device_.lastError();
    // Vertices 0 to 2 form a slanted triangle at z 0.5; vertices 3 to 8 form two triangles
    // covering the target at z 0.6, behind it.
    const float shapes[] = {
        -1, -1, 0.5f, 1, -0.6f, 0.5f, -0.7f, 1, 0.5f,  // slanted, over the left
        -1, -1, 0.6f, 1, -1, 0.6f, 1, 1, 0.6f,          // the whole target, farther
        -1, -1, 0.6f, 1, 1, 0.6f, -1, 1, 0.6f,          //
    };
    const VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof shapes, BufferUsage::Static, shapes});
    const VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Alpha 0.5 is expected to come back as 128 in the copied pixels.
    const float halfRed[4] = {1, 0, 0, 0.5f};
    const float green[4] = {0, 1, 0, 1};
    auto draw = [&](const float* colour, int first, int count) {
        device_.useProgram(flat);
        device_.setUniformMatrices("transform", identity, 1);
        device_.setUniformVec4s("colour", colour, 1);
        device_.setVertexBuffer(vb, layout);
        device_.draw(PrimitiveType::Triangles, first, count);
    };

    struct Row {
        const char* fault;
        int width;
        int samples;
        bool copied;
    };
    const Row kRows[] = {
        {"a multisampled target lost its edges or alpha", 64, 4, true},
        {"a single-sampled target was not copied", 64, 0, true},
        {"a target of another size was stretched over the back buffer", 32, 4, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // Multisampled rows are skipped when the driver lacks level 2.
        if (row.samples > 0 && !device_.checkMultisample(2)) {
            continue;
        }
        RenderTargetDesc td;
        td.width = row.width;
        td.height = 32;
        td.sharedDepth = true;
        td.samples = row.samples;
        const RenderTargetHandle target = device_.createRenderTarget(td);
        ASSERT_TRUE(target.valid());
        device_.setRenderTarget(RenderTargetHandle{});
        // The back buffer is cleared opaque blue so an area left uncopied stays recognisable; the
        // target is then cleared to all channels zero.
        device_.clear(kClearTarget | kClearDepth, 0xFF0000FF, 1.0f, 0);
        device_.setRenderTarget(target);
        device_.clear(kClearTarget | kClearDepth, 0x00000000, 1.0f, 0);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 1);
        device_.setRenderState(RenderState::ZWriteEnable, 1);
        device_.setRenderState(RenderState::ZFunc, kCmpLessEqual);
        draw(halfRed, 0, 3);
        // Masked writes and a scissor must not cut the copy.
        device_.setRenderState(RenderState::ColorWriteEnable, 7);
        device_.setRenderState(RenderState::ScissorTestEnable, 1);
        device_.setScissorRect(0, 0, 4, 4);
        // resolveIntoBackBuffer returns whether it copied: true for the 64-wide rows, false for
        // the 32-wide one.
        EXPECT_EQ(device_.resolveIntoBackBuffer(target), row.copied);
        device_.setRenderState(RenderState::ScissorTestEnable, 0);
        device_.setRenderState(RenderState::ColorWriteEnable, 15);

        std::vector<std::uint8_t> shown;
        std::vector<std::uint8_t> drawn;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(RenderTargetHandle{}, shown, w, h));
        ASSERT_TRUE(device_.readPixels(target, drawn, w, h));
        if (!row.copied) {
            // (2, 30) lies near the bottom left, inside the triangle. It must stay blue when
            // nothing was copied, and the viewport must still match the 64-wide back buffer.
            EXPECT_EQ(pixel(shown, 64, 2, 30)[2], 255) << "the back buffer was drawn over";
            EXPECT_EQ(device_.getViewport().width, 64);
        } else {
            // The copy must be exact: the back buffer's pixels equal the target's, byte for byte.
            EXPECT_EQ(shown, drawn);
            EXPECT_EQ(pixel(shown, 64, 2, 30)[3], 128) << "the alpha was not copied";
            EXPECT_EQ(inBetween(shown, 0) >= 20, row.samples > 0) << "edges";
            // What follows is drawn in the back buffer, behind the slanted
            // triangle the target drew.
            device_.clear(kClearTarget, 0xFF000000, 1.0f, 0);
            // Vertices 3 to 8: the full green square at z 0.6, behind the triangle's 0.5 under
            // LessEqual.
            draw(green, 3, 6);
            ASSERT_TRUE(device_.readPixels(RenderTargetHandle{}, shown, w, h));
            // (16, 16) maps to about x -0.48, y 0, which lies between the triangle's edges at x
            // -0.85 and 0.36; (48, 16) lies outside.
            EXPECT_EQ(pixel(shown, 64, 16, 16)[1], 0) << "the target's depth was lost";
            EXPECT_EQ(pixel(shown, 64, 48, 16)[1], 255) << "the draw missed the back buffer";
        }
        device_.destroyRenderTarget(target);
    }
    device_.destroyVertexBuffer(vb);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(flat);
}

// The scene and the accumulation targets are multisampled alike and test
// against one depth; the debug lines drawn into the back buffer afterwards
// are still hidden behind the scene, until the back buffer's depth is cleared.
TEST_F(GLRenderDeviceTest, MultisampledSharedTargetsShareDepthAndTheBackBufferSeesIt) {
    const ShaderProgramHandle program = makeProgram("ms depth", kVertexShader, kFragmentShader);
    ASSERT_TRUE(program.valid()) << device_.lastError();
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    const VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof quad, BufferUsage::Static, quad});
    const IndexBufferHandle ib =
        device_.createIndexBuffer(IndexBufferDesc{sizeof indices, 2, BufferUsage::Static, indices});
    const VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    auto drawQuad = [&](float xScale, float xShift, float z, const float* colour) {
        const float m[16] = {xScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, xShift, 0, z, 1};
        device_.useProgram(program);
        device_.setUniformMatrices("transform", m, 1);
        device_.setUniformVec4s("colour", colour, 1);
        device_.setVertexBuffer(vb, layout);
        device_.setIndexBuffer(ib);
        device_.drawIndexed(PrimitiveType::Triangles, 0, 0, 6);
    };
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    RenderTargetDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.sharedDepth = true;
    desc.samples = 4;
    // Both targets have the same size, share depth and take 4 samples.
    const RenderTargetHandle scene = device_.createRenderTarget(desc);
    const RenderTargetHandle accumulation = device_.createRenderTarget(desc);
    ASSERT_TRUE(scene.valid() && accumulation.valid());
    const RenderTargetHandle backBuffer{};

    struct Row {
        const char* fault;
        RenderTargetHandle farIn;
        bool clearBackDepth;  // the back buffer's depth cleared after the scene
        bool hidden;
    };
    // hidden is the expected outcome. A green left half means the far quad was drawn over the near
    // one, which is expected only once the back buffer's depth is cleared.
    const Row kRows[] = {
        {"multisampled targets draw with depths of their own", accumulation, false, true},
        {"the back buffer misses the multisampled scene's depth", backBuffer, false, true},
        {"a cleared back buffer depth still holds the scene's", backBuffer, true, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // farIn's colour is cleared before the scene's depth clear, as in the frame the other
        // depth tests follow.
        device_.setRenderTarget(row.farIn);
        device_.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 1);
        device_.setRenderState(RenderState::ZWriteEnable, 1);
        device_.setRenderState(RenderState::ZFunc, kCmpLessEqual);
        device_.setRenderTarget(scene);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        drawQuad(0.5f, -0.5f, 0.2f, red);
        device_.setRenderTarget(row.farIn);
        if (row.clearBackDepth) {
            device_.clear(kClearDepth, 0xFF000000, 1.0f, 0);
        }
        drawQuad(1.0f, 0.0f, 0.6f, green);
        device_.setRenderTarget(backBuffer);

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device_.readPixels(row.farIn, rgba, w, h));
        EXPECT_EQ(pixel(rgba, w, w / 4, h / 2)[1], row.hidden ? 0 : 255);
        EXPECT_EQ(pixel(rgba, w, 3 * w / 4, h / 2)[1], 255);
    }
    device_.destroyRenderTarget(scene);
    device_.destroyRenderTarget(accumulation);
    device_.destroyVertexBuffer(vb);
    device_.destroyIndexBuffer(ib);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(program);
}

// The configured level reaches the device lowered to what the driver has,
// and a target asking for more samples than that still draws.
TEST_F(GLRenderDeviceTest, AntialiasingBeyondTheDriverIsLoweredToItsHighest) {
    int highest = 0;
    // Probes upward until the first refused level; the prefix rule checked above makes that the
    // highest level.
    while (highest + 1 < kMultisampleLevelCount && device_.checkMultisample(highest + 1)) {
        ++highest;
    }
    EXPECT_EQ(device_.multisampleLevel(), 0) << "created without antialiasing";
    struct Row {
        const char* fault;
        int asked;
        int expected;
    };
    const Row kRows[] = {
        {"no antialiasing is kept", 0, 0},
        {"a level the driver has is kept", std::min(1, highest), std::min(1, highest)},
        {"the top level is lowered", 4, highest},
        {"a level out of range is lowered", 9, highest},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        DeviceDesc dd;
        dd.width = 64;
        dd.height = 32;
        dd.multisampleLevel = row.asked;
        // The same device is created again for each row, with a different requested level.
        ASSERT_TRUE(device_.create(dd)) << device_.lastError();
        EXPECT_EQ(device_.multisampleLevel(), row.expected);
    }
    RenderTargetDesc td;
    td.width = 8;
    td.height = 8;
    // Far more samples than any level gives; the target must still be complete.
    td.samples = 1024;
    EXPECT_TRUE(device_.createRenderTarget(td).valid()) << "too many samples made it incomplete";
}

// copyDepth hands later passes the depth a target drew with, whichever
// depth that is: the near quad's 0.25 on the left half, the cleared 1 on
// the right, read back through a pass that samples the copy. A target
// without depth has nothing to copy. A copy of a region (from the top left)
// renews that region only: after the depth is cleared and the top-left
// quarter of the quad copied, the rest of the copy still holds the quad.
TEST_F(GLRenderDeviceTest, CopyDepthGivesLaterPassesTheDepthTheTargetDrewWith) {
    const ShaderProgramHandle flat = makeProgram("flat", kVertexShader, kFragmentShader);
    const ShaderProgramHandle show =
        makeProgram("show depth", kFullScreenVertexShader, R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 result;
void main() { result = vec4(texture(image, uv).r); })");
    ASSERT_TRUE(flat.valid() && show.valid()) << device_.lastError();
    // The left half of the clip square at depth 0.25.
    const float quad[] = {-1, -1, 0.25f, 0, -1, 0.25f, 0,  1, 0.25f,
                          -1, -1, 0.25f, 0, 1,  0.25f, -1, 1, 0.25f};
    const VertexBufferHandle vb =
        device_.createVertexBuffer(VertexBufferDesc{sizeof quad, BufferUsage::Static, quad});
    const VertexLayoutHandle layout = device_.createVertexLayout(
        VertexLayoutDesc{{{VertexSemantic::Position, VertexType::Float3, 0}}, 12});
    RenderTargetDesc shownDesc;
    shownDesc.width = 64;
    shownDesc.height = 32;
    shownDesc.depthBuffer = false;
    const RenderTargetHandle shown = device_.createRenderTarget(shownDesc);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};

    struct Row {
        const char* fault;
        bool depthBuffer;
        bool sharedDepth;
        int samples;
    };
    // The last row has no depth at all, so copyDepth must return an invalid handle.
    const Row kRows[] = {
        {"a target's own depth is not copied", true, false, 0},
        {"the shared depth is not copied", false, true, 0},
        {"a multisampled shared depth is not brought down to one sample", false, true, 4},
        {"a target without depth gives a copy", false, false, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        if (row.samples > 0 && !device_.checkMultisample(2)) {
            continue;
        }
        RenderTargetDesc td;
        td.width = 64;
        td.height = 32;
        td.depthBuffer = row.depthBuffer;
        td.sharedDepth = row.sharedDepth;
        td.samples = row.samples;
        const RenderTargetHandle target = device_.createRenderTarget(td);
        ASSERT_TRUE(target.valid());
        ASSERT_TRUE(device_.beginScene());
        device_.setRenderTarget(target);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.setRenderState(RenderState::ZEnable, 1);
        device_.setRenderState(RenderState::ZWriteEnable, 1);
        device_.useProgram(flat);
        device_.setUniformMatrices("transform", identity, 1);
        device_.setUniformVec4s("colour", red, 1);
        device_.setVertexBuffer(vb, layout);
        device_.draw(PrimitiveType::Triangles, 0, 6);
        device_.setRenderTarget(RenderTargetHandle{});
        // The whole 64x32 depth is copied after the target is left, into a texture of the same
        // size.
        const TextureHandle depth = device_.copyDepth(target, 0, 0, 64, 32);
        if (!row.depthBuffer && !row.sharedDepth) {
            EXPECT_FALSE(depth.valid());
        } else {
            ASSERT_TRUE(depth.valid());
            TextureDesc desc;
            ASSERT_TRUE(device_.getTextureDesc(depth, desc));
            EXPECT_EQ(desc.width, 64);
            EXPECT_EQ(desc.height, 32);
            // A second copy of the same target returns the same handle rather than a new texture.
            EXPECT_EQ(device_.copyDepth(target, 0, 0, 64, 32), depth)
                << "each copy makes a new texture";
            std::vector<std::uint8_t> rgba;
            int w = 0;
            int h = 0;
            // Draws the copy full-screen into shown with depth testing off and reads it back; used
            // again after the region copy.
            auto readCopy = [&] {
                device_.setRenderTarget(shown);
                device_.setRenderState(RenderState::ZEnable, 0);
                device_.useProgram(show);
                device_.setUniformTexture("image", 0, depth);
                device_.draw(PrimitiveType::Triangles, 0, 3);
                return device_.readPixels(shown, rgba, w, h);
            };
            ASSERT_TRUE(readCopy());
            EXPECT_NEAR(pixel(rgba, w, w / 4, h / 2)[0], 64, 2) << "the near quad";
            EXPECT_EQ(pixel(rgba, w, 3 * w / 4, h / 2)[0], 255) << "the cleared depth";

            device_.setRenderTarget(target);
            // Depth cleared to 1, so whatever part the next copy renews must read 255.
            device_.clear(kClearDepth, 0, 1.0f, 0);
            device_.setRenderTarget(RenderTargetHandle{});
            // The region starts at -5 and spans 21, so only x and y 0 to 16 from the top left lie
            // inside the target: the top-left quarter of the 64x32 target. (w/8, h/4) is inside
            // it; (w/8, 3h/4) and (3w/8, h/4) lie outside but still under the quad.
            EXPECT_EQ(device_.copyDepth(target, -5, -5, 21, 21), depth);
            ASSERT_TRUE(readCopy());
            EXPECT_EQ(pixel(rgba, w, w / 8, h / 4)[0], 255) << "the region was not copied";
            EXPECT_NEAR(pixel(rgba, w, w / 8, 3 * h / 4)[0], 64, 2)
                << "a copy of the top reached the bottom";
            EXPECT_NEAR(pixel(rgba, w, 3 * w / 8, h / 4)[0], 64, 2)
                << "a copy of the left reached past the region";
        }
        device_.endScene();
        device_.setRenderTarget(RenderTargetHandle{});
        device_.destroyRenderTarget(target);
        TextureDesc gone;
        // Destroying the target must also drop the depth copy's texture.
        EXPECT_FALSE(device_.getTextureDesc(depth, gone)) << "the copy outlives its target";
    }
    device_.destroyRenderTarget(shown);
    device_.destroyVertexBuffer(vb);
    device_.destroyVertexLayout(layout);
    device_.destroyShaderProgram(flat);
    device_.destroyShaderProgram(show);
}

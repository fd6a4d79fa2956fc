#pragma once

// A renderer over the recording device with the game's effect and data
// textures, a camera, a light and a small indexed mesh whose sub-mesh i
// draws from index 3 i, so recorded draws tell which item was drawn.

#include "platform/RecordingRenderDevice.h"
#include "render/Camera.h"
#include "render/IRenderOwner.h"
#include "render/Light.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace renderfixtures {

inline const std::string kData = std::string(DROVANTA_SOURCE_DIR) + "/data/";

class TestOwner : public IRenderOwner {
public:
    explicit TestOwner(const Vec3& position = Vec3(0.0f), float sphereRadius = 1.0f)
        : world(matrixTranslation(position)), centre(position), radius(sphereRadius) {}
    const Matrix& getWorldMatrix() const override { return world; }
    Vec3 getBoundingCentre() const override { return centre; }
    float getBoundingRadius() const override { return radius; }
    const Matrix* getSkinningMatrices(int& count) const override {
        count = 1;
        return &bone;
    }
    Matrix world;
    Vec3 centre;
    float radius;
    Matrix bone{1.0f};
};

// The effect's text with the technique's name changed, so the effect read
// from it lacks the technique.
inline std::string effectWithout(const std::string& effect, const char* technique) {
    const std::string declared = std::string("technique ") + technique + " {";
    std::string text = effect;
    const std::size_t at = text.find(declared);
    EXPECT_NE(at, std::string::npos) << declared;
    if (at != std::string::npos) {
        text.replace(at, declared.size(), "technique Renamed {");
    }
    return text;
}

// The techniques of the programs the recorded calls built, by program handle.
inline void readProgramTechniques(const std::vector<RecordedDeviceCall>& calls,
                                  std::map<std::string, std::string>& techniqueOfProgram) {
    for (const RecordedDeviceCall& call : calls) {
        const std::size_t colon = call.args.find(':');
        const std::size_t slash = call.args.find('/', colon);
        const std::size_t space = call.args.rfind(' ');
        if (call.name == "createShaderProgram" && colon != std::string::npos &&
            slash != std::string::npos && space != std::string::npos) {
            techniqueOfProgram[call.args.substr(space + 1)] =
                call.args.substr(colon + 1, slash - colon - 1);
        }
    }
}

constexpr int kSubMeshes = 12;

inline std::unique_ptr<TVertexBuffer<CARTOON_VERTEX_CH1>> makeMesh(IRenderDevice& device) {
    auto mesh = std::make_unique<TVertexBuffer<CARTOON_VERTEX_CH1>>();
    CARTOON_VERTEX_CH1* v = mesh->create(3, true);
    for (int i = 0; i < 3; ++i) {
        v[i] = CARTOON_VERTEX_CH1{};
    }
    mesh->upload(device);
    auto indices = std::make_unique<TIndexBuffer>(3 * kSubMeshes);
    std::vector<TSubmeshRange> ranges;
    for (int i = 0; i < 3 * kSubMeshes; ++i) {
        indices->cpuIndices()[i] = static_cast<std::uint16_t>(i % 3);
    }
    for (std::uint32_t i = 0; i < kSubMeshes; ++i) {
        ranges.push_back(TSubmeshRange{i, 1});
    }
    indices->create(device);
    mesh->attachIndexBuffer(std::move(indices));
    mesh->setRanges(ranges);
    return mesh;
}

class RendererFixture : public testing::Test {
protected:
    // The device the renderer draws on: one sample per pixel unless a
    // fixture asks for more.
    virtual DeviceDesc deviceDesc() const { return DeviceDesc{}; }
    void SetUp() override {
        ASSERT_TRUE(device_.create(deviceDesc()));
        textures_.setDevice(&device_);
        textures_.setFolder(kData + "textures/");
        ASSERT_TRUE(effect_.load(device_, kData + "nivel_0/"));
        camera_.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 200.0f);
        camera_.lookAt(Vec3(0.0f, 1.0f, -6.0f), Vec3(0.0f, 1.0f, 0.0f));
        CRenderer::FrameSources sources;
        sources.camera = &camera_;
        sources.light = &light_;
        renderer_.setFrameSources(sources);
        renderer_.setLevelFolder(kData + "nivel_0/");
        ASSERT_TRUE(renderer_.init(device_, textures_, &effect_));
        // The light's box follows the camera's view.
        light_.update(0.0f, camera_, 1.0f, nullptr);
        mesh_ = makeMesh(device_);
        diffuseA_.handle = device_.createTexture(TextureDesc{});
        diffuseB_.handle = device_.createTexture(TextureDesc{});
    }
    void TearDown() override {
        mesh_.reset();
        renderer_.release();
        textures_.releaseAll();
    }

    // An item of the kind drawing sub-mesh `subMesh` of the test mesh.
    TRenderItem item(int kind, const IRenderOwner* owner, int subMesh,
                     const TTexture* diffuse = nullptr) {
        TRenderItem it;
        it.materialKind = kind;
        it.techniqueIndex = effect_.getTechniqueIndex(techniqueOfMaterial(kind));
        it.owner = owner;
        it.vertexBuffer = mesh_.get();
        it.vertexFormat = mesh_->getFVF();
        it.subMesh = subMesh;
        it.diffuse = diffuse != nullptr ? diffuse : &diffuseA_;
        return it;
    }

    // The recorded calls of the last frame, grouped by the target they went
    // to ("none" is the back buffer, which a resolve into it also sets).
    std::map<std::string, std::vector<RecordedDeviceCall>> callsByTarget() const {
        std::map<std::string, std::vector<RecordedDeviceCall>> out;
        std::string target = "none";
        for (const RecordedDeviceCall& call : device_.calls()) {
            if (call.name == "setRenderTarget") {
                target = call.args;
            } else if (call.name == "resolveIntoBackBuffer") {
                target = "none";
            }
            out[target].push_back(call);
        }
        return out;
    }
    static std::string targetName(const TRenderTarget& target) {
        const RenderTargetHandle h = target.getHandle();
        return "#" + std::to_string(h.index) + "." + std::to_string(h.generation);
    }
    // Where the last frame composed its grass, particles and transparent
    // items, as callsByTarget names it.
    std::string compositionName() const {
        const TRenderTarget* target = renderer_.getCompositionTarget();
        return target != nullptr ? targetName(*target) : "none";
    }
    // Sub-meshes of the test mesh drawn, in order.
    static std::vector<int> drawnSubMeshes(const std::vector<RecordedDeviceCall>& calls) {
        std::vector<int> out;
        for (const RecordedDeviceCall& call : calls) {
            int base = 0, first = 0, count = 0;
            char type[32] = {};
            if (call.name == "drawIndexed" &&
                std::sscanf(call.args.c_str(), "%31s %d %d %d", type, &base, &first, &count) == 4 &&
                count == 3) {
                out.push_back(first / 3);
            }
        }
        return out;
    }
    static int countUniform(const std::vector<RecordedDeviceCall>& calls, const std::string& name) {
        int n = 0;
        for (const RecordedDeviceCall& call : calls) {
            if (call.name.rfind("setUniform", 0) == 0 && call.args.rfind(name + " ", 0) == 0) {
                ++n;
            }
        }
        return n;
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    CShader effect_{"render_cartoon", kData + "shaders/"};
    CCamera camera_;
    TLight light_;
    CRenderer renderer_;
    std::unique_ptr<TVertexBuffer<CARTOON_VERTEX_CH1>> mesh_;
    TTexture diffuseA_;
    TTexture diffuseB_;
};

}  // namespace renderfixtures

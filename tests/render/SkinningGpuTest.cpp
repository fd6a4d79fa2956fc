#include "base/Math.h"
#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/SkinnedVertexBuffer.h"
#include "tests/render/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The weight and index bytes arrive in memory order (byte 2, 1, 0, 3), so
// the shader swizzles them .zyxw; a layout or packing fault moves or drops
// the triangles.
const char* kSkinVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 8) in uvec4 blendIndices;
layout(location = 9) in vec4 blendWeights;
uniform mat4 bones[2];
void main() {
    vec4 w = blendWeights.zyxw;
    uvec4 i = blendIndices.zyxw;
    vec4 p = vec4(position, 1.0);
    gl_Position = w.x * (bones[i.x] * p) + w.y * (bones[i.y] * p) +
                  w.z * (bones[i.z] * p) + w.w * (bones[i.w] * p);
}
)";

const char* kRedFragmentShader = R"(#version 330 core
out vec4 result;
void main() { result = vec4(1.0, 0.0, 0.0, 1.0); }
)";

class SkinningGpuTest : public testing::Test {
protected:
    void SetUp() override {
        WindowDesc wd;
        wd.width = 32;
        wd.height = 32;
        ASSERT_TRUE(window_.open(wd)) << window_.lastError();
        DeviceDesc dd;
        dd.width = 32;
        dd.height = 32;
        ASSERT_TRUE(device_.create(dd)) << device_.lastError();
    }

    // Red channel of the pixel at (x, y) from the top-left of a 32 x 32 frame.
    int red(int x, int y) const { return rgba_[(std::size_t(y) * 32 + std::size_t(x)) * 4]; }

    void render(TSkinVB& mesh, ShaderProgramHandle program, const Matrix bones[2]) {
        device_.setRenderTarget(target_);
        device_.setRenderState(RenderState::CullMode, kCullNone);
        device_.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(device_.beginScene());
        device_.useProgram(program);
        device_.setUniformMatrices("bones", &bones[0][0][0], 2);
        mesh.bindIndexed();
        mesh.setFVF();
        mesh.drawSubset(0);
        device_.endScene();
        int w = 0, h = 0;
        ASSERT_TRUE(device_.readPixels(target_, rgba_, w, h));
        ASSERT_EQ(w, 32);
    }

    CSDLWindow window_;
    CGLRenderDevice device_{window_};
    RenderTargetHandle target_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace

TEST_F(SkinningGpuTest, MovingOneBoneMovesOnlyItsVertices) {
    RenderTargetDesc td;
    td.width = 32;
    td.height = 32;
    target_ = device_.createRenderTarget(td);
    ASSERT_TRUE(target_.valid());
    ShaderProgramHandle program = device_.createShaderProgram(
        ShaderProgramDesc{kSkinVertexShader, kRedFragmentShader, "skin test"});
    ASSERT_TRUE(program.valid()) << device_.lastError();

    // Left triangle on bone 8, right one on bone 3: the palette is [3, 8].
    std::vector<FixtureVertex> vertices = {
        {-0.9f, 0.1f, 0.5f, 0, 0, {{8, 1.0f}}}, {-0.1f, 0.1f, 0.5f, 1, 0, {{8, 1.0f}}},
        {-0.5f, 0.9f, 0.5f, 0, 1, {{8, 1.0f}}}, {0.1f, 0.1f, 0.5f, 0, 0, {{3, 1.0f}}},
        {0.9f, 0.1f, 0.5f, 1, 0, {{3, 1.0f}}},  {0.5f, 0.9f, 0.5f, 0, 1, {{3, 1.0f}}}};
    std::unique_ptr<CalCoreSubmesh> submesh(makeSubmesh(vertices, {0, 1, 2, 3, 4, 5}));
    TSkinVB mesh;
    std::vector<int> palette;
    ASSERT_TRUE(mesh.build(palette, submesh.get(), &device_, "two triangles"));
    ASSERT_EQ(palette, (std::vector<int>{3, 8}));

    const Matrix rest[2] = {matrixIdentity(), matrixIdentity()};
    render(mesh, program, rest);
    // Both triangles in the top half: left around (8, 12), right around (24, 12).
    EXPECT_EQ(red(8, 12), 255);
    EXPECT_EQ(red(24, 12), 255);
    EXPECT_EQ(red(8, 24), 0);
    EXPECT_EQ(red(24, 24), 0);

    // Bone 8 (palette entry 1) moves down by one clip unit: only the left
    // triangle follows.
    const Matrix moved[2] = {matrixIdentity(), matrixTranslation(0, -1, 0)};
    render(mesh, program, moved);
    EXPECT_EQ(red(8, 12), 0);
    EXPECT_EQ(red(8, 28), 255);
    EXPECT_EQ(red(24, 12), 255);
    EXPECT_EQ(red(24, 28), 0);

    mesh.release();
    device_.destroyShaderProgram(program);
    device_.destroyRenderTarget(target_);
}

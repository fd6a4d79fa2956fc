// The full-screen quad through the game's own final pass, on the GL device:
// a render target copied to the back buffer must come out texel for pixel,
// with no half-pixel blur and no flip.

#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/RenderTarget.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kData = std::string(DROVANTA_SOURCE_DIR) + "/data/";

// Every pixel its own colour: red and green from its column and row (from
// the top), blue alternating like a one-texel checkerboard. A shift of half
// a texel blends neighbours; a flip swaps rows.
const char* kPatternVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); })";
const char* kPatternFragment = R"(#version 330 core
uniform float height;
out vec4 result;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    int row = int(height) - 1 - p.y;
    result = vec4(float(p.x * 4) / 255.0, float(row * 8) / 255.0,
                  ((p.x + row) & 1) == 1 ? 1.0 : 0.0, 1.0);
})";

TEST(ScreenQuadTest, FinalPassCopiesATargetTexelExact) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(kWidth, kHeight));
    CGLRenderDevice& device = gl.device();
    CShader effect("render_cartoon", kData + "shaders/");
    ASSERT_TRUE(effect.load(device, kData + "nivel_0/"));
    const ShaderProgramHandle pattern =
        device.createShaderProgram({kPatternVertex, kPatternFragment, "checkerboard"});
    ASSERT_TRUE(pattern.valid()) << device.lastError();
    CScreenQuad quad;
    ASSERT_TRUE(quad.init(device));
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, kWidth, kHeight, PixelFormat::RGBA8, false, false, "board"));

    ASSERT_TRUE(device.beginScene());
    device.setRenderState(RenderState::ZEnable, 0);
    target.begin();
    device.useProgram(pattern);
    const float height = kHeight;
    device.setUniformFloats("height", &height, 1);
    quad.drawFullScreen();
    target.end();
    std::vector<std::uint8_t> board;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device.readPixels(target.getHandle(), board, w, h));
    // The pattern is in the target as the game sees it: row 0 at the top.
    ASSERT_EQ(board[(1 * kWidth + 0) * 4 + 1], 8);
    ASSERT_EQ(board[(0 * kWidth + 1) * 4 + 2], 255);

    device.clear(kClearTarget, 0xFF000000, 1.0f, 0);
    effect.beginTechnique(effect.getTechniqueIndex("FinalFBTech"));
    effect.setTexture(target.getTexture(), "RTMainTexture");
    const float white[3] = {1.0f, 1.0f, 1.0f};
    effect.setFloat3(white, "tinte");
    effect.commitChanges();
    quad.drawFullScreen();
    effect.endTechnique();
    device.endScene();

    std::vector<std::uint8_t> shown;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, shown, w, h));
    ASSERT_EQ(shown.size(), board.size());
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4) {
        if (shown[i] != board[i] || shown[i + 1] != board[i + 1] || shown[i + 2] != board[i + 2]) {
            if (wrong++ < 4) {
                const int x = static_cast<int>(i / 4) % kWidth;
                const int y = static_cast<int>(i / 4) / kWidth;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << int(shown[i]) << " "
                              << int(shown[i + 1]) << " " << int(shown[i + 2]) << " instead of "
                              << int(board[i]) << " " << int(board[i + 1]) << " "
                              << int(board[i + 2]);
            }
        }
    }
    EXPECT_EQ(wrong, 0);

    target.release();
    quad.release();
    effect.releaseParams();
    device.destroyShaderProgram(pattern);
    device.release();
}

}  // namespace

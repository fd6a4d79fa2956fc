/*
 * Tests TRenderTarget against a recording device, which logs each device call by name and argument
 * text, and in one case against a real headless GL device. The recording tests check the exact
 * call sequence that creating, beginning and ending a target produce, that releasing twice leaves
 * no live resources, and how screenshots pick a file number or report why they cannot be written.
 * The GL test draws into a target, then shows it through the full-screen quad on the back buffer
 * and reads pixels back to check it comes out upright. namesFrom lets a test look only at calls
 * made after a remembered point.
 */
#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/RenderTarget.h"
#include "render/ScreenQuad.h"
#include "tests/TempDir.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Copies the recorded names and keeps those from index `first` on; `first` must not exceed the
// number of calls, since the iterator offset is not checked.
std::vector<std::string> namesFrom(const CRecordingRenderDevice& device, std::size_t first) {
    std::vector<std::string> names = device.callNames();
    return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(first),
                                    names.end());
}

TEST(RenderTargetTest, CreationClearsTheTargetToOpaqueBlackAndReturnsToTheBackBuffer) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, 256, 128, PixelFormat::RGBA8, false, false, "scene"));
    EXPECT_EQ(device.callNames(),
              (std::vector<std::string>{"create", "createRenderTarget", "setRenderTarget", "clear",
                                        "setRenderTarget"}));
    const auto& calls = device.calls();
    // Only the first 13 characters, the debug name and the size, are compared; whatever follows in
    // the creation arguments is ignored.
    EXPECT_EQ(calls[1].args.substr(0, 13), "scene 256x128");
    EXPECT_NE(calls[2].args, "none");
    EXPECT_EQ(calls[3].args, "1 ff000000 1 0");  // no depth buffer: colour only
    EXPECT_EQ(calls[4].args, "none");
    EXPECT_TRUE(target.getTexture().valid());
}

TEST(RenderTargetTest, BeginBindsTheTargetAndEndTheBackBuffer) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, 64, 64, PixelFormat::RGBA8, true, true));
    EXPECT_NE(device.calls()[1].args.find("shared-depth"), std::string::npos)
        << "the target asks for a depth of its own, not the shared one";
    // The call count before begin and end, so namesFrom and the indexed checks below see only the
    // two binds those calls make.
    const std::size_t before = device.calls().size();
    ASSERT_TRUE(target.begin());
    target.end();
    ASSERT_EQ(namesFrom(device, before),
              (std::vector<std::string>{"setRenderTarget", "setRenderTarget"}));
    EXPECT_NE(device.calls()[before].args, "none");
    EXPECT_EQ(device.calls()[before + 1].args, "none");

    // Releasing a second time must still leave the device with zero live resources, and a released
    // target has nothing left for begin to bind.
    target.release();
    target.release();
    EXPECT_EQ(device.liveResources(), 0u);
    EXPECT_FALSE(target.begin());  // nothing to bind: the back buffer stays
}

TEST(RenderTargetTest, ScreenshotTakesTheFirstFreeNumber) {
    TempDir dir;
    const std::string folder = dir.file("");
    // Writes screen000.bmp to screen004.bmp, so the first free number is 005; after the shot is
    // saved there, the next free one is 006.
    for (int n = 0; n < 5; ++n) {
        dir.write("screen00" + std::to_string(n) + ".bmp", "x");
    }
    EXPECT_EQ(nextScreenshotPath(folder), folder + "screen005.bmp");

    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, 8, 4, PixelFormat::RGBA8, false, false));
    const TRenderTarget::ScreenshotResult shot = target.saveScreenshot(folder);
    EXPECT_TRUE(shot.saved()) << shot.error;
    EXPECT_EQ(shot.path, folder + "screen005.bmp");
    const std::string bmp = TempDir::read(folder + "screen005.bmp");
    ASSERT_GT(bmp.size(), 2u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(nextScreenshotPath(folder), folder + "screen006.bmp");
}

TEST(RenderTargetTest, ScreenshotMakesItsFolderOrSaysWhyItCannotWrite) {
    TempDir dir;
    dir.write("file", "x");
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, 8, 4, PixelFormat::RGBA8, false, false));
    TRenderTarget empty;
    struct Row {
        const char* fault;
        const TRenderTarget* target;
        std::string folder;
        std::string path;   // written or meant
        const char* error;  // "" when saved
    };
    // A nested missing folder is created and the shot lands in it; a folder path that runs through
    // a file fails before any number is chosen, so the reported path is the folder itself; a
    // target never created fails only when read, after the full file path is known.
    const Row rows[] = {
        {"a missing folder is not made", &target, dir.file("shots/deep/"),
         dir.file("shots/deep/screen000.bmp"), ""},
        {"a folder that is a file passes for written", &target, dir.file("file/"),
         dir.file("file/"), "cannot create the folder"},
        {"a target that was never made passes for written", &empty, dir.file("other/"),
         dir.file("other/screen000.bmp"), "cannot be read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const TRenderTarget::ScreenshotResult shot = row.target->saveScreenshot(row.folder);
        EXPECT_EQ(shot.path, row.path);
        // An empty error text marks a row that is expected to save.
        if (*row.error == '\0') {
            EXPECT_TRUE(shot.saved()) << shot.error;
            EXPECT_EQ(TempDir::read(row.path).substr(0, 2), "BM");
        } else {
            EXPECT_FALSE(shot.saved());
            EXPECT_NE(shot.error.find(row.error), std::string::npos) << shot.error;
        }
    }
}

// Drawn for real: what is drawn into a target comes back from the full-screen
// quad the right way up.
TEST(RenderTargetTest, FullScreenQuadShowsATargetUpright) {
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(32, 32));
    CGLRenderDevice& device = gl.device();

    // The vertex shader passes positions straight through as clip coordinates and forwards the
    // texture coordinate from attribute slot 3.
    const char* vs = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec2 texCoord;
out vec2 uv;
void main() { gl_Position = vec4(position, 1.0); uv = texCoord; })";
    const char* fs = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 result;
void main() { result = texture(image, uv); })";
    const char* red = R"(#version 330 core
out vec4 result;
void main() { result = vec4(1.0, 0.0, 0.0, 1.0); })";
    const ShaderProgramHandle program = device.createShaderProgram({vs, fs, "quad test"});
    const ShaderProgramHandle fill = device.createShaderProgram({vs, red, "quad test fill"});
    ASSERT_TRUE(program.valid());
    ASSERT_TRUE(fill.valid());
    TRenderTarget target;
    ASSERT_TRUE(target.create(device, 32, 32, PixelFormat::RGBA8, false, false));
    CScreenQuad quad;
    ASSERT_TRUE(quad.init(device));

    // Red on the target's top half, green below.
    ASSERT_TRUE(device.beginScene());
    // Depth testing is off so neither quad can be rejected by depth.
    device.setRenderState(RenderState::ZEnable, 0);
    target.begin();
    device.clear(kClearTarget, 0xFF00FF00, 1.0f, 0);
    device.useProgram(fill);
    // With a height of -1 the rectangle runs from y = 1 down to y = 0, the upper half of clip
    // space, leaving the lower half at the green of the clear.
    quad.drawRect(-1.0f, 1.0f, 2.0f, -1.0f);
    target.end();
    device.clear(kClearTarget, 0xFF000000, 1.0f, 0);
    device.useProgram(program);
    device.setUniformTexture("image", 0, target.getTexture());
    quad.drawFullScreen();
    device.endScene();

    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    // The default handle reads the back buffer, four bytes per pixel; the checks below expect row
    // 0 at the top. Pixel (row 4, column 16) starts at byte (4 * 32 + 16) * 4 = 576, and row 28
    // lies near the bottom.
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    ASSERT_EQ(w, 32);
    EXPECT_EQ(rgba[(4 * 32 + 16) * 4 + 0], 255);  // near the top: red
    EXPECT_EQ(rgba[(4 * 32 + 16) * 4 + 1], 0);
    EXPECT_EQ(rgba[(28 * 32 + 16) * 4 + 0], 0);  // near the bottom: green
    EXPECT_EQ(rgba[(28 * 32 + 16) * 4 + 1], 255);
    // Everything made on the GL device is released before the device itself.
    quad.release();
    target.release();
    device.destroyShaderProgram(program);
    device.destroyShaderProgram(fill);
    device.release();
}

}  // namespace

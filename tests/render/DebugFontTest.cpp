/*
 * Tests how the debug font draws text, first over a recording device and then on a real headless
 * OpenGL device. CDebugText holds the lines. CDebugFont::init creates the font's resources on a
 * device, and draw puts every visible glyph of the shown lists into a single draw call. The tests
 * count the recorded calls or read back the pixels. A failed init leaves draw with nothing to
 * issue, and release may be called twice.
 */
#include "base/DebugText.h"
#include "base/Log.h"
#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/DebugFont.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(DebugFontTest, DrawsOneQuadPerVisibleCharacterInOneDraw) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CDebugFont font;
    ASSERT_TRUE(font.init(device));
    CDebugText text;
    text.init();

    // Drops the calls recorded by create and init, so the count below sees only this draw.
    device.clearCalls();
    font.draw(text, 1024, 768);
    EXPECT_EQ(device.count("draw"), 0);  // no lines, no draw

    text.addLine("AB C\xe9", 0xFFFFFFFF, true);  // the space and the non-ASCII byte draw nothing
    text.addLine("x", 0xFF00FF00, false);
    font.draw(text, 1024, 768);
    // A, B and C come from the top line and x from the bottom one, four glyphs in all.
    EXPECT_EQ(font.getLastGlyphCount(), 4);
    // Glyphs from both lists share one draw call.
    ASSERT_EQ(device.count("draw"), 1);

    text.setTopVisible(false);
    font.draw(text, 1024, 768);
    // With the top list hidden, only the bottom line's x is left.
    EXPECT_EQ(font.getLastGlyphCount(), 1);

    font.release();
    // A second release must leave the device as the first one did, with no resources alive.
    font.release();
    EXPECT_EQ(device.liveResources(), 0u);
}

TEST(DebugFontTest, MissingFontFileIsLoggedAndDrawsNothing) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CLogCapture log;
    CDebugFont font;
    // A path that does not exist makes init return false and log a warning that names the file.
    EXPECT_FALSE(font.init(device, "/no/such/font.ttf"));
    EXPECT_TRUE(log.contains("font.ttf", LogLevel::Warning));
    CDebugText text;
    text.init();
    text.addLine("hello");
    device.clearCalls();
    // init failed, so draw must issue nothing even though a line is queued.
    font.draw(text, 1024, 768);
    EXPECT_EQ(device.count("draw"), 0);
}

// Drawn for real: the top list starts at the top edge and the bottom list
// 60 pixels above the bottom edge.
TEST(DebugFontGLTest, LinesLandInTheirRectangles) {
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(128, 128));
    CGLRenderDevice& device = gl.device();
    CDebugFont font;
    ASSERT_TRUE(font.init(device));
    CDebugText text;
    text.init();
    text.addLine("MMMM", 0xFFFFFFFF, true);
    text.addLine("MMMM", 0xFF00FF00, false);
    ASSERT_TRUE(device.beginScene());
    device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    font.draw(text, 128, 128);
    device.endScene();
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    // Which rows hold white (top line) and green-only (bottom line) pixels.
    int whiteTop = h;
    // The first rows start at h and the last rows at -1, so a colour that never appears fails the
    // range checks below.
    int whiteBottom = -1;
    int greenTop = h;
    int greenBottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // White text has red and green both above 128. The green line passes only the green
            // test, and the black clear colour passes neither.
            if (p[0] > 128 && p[1] > 128) {
                whiteTop = std::min(whiteTop, y);
                whiteBottom = std::max(whiteBottom, y);
            } else if (p[1] > 128) {
                greenTop = std::min(greenTop, y);
                greenBottom = std::max(greenBottom, y);
            }
        }
    }
    EXPECT_GE(whiteTop, 0);
    // White rows must begin at row 0 or later and end between rows 5 and 15, about one text line's
    // height.
    EXPECT_LE(whiteBottom, 15);
    EXPECT_GE(whiteBottom, 5);
    // Green rows must lie between h - 60 and h - 45, which is rows 68 to 83 of this 128-row image.
    EXPECT_GE(greenTop, h - 60);
    EXPECT_LE(greenBottom, h - 45);
    font.release();
    device.release();
}

}  // namespace

/*
 * Lays the how-to-play page out at six screen sizes and finds where each sprite's opaque part
 * lands. opaqueShare reads a texture file's opaque box as shares of its sides; that box is scaled
 * by the sprite's on-screen size from getTextureSize and moved to its position, centred or from
 * the top-left corner. The two background halves come first in the list and are stored as panels,
 * and every later sprite is checked against them and the screen. A text report of every rectangle
 * is printed for a display that fails.
 */
#include "frontend/MenuInstructions.h"
#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The how-to-play page laid out on the generated art at each display class:
// what each sprite shows (its texture's opaque part, where it lands on the
// screen) must stay on the screen and on the panel it belongs to. The
// positions come from the page's layout constants, so this catches art
// whose sizes or margins throw the page off its panels as much as a layout
// fault.

namespace {

// A rectangle in shares of the screen or of a texture, with the right and bottom edges exclusive.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Rect& outer) const {
        // The slack lets edges that float arithmetic puts a hair past the outer edge still count
        // as inside.
        constexpr float kSlack = 1e-4f;
        return left >= outer.left - kSlack && top >= outer.top - kSlack &&
               right <= outer.right + kSlack && bottom <= outer.bottom + kSlack;
    }
};

std::string describe(const Rect& r, int width, int height) {
    // The message turns shares back into pixels of the display under test.
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.left * width, r.top * height,
                  r.right * width, r.bottom * height);
    return text;
}

// The part of the texture file that is not clear, as shares of its sides.
Rect opaqueShare(const std::string& path) {
    ImageData image;
    std::string error;
    // A file that fails to load adds a failure and gives an empty box, which the caller then
    // reports as showing nothing.
    if (!loadImageFile(path, image, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    std::vector<std::uint8_t> rgba;
    // Only the first level of the image is read.
    const ImageLevel& level = image.levels.front();
    // Compressed art is decoded to 4-byte RGBA; any other format's bytes are read as RGBA as they
    // stand.
    if (isBlockCompressed(image.format)) {
        EXPECT_TRUE(decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                                    level.bytes.size(), rgba));
    } else {
        rgba = level.bytes;
    }
    // The minimums start past the far edges and the maximums at -1, so the first pixel with alpha
    // above 16 sets all four.
    int x0 = level.width, y0 = level.height, x1 = -1, y1 = -1;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * level.width + x) * 4 + 3] > 16) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // No pixel above the threshold means an empty box.
    if (x1 < 0) {
        return {};
    }
    const float w = static_cast<float>(level.width);
    const float h = static_cast<float>(level.height);
    // The +1 makes the far edges exclusive: opaque columns 10 to 19 of a texture 64 wide give
    // 10/64 to 20/64.
    return {x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
}

enum Half { kLeft, kRight };

// at is the sprite's centre when centred and its top-left corner otherwise.
struct Sprite {
    const char* what;
    const char* file;  // under the display class's folder
    const TTexture* texture;
    TScreenPos at;
    bool centred;
    bool isHalf;  // one of the two background halves
};

struct DisplayCase {
    int width;
    int height;
    const char* folder;
};

}  // namespace

TEST(MenuInstructionsLayoutTest, EverySpriteStaysOnItsPanelAndOnScreen) {
    // The four smaller sizes use the 1366 art and the three larger the 1920 art.
    const DisplayCase displays[] = {
        {1024, 768, "1366/"},  {1280, 720, "1366/"},  {1366, 768, "1366/"},
        {1400, 1050, "1920/"}, {1920, 1080, "1920/"}, {1920, 1200, "1920/"},
    };
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    for (const DisplayCase& display : displays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuInstructions page;
        page.init(f.context);
        // The stored row positions include the selected row's indent, and row 0 is selected after
        // init; these three positions give each row both its selected and its plain place.
        const TScreenPos indented0 = page.rowPos[0];
        const TScreenPos indented1 = {page.rowPos[1].x + page.rowIndent, page.rowPos[1].y};
        const TScreenPos flat0 = {page.rowPos[0].x - page.rowIndent, page.rowPos[0].y};
        const std::string inst = "menu/instructionsmenu/";
        const std::string util = "menu/utilities/";
        // Both selection states of the rows, both device pages.
        const Sprite sprites[] = {
            {"left half", "instmenu_bg_001.dds", page.backgroundLeft, page.leftPos, true, true},
            {"right half", "instmenu_bg_002.dds", page.backgroundRight, page.rightPos, true, true},
            {"logo", "instmenu_logo.dds", page.logo, page.logoPos, false, false},
            {"heading", "instmenu_howtoplay_txt.dds", page.heading, page.headingPos, false, false},
            {"device row selected", "instmenu_controls_txt.dds", page.rowLabels[0], indented0,
             false, false},
            {"device row", "instmenu_controls_txt.dds", page.rowLabels[0], flat0, false, false},
            {"exit row", "instmenu_exit_txt.dds", page.rowLabels[1], page.rowPos[1], false, false},
            {"exit row selected", "instmenu_exit_txt.dds", page.rowLabels[1], indented1, false,
             false},
            {"keyboard map", "instmenu_pcmap.dds", page.maps[0], page.mapPos[0], false, false},
            {"pad map", "instmenu_xboxmap.dds", page.maps[1], page.mapPos[1], false, false},
            {"keyboard combos", "instmenu_pccombos.dds", page.charts[0], page.chartPos[0], false,
             false},
            {"pad combos", "instmenu_xboxcombos.dds", page.charts[1], page.chartPos[1], false,
             false},
            {"keyboard label", "instmenu_controls_oppc.dds", page.deviceLabels[0], page.devicePos,
             false, false},
            {"pad label", "instmenu_controls_opxbox.dds", page.deviceLabels[1], page.devicePos,
             false, false},
            {"right arrow", "menu_cownavigate_right_001.dds", page.arrowRight, page.arrowRightPos,
             false, false},
            {"left arrow", "menu_cownavigate_left_001.dds", page.arrowLeft, page.arrowLeftPos,
             false, false},
            {"HUD heading", "instmenu_gui_txt.dds", page.hudHeading, page.hudHeadingPos, false,
             false},
            {"HUD picture", "instmenu_gui_elements.dds", page.hudPicture, page.hudPicturePos, false,
             false},
            {"marker on device row", "menu_sword_001.dds", page.marker, page.markerPos, false,
             false},
            {"marker on exit row",
             "menu_sword_001.dds",
             page.marker,
             {page.markerPos.x, page.rowPos[1].y},
             false,
             false},
            {"confirm hint", "menu_confrim_txt.dds", page.confirmHint, page.confirmPos, false,
             false},
        };
        const Rect screen{0.0f, 0.0f, 1.0f, 1.0f};
        Rect panels[2];
        std::string report;
        for (const Sprite& s : sprites) {
            ASSERT_NE(s.texture, nullptr) << s.what;
            // Files whose names begin with "menu_" are taken from the shared utilities folder, all
            // others from the page's own.
            const std::string folder = std::string(s.file).rfind("menu_", 0) == 0 ? util : inst;
            const Rect share = opaqueShare(base + display.folder + folder + s.file);
            ASSERT_FALSE(share.empty()) << s.what << " shows nothing";
            const TTextureSize size = getTextureSize(s.texture, display.width, display.height);
            // A centred sprite at x 0.5 that is 0.4 wide starts at 0.3; an opaque part that starts
            // at 0.1 of the texture puts the shown left edge at 0.34.
            const float x = s.centred ? s.at.x - 0.5f * size.w : s.at.x;
            const float y = s.centred ? s.at.y - 0.5f * size.h : s.at.y;
            const Rect shown{x + share.left * size.w, y + share.top * size.h,
                             x + share.right * size.w, y + share.bottom * size.h};
            report += std::string(s.what) + " " + describe(shown, display.width, display.height) +
                      " of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                      "\n";
            if (s.isHalf) {
                // The left half is told apart by its address as the first entry. Both halves must
                // come before any other sprite, or the panel check below compares against empty
                // panels.
                panels[&s == &sprites[0] ? kLeft : kRight] = shown;
            }
            EXPECT_TRUE(shown.inside(screen)) << s.what << " leaves the screen";
            // Each picture stands on one half: across the divide its edge
            // lines would cut through it.
            if (!s.isHalf) {
                // A sprite must lie wholly on one half; one that spans the divide fails on both.
                EXPECT_TRUE(shown.inside(panels[kLeft]) || shown.inside(panels[kRight]))
                    << s.what << " " << describe(shown, display.width, display.height)
                    << " is on neither half "
                    << describe(panels[kLeft], display.width, display.height) << " "
                    << describe(panels[kRight], display.width, display.height);
            }
        }
        // The halves meet: one panel, split.
        EXPECT_NEAR(panels[kLeft].right, panels[kRight].left, 3.0f / display.width);
        SCOPED_TRACE(report);
        // HasFailure also counts failures from earlier displays, so after one display fails, the
        // report of each later display is printed too.
        if (::testing::Test::HasFailure()) {
            std::printf("%s", report.c_str());
        }
    }
}

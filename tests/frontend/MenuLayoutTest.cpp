#include "frontend/MenuInstructions.h"
#include "frontend/MenuMain.h"
#include "frontend/MenuOpciones.h"
#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The pages that stand on two background halves (instructions, credits,
// options), laid out on the generated art at each display class. What each
// sprite shows (its texture's opaque part, where it lands on the screen) must
// stay on the screen and on the panel the halves make, and keep clear of
// every other sprite shown at the same time. The positions come from the
// pages' own layouts, so this catches art whose sizes or margins throw a page
// off its panel, or one picture onto another, as much as a layout fault.

namespace {

struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Rect& outer) const {
        constexpr float kSlack = 1e-4f;
        return left >= outer.left - kSlack && top >= outer.top - kSlack &&
               right <= outer.right + kSlack && bottom <= outer.bottom + kSlack;
    }
    // Closer than the gap, in screen shares of each axis.
    bool near(const Rect& o, float gapX, float gapY) const {
        return left < o.right + gapX && o.left < right + gapX && top < o.bottom + gapY &&
               o.top < bottom + gapY;
    }
};

std::string describe(const Rect& r, int width, int height) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.left * width, r.top * height,
                  r.right * width, r.bottom * height);
    return text;
}

// The part of the texture file that is not clear, as shares of its sides.
Rect opaqueShare(const std::string& path) {
    static std::map<std::string, Rect> cache;
    const auto known = cache.find(path);
    if (known != cache.end()) {
        return known->second;
    }
    ImageData image;
    std::string error;
    if (!loadImageFile(path, image, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    std::vector<std::uint8_t> rgba;
    const ImageLevel& level = image.levels.front();
    if (isBlockCompressed(image.format)) {
        EXPECT_TRUE(decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                                    level.bytes.size(), rgba));
    } else {
        rgba = level.bytes;
    }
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
    Rect share;
    if (x1 >= 0) {
        const float w = static_cast<float>(level.width);
        const float h = static_cast<float>(level.height);
        share = {x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
    }
    cache[path] = share;
    return share;
}

struct Sprite {
    std::string what;
    std::string file;  // under the display class's folder
    const TTexture* texture;
    TScreenPos at;
    bool centred;
};

// What one page shows at once in one of its states: its two halves and the
// sprites on them.
struct Frame {
    std::string what;
    Sprite left;
    Sprite right;
    std::vector<Sprite> sprites;
};

struct DisplayCase {
    int width;
    int height;
    const char* folder;
};

const DisplayCase kDisplays[] = {
    {1024, 768, "1366/"},  {1280, 720, "1366/"},  {1366, 768, "1366/"},
    {1400, 1050, "1920/"}, {1920, 1080, "1920/"}, {1920, 1200, "1920/"},
};

const std::string kUtilities = "menu/utilities/";

class CLayoutCheck {
public:
    explicit CLayoutCheck(const DisplayCase& display) : display_(display) {}

    void check(const Frame& frame) {
        SCOPED_TRACE(frame.what);
        std::string report;
        const Rect left = shown(frame.left);
        const Rect right = shown(frame.right);
        // The halves meet: one panel, split.
        EXPECT_NEAR(left.right, right.left, 3.0f / display_.width);
        const Rect panel{left.left, std::max(left.top, right.top), right.right,
                         std::min(left.bottom, right.bottom)};
        const Rect screen{0.0f, 0.0f, 1.0f, 1.0f};
        EXPECT_TRUE(left.inside(screen)) << "the left half leaves the screen";
        EXPECT_TRUE(right.inside(screen)) << "the right half leaves the screen";
        // A few pixels of air between pictures, and inside the panel's rim.
        const float gapX = 4.0f / display_.width;
        const float gapY = 4.0f / display_.height;
        const Rect inner{panel.left + gapX, panel.top + gapY, panel.right - gapX,
                         panel.bottom - gapY};
        std::vector<Rect> rects;
        for (const Sprite& s : frame.sprites) {
            rects.push_back(shown(s));
            report += s.what + " " + describe(rects.back(), display_.width, display_.height) + "\n";
            EXPECT_TRUE(rects.back().inside(inner))
                << s.what << " " << describe(rects.back(), display_.width, display_.height)
                << " is not on the panel " << describe(panel, display_.width, display_.height);
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(rects[i].near(rects[j], gapX, gapY))
                    << frame.sprites[i].what << " "
                    << describe(rects[i], display_.width, display_.height) << " runs into "
                    << frame.sprites[j].what << " "
                    << describe(rects[j], display_.width, display_.height);
            }
        }
        if (::testing::Test::HasFailure()) {
            std::printf("%dx%d %s\n%s", display_.width, display_.height, frame.what.c_str(),
                        report.c_str());
        }
    }

private:
    Rect shown(const Sprite& s) {
        if (s.texture == nullptr) {
            ADD_FAILURE() << s.what << " has no texture";
            return {};
        }
        const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
        // A half's opaque part is the panel it shows.
        const Rect share = opaqueShare(base + display_.folder + s.file);
        EXPECT_FALSE(share.empty()) << s.what << " shows nothing";
        const TTextureSize size = getTextureSize(s.texture, display_.width, display_.height);
        const float x = s.centred ? s.at.x - 0.5f * size.w : s.at.x;
        const float y = s.centred ? s.at.y - 0.5f * size.h : s.at.y;
        return {x + share.left * size.w, y + share.top * size.h, x + share.right * size.w,
                y + share.bottom * size.h};
    }

    DisplayCase display_;
};

// The check run on the page as each display of the list lays it out.
template <typename Page, typename CheckPage>
void onEveryDisplay(CheckPage&& checkPage) {
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        Page page;
        page.init(f.context);
        CLayoutCheck check(display);
        checkPage(page, check);
    }
}

// A frame of the page with its two halves ("<stem>_001.dds" and "_002.dds")
// and no sprites yet.
template <typename Page>
Frame onHalves(std::string what, const Page& page, const std::string& stem) {
    return {std::move(what),
            {"left half", stem + "_001.dds", page.backgroundLeft, page.leftPos, true},
            {"right half", stem + "_002.dds", page.backgroundRight, page.rightPos, true},
            {}};
}

}  // namespace

TEST(MenuLayoutTest, InstructionsPageKeepsEveryPictureOnThePanelAndClearOfTheOthers) {
    const std::string inst = "menu/instructionsmenu/";
    onEveryDisplay<CMenuInstructions>([&](const CMenuInstructions& page, CLayoutCheck& check) {
        const char* maps[2] = {"instmenu_pcmap.dds", "instmenu_xboxmap.dds"};
        const char* charts[2] = {"instmenu_pccombos.dds", "instmenu_xboxcombos.dds"};
        const char* labels[2] = {"instmenu_controls_oppc.dds", "instmenu_controls_opxbox.dds"};
        // Each device page with each row selected: the selected row's label
        // indented, the marker beside it.
        for (int devicePage = 0; devicePage < 2; ++devicePage) {
            for (int row = 0; row < 2; ++row) {
                const float indent[2] = {row == 0 ? 0.0f : -page.rowIndent,
                                         row == 1 ? page.rowIndent : 0.0f};
                Frame frame = onHalves("device page " + std::to_string(devicePage) + ", row " +
                                           std::to_string(row) + " selected",
                                       page, inst + "instmenu_bg");
                frame.sprites = {
                    {"logo", inst + "instmenu_logo.dds", page.logo, page.logoPos, false},
                    {"heading", inst + "instmenu_howtoplay_txt.dds", page.heading,
                     page.headingPos, false},
                    {"device row", inst + "instmenu_controls_txt.dds", page.rowLabels[0],
                     {page.rowPos[0].x + indent[0], page.rowPos[0].y}, false},
                    {"exit row", inst + "instmenu_exit_txt.dds", page.rowLabels[1],
                     {page.rowPos[1].x + indent[1], page.rowPos[1].y}, false},
                    {"controls map", inst + maps[devicePage], page.maps[devicePage],
                     page.mapPos[devicePage], false},
                    {"combo chart", inst + charts[devicePage], page.charts[devicePage],
                     page.chartPos[devicePage], false},
                    {"device label", inst + labels[devicePage], page.deviceLabels[devicePage],
                     page.devicePos, false},
                    {"right arrow", kUtilities + "menu_cownavigate_right_001.dds",
                     page.arrowRight, page.arrowRightPos, false},
                    {"left arrow", kUtilities + "menu_cownavigate_left_001.dds", page.arrowLeft,
                     page.arrowLeftPos, false},
                    {"HUD heading", inst + "instmenu_gui_txt.dds", page.hudHeading,
                     page.hudHeadingPos, false},
                    {"HUD picture", inst + "instmenu_gui_elements.dds", page.hudPicture,
                     page.hudPicturePos, false},
                    {"marker", kUtilities + "menu_sword_001.dds", page.marker,
                     {page.markerPos.x, page.rowPos[row].y}, false},
                    {"confirm hint", kUtilities + "menu_confrim_txt.dds", page.confirmHint,
                     page.confirmPos, false},
                };
                check.check(frame);
            }
        }
    });
}

TEST(MenuLayoutTest, CreditsPageKeepsEveryPictureOnThePanelAndClearOfTheOthers) {
    const std::string inst = "menu/instructionsmenu/";
    const std::string cred = "menu/creditsmenu/";
    const struct {
        CMenuCreditos::Item item;
        const char* what;
        const char* file;
    } kItems[] = {
        {CMenuCreditos::kLogo, "logo", "credmenu_logo.dds"},
        {CMenuCreditos::kSchoolLogo, "school logo", "credmenu_qel.dds"},
        {CMenuCreditos::kProgrammersHeading, "programmers heading",
         "credmenu_programmers_txt.dds"},
        {CMenuCreditos::kProgrammersNames, "programmers", "credmenu_programmers.dds"},
        {CMenuCreditos::kArtHeading, "art heading", "credmenu_art_txt.dds"},
        {CMenuCreditos::kArtNames, "artists", "credmenu_art.dds"},
        {CMenuCreditos::kMusicHeading, "music heading", "credmenu_music_txt.dds"},
        {CMenuCreditos::kMusicNames, "musicians", "credmenu_music.dds"},
        {CMenuCreditos::kMediaHeading, "media heading", "credmenu_media_txt.dds"},
        {CMenuCreditos::kMediaNames, "media", "credmenu_media.dds"},
    };
    onEveryDisplay<CMenuCreditos>([&](const CMenuCreditos& page, CLayoutCheck& check) {
        Frame frame = onHalves("credits", page, inst + "instmenu_bg");
        for (const auto& item : kItems) {
            frame.sprites.push_back(
                {item.what, cred + item.file, page.items[item.item], page.itemPos[item.item], false});
        }
        frame.sprites.push_back({"confirm hint", kUtilities + "menu_confrim_txt.dds",
                                 page.items[CMenuCreditos::kConfirm],
                                 page.itemPos[CMenuCreditos::kConfirm], false});
        check.check(frame);
    });
}

TEST(MenuLayoutTest, OptionsPageKeepsEveryPictureOnThePanelAndClearOfTheOthers) {
    const std::string opt = "menu/optionsmenu/";
    const char* rowFiles[CMenuOpciones::kRowCount] = {
        "optionsmenu_tutorial_txt.dds", "optionsmenu_resolution_txt.dds",
        "optionsmenu_antialiasing_txt.dds", "optionsmenu_exit_txt.dds"};
    // The widest value of each row stands for all of them.
    const char* valueFiles[CMenuOpciones::kValueRows] = {
        "optionsmenu_tut_yes.dds", "optionsmenu_1920x1080.dds", "optionsmenu_antialiasing_none.dds"};
    onEveryDisplay<CMenuOpciones>([&](const CMenuOpciones& page, CLayoutCheck& check) {
        const TTexture* values[CMenuOpciones::kValueRows] = {
            page.tutorialLabels[0], page.resolutionLabels[5], page.antialiasLabels[0]};
        for (int selected = 0; selected < CMenuOpciones::kRowCount; ++selected) {
            Frame frame =
                onHalves("row " + std::to_string(selected) + " selected", page, opt + "optionsmenu_bg");
            // The logo alone is placed by its top-left corner.
            frame.sprites.push_back(
                {"logo", opt + "optionsmenu_logo.dds", page.logo, page.logoPos, false});
            frame.sprites.push_back({"marker", kUtilities + "menu_sword_001.dds", page.marker,
                                     {page.markerPos.x, page.rowPos[selected].y}, true});
            frame.sprites.push_back({"confirm hint", kUtilities + "menu_confrim_txt.dds",
                                     page.confirmHint, page.confirmPos, true});
            for (int row = 0; row < CMenuOpciones::kRowCount; ++row) {
                const std::string name = "row " + std::to_string(row);
                const float indent = row == selected ? page.rowIndent : 0.0f;
                frame.sprites.push_back({name + " label", opt + rowFiles[row], page.rowLabels[row],
                                         {page.rowPos[row].x + indent, page.rowPos[row].y}, true});
                if (row < CMenuOpciones::kValueRows) {
                    frame.sprites.push_back(
                        {name + " value", opt + valueFiles[row], values[row], page.valuePos[row], true});
                    frame.sprites.push_back({name + " right arrow",
                                             kUtilities + "menu_cownavigate_right_001.dds",
                                             page.arrowRight, page.arrowRightPos[row], true});
                    frame.sprites.push_back({name + " left arrow",
                                             kUtilities + "menu_cownavigate_left_001.dds",
                                             page.arrowLeft, page.arrowLeftPos[row], true});
                }
            }
            check.check(frame);
        }
    });
}

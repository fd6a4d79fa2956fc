#include "frontend/Creditos.h"
#include "frontend/GuiGameover.h"
#include "frontend/MenuInstructions.h"
#include "frontend/MenuMain.h"
#include "frontend/MenuOpciones.h"
#include "frontend/MenuPause.h"
#include "frontend/MenuYesNo.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"
#include "world/CartelManager.h"
#include "characters/XMLCombosParser.h"
#include "tools/datagen/Font.h"
#include "tools/datagen/HelpTexts.h"
#include "world/XMLCarteles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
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

using art_pixels::Rect;

std::string describe(const Rect& r, int width, int height) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.left * width, r.top * height,
                  r.right * width, r.bottom * height);
    return text;
}

using art_pixels::Rgba;

// The part of the texture file that is not clear, as shares of its sides.
Rect opaqueShare(const std::string& path) {
    static std::map<std::string, Rect> cache;
    const auto known = cache.find(path);
    if (known != cache.end()) {
        return known->second;
    }
    const Rgba image = art_pixels::loadPath(path);
    const std::vector<std::uint8_t>& rgba = image.bytes;
    struct {
        int width;
        int height;
    } const level{image.width, image.height};
    if (rgba.empty()) {
        return {};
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

// The picture's pieces one above the other (clear rows between them), each
// its opaque part, as shares of the texture's sides: a picture of two boxes,
// one under the other and set apart across, shows two pieces, not the
// rectangle around both.
std::vector<Rect> opaqueBands(const std::string& path) {
    static std::map<std::string, std::vector<Rect>> cache;
    const auto known = cache.find(path);
    if (known != cache.end()) {
        return known->second;
    }
    const Rgba image = art_pixels::loadPath(path);
    std::vector<Rect> bands;
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    int x0 = image.width, x1 = -1, y0 = -1, clearRows = 0;
    const auto close = [&](int yEnd) {
        if (y0 >= 0) {
            bands.push_back({x0 / w, y0 / h, (x1 + 1) / w, yEnd / h});
        }
        x0 = image.width;
        x1 = -1;
        y0 = -1;
    };
    for (int y = 0; y < image.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y)[3] > 16) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first < 0) {
            // Three clear rows part two pieces.
            if (++clearRows == 3) {
                close(y - 2);
            }
            continue;
        }
        clearRows = 0;
        y0 = y0 < 0 ? y : y0;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
    }
    if (y0 >= 0) {
        int end = image.height;
        while (end > y0 && clearRows > 0) {
            --end;
            --clearRows;
        }
        close(end);
    }
    cache[path] = bands;
    return bands;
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

using DisplayCase = TScreenCase;

// Every size the settings accept.
const std::vector<DisplayCase> kDisplays = everySettingsSize();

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
        // A few pixels of air between pictures, and inside the panel's rim
        // (4 pixels, 5.6 in the high class) a margin: nothing touches it.
        const float gapX = 4.0f / display_.width;
        const float gapY = 4.0f / display_.height;
        const float rim = std::string(display_.folder) == "1920/" ? 5.6f : 4.0f;
        const float marginX = (rim + 3.0f) / display_.width;
        const float marginY = (rim + 3.0f) / display_.height;
        const Rect inner{panel.left + marginX, panel.top + marginY, panel.right - marginX,
                         panel.bottom - marginY};
        std::vector<Rect> rects;
        std::vector<std::vector<Rect>> pieces;
        for (const Sprite& s : frame.sprites) {
            rects.push_back(shown(s));
            pieces.push_back(shownPieces(s));
            report += s.what + " " + describe(rects.back(), display_.width, display_.height) + "\n";
            EXPECT_TRUE(rects.back().inside(inner))
                << s.what << " " << describe(rects.back(), display_.width, display_.height)
                << " is not on the panel " << describe(panel, display_.width, display_.height);
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                for (const Rect& a : pieces[i]) {
                    for (const Rect& b : pieces[j]) {
                        EXPECT_FALSE(a.near(b, gapX, gapY))
                            << frame.sprites[i].what << " "
                            << describe(a, display_.width, display_.height) << " runs into "
                            << frame.sprites[j].what << " "
                            << describe(b, display_.width, display_.height);
                    }
                }
            }
        }
        if (::testing::Test::HasFailure()) {
            std::printf("%dx%d %s\n%s", display_.width, display_.height, frame.what.c_str(),
                        report.c_str());
        }
    }

    // Where a sprite's opaque part stands on the screen, in screen shares.
    Rect placed(const Sprite& s) { return shown(s); }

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

    // The same, piece by piece (opaqueBands).
    std::vector<Rect> shownPieces(const Sprite& s) {
        std::vector<Rect> out;
        if (s.texture == nullptr) {
            return out;
        }
        const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
        const TTextureSize size = getTextureSize(s.texture, display_.width, display_.height);
        const float x = s.centred ? s.at.x - 0.5f * size.w : s.at.x;
        const float y = s.centred ? s.at.y - 0.5f * size.h : s.at.y;
        for (const Rect& share : opaqueBands(base + display_.folder + s.file)) {
            out.push_back({x + share.left * size.w, y + share.top * size.h,
                           x + share.right * size.w, y + share.bottom * size.h});
        }
        return out;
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
        // The column fills the panel rather than hanging in its left part:
        // its last board keeps clear of the panel's foot by a share of the
        // panel's height, and its boards reach across most of its width.
        const Rect left = check.placed(frame.left);
        const Rect right = check.placed(frame.right);
        const Rect panel{left.left, std::max(left.top, right.top), right.right,
                         std::min(left.bottom, right.bottom)};
        float lowest = 0.0f;
        float reach = 0.0f;
        for (std::size_t i = 0; i < std::size(kItems); ++i) {
            const Rect at = check.placed(frame.sprites[i]);
            lowest = std::max(lowest, at.bottom);
            reach = std::max(reach, at.right);
        }
        const float height = panel.bottom - panel.top;
        const float width = panel.right - panel.left;
        EXPECT_GE((panel.bottom - lowest) / height, 0.06f)
            << "the last board stands on the panel's foot";
        EXPECT_GE((reach - panel.left) / width, 0.7f)
            << "the names keep to the left of the panel, its right stands empty";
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

namespace {

// The height of each line of letters in a picture, from the top of its
// tallest letter to the foot of its lowest, in the picture's pixels: what a
// reader calls the size of text. Letters are the bright, opaque fills the
// generator draws inside a dark outline (even where a small letter's
// strokes are half covered); a panel's rim or a banner's field
// is one shape across most of the picture and no letter, and a row of dots
// (the i's of a word without capitals) belongs to the line under it.
struct TextLine {
    int top;
    int height;
    int left = 0;
    int width = 0;
};

std::vector<TextLine> textLines(const Rgba& image) {
    const int w = image.width;
    const int h = image.height;
    std::vector<int> label(static_cast<std::size_t>(w) * h, -1);
    const auto ink = [&](int x, int y) {
        const std::uint8_t* p = &image.bytes[(static_cast<std::size_t>(y) * w + x) * 4];
        return p[3] > 128 && std::max({p[0], p[1], p[2]}) > 70;
    };
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> letters;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (label[static_cast<std::size_t>(y) * w + x] != -1 || !ink(x, y)) {
                continue;
            }
            Box box{x, y, x, y};
            int pixels = 0;
            stack.assign(1, {x, y});
            label[static_cast<std::size_t>(y) * w + x] = 0;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++pixels;
                box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px),
                       std::max(box.y1, py)};
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h &&
                        label[static_cast<std::size_t>(n[1]) * w + n[0]] == -1 && ink(n[0], n[1])) {
                        label[static_cast<std::size_t>(n[1]) * w + n[0]] = 0;
                        stack.push_back({n[0], n[1]});
                    }
                }
            }
            const int bw = box.x1 - box.x0 + 1;
            const int bh = box.y1 - box.y0 + 1;
            // A rim is a thin ring around a wide box: few pixels for its size.
            const bool rim = bw > 30 && bh > 30 && pixels * 5 < bw * bh;
            if (pixels >= 3 && !rim && bw < 0.6f * w && bh < 0.9f * h) {
                letters.push_back(box);
            }
        }
    }
    // Letters whose heights overlap stand on one line.
    std::sort(letters.begin(), letters.end(),
              [](const Box& a, const Box& b) { return a.y0 < b.y0; });
    std::vector<Box> lines;
    for (const Box& l : letters) {
        const int centre = (l.y0 + l.y1) / 2;
        Box* line = nullptr;
        for (Box& candidate : lines) {
            const int lineCentre = (candidate.y0 + candidate.y1) / 2;
            if ((centre >= candidate.y0 && centre <= candidate.y1) ||
                (lineCentre >= l.y0 && lineCentre <= l.y1)) {
                line = &candidate;
                break;
            }
        }
        if (line == nullptr) {
            lines.push_back(l);
        } else {
            *line = {std::min(line->x0, l.x0), std::min(line->y0, l.y0), std::max(line->x1, l.x1),
                     std::max(line->y1, l.y1)};
        }
    }
    // A row of dots over letters (the i's of a word without capitals) is
    // part of the line it stands on.
    std::sort(lines.begin(), lines.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; });
    std::vector<Box> merged;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Box line = lines[i];
        const int lh = line.y1 - line.y0 + 1;
        if (i + 1 < lines.size()) {
            const Box& below = lines[i + 1];
            const int belowHeight = below.y1 - below.y0 + 1;
            if (2 * lh < belowHeight && 4 * (below.y0 - line.y1) < belowHeight) {
                lines[i + 1] = {std::min(line.x0, below.x0), line.y0, std::max(line.x1, below.x1),
                                below.y1};
                continue;
            }
        }
        merged.push_back(line);
    }
    std::vector<TextLine> found;
    for (const Box& line : merged) {
        const int lw = line.x1 - line.x0 + 1;
        const int lh = line.y1 - line.y0 + 1;
        if (lw >= lh && lh >= 4) {
            found.push_back({line.y0, lh, line.x0, lw});
        }
    }
    return found;
}

struct TextFolder {
    std::string folder;  // under data/textures/
    int smallest;        // pixels a line's letters take at least
};

// Pictures that hold no words: the generator's panels, marks, photos, the
// HUD's gauges and frames, masks, and the lit overlays (a halo, not text).
bool holdsNoWords(const std::string& file) {
    for (const char* part : {"_002.dds", "menu_sword", "menu_cownavigate", "mask", "feng_check",
                             "feng_dead", "photo", "clementine", "_bg"}) {
        if (file.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Every word the front end shows, on its pages, its dialogs, its signs and
// the HUD, is drawn 1:1 on the screen of its display class (the signs at
// every size): each line of letters is at least 12 pixels tall on a low-class
// screen such as 1024x768, and no smaller in the high class.
TEST(MenuLayoutTest, EveryLineOfTextIsTallEnoughToRead) {
    namespace fs = std::filesystem;
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const TextFolder kFolders[] = {
        {"1366/menu", 12},     {"1366/creditos", 12}, {"1366/carteles", 12},
        {"1366/gui/gun", 12},  {"1920/menu", 12},     {"1920/creditos", 12},
        {"1920/carteles", 12}, {"1920/gui/gun", 12},  {"carteles", 12},
    };
    int measured = 0;
    for (const TextFolder& folder : kFolders) {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(base + folder.folder)) {
            const std::string file = entry.path().string();
            if (entry.is_regular_file() && entry.path().extension() == ".dds" &&
                !holdsNoWords(entry.path().filename().string()) &&
                (folder.folder.find("gui/gun") == std::string::npos ||
                 file.find("bullet") != std::string::npos)) {
                files.push_back(file);
            }
        }
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            const std::vector<TextLine> lines = textLines(art_pixels::loadPath(file));
            EXPECT_FALSE(lines.empty()) << file.substr(base.size()) << ": no legible text found";
            measured += lines.empty() ? 0 : 1;
            for (const TextLine& line : lines) {
                EXPECT_GE(line.height, folder.smallest)
                    << file.substr(base.size()) << ": a line of text " << line.height
                    << " pixels tall at row " << line.top;
            }
        }
    }
    EXPECT_GT(measured, 60) << "the text was not found";
}

namespace {

// Where a sprite's picture (its texture's opaque part) lands, in pixels.
Rect shownPixels(const DisplayCase& display, const TTexture* texture, const std::string& file,
                 const TScreenPos& at, bool centred) {
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const Rect share = opaqueShare(base + display.folder + file);
    const TTextureSize size = getTextureSize(texture, display.width, display.height);
    const float w = size.w * display.width;
    const float h = size.h * display.height;
    const float x = at.x * display.width - (centred ? 0.5f * w : 0.0f);
    const float y = at.y * display.height - (centred ? 0.5f * h : 0.0f);
    return Rect{x + share.left * w, y + share.top * h, x + share.right * w, y + share.bottom * h};
}

std::string pixels(const Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.left, r.top, r.right, r.bottom);
    return text;
}

// A dialog's pieces, each centred on its position, as drawn.
struct DialogRects {
    Rect background, question, confirm, yes, no;
    // The background less its rim: where the pieces must stand.
    Rect panel() const {
        return {background.left + 4.0f, background.top + 4.0f, background.right - 4.0f,
                background.bottom - 4.0f};
    }
};

DialogRects dialogRects(const DisplayCase& display, const CMenuYesNo& dialog,
                        const std::string& backgroundFile, const std::string& questionFile) {
    const std::string restart = "menu/restart/";
    return {
        shownPixels(display, dialog.tex.background, backgroundFile, dialog.backgroundPos, true),
        shownPixels(display, dialog.tex.question, questionFile, dialog.questionPos, true),
        shownPixels(display, dialog.tex.confirm, kUtilities + "menu_confrim_txt.dds",
                    dialog.confirmPos, true),
        shownPixels(display, dialog.tex.yes, restart + "restart_yes_001.dds", dialog.yesPos, true),
        shownPixels(display, dialog.tex.no, restart + "restart_no_001.dds", dialog.noPos, true)};
}

}  // namespace

// The game-over title is two pictures side by side: as drawn they read
// "GAME OVER", one line with a word's space between the words.
TEST(MenuLayoutTest, GameOverTitleReadsAsTwoWords) {
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CGuiGameover screen;
        screen.init(f.context);
        const Rect game =
            shownPixels(display, screen.game, "menu/otros/game.dds", screen.gamePos, true);
        const Rect over =
            shownPixels(display, screen.over, "menu/otros/over.dds", screen.overPos, true);
        ASSERT_FALSE(game.empty());
        ASSERT_FALSE(over.empty());
        EXPECT_NEAR(game.top, over.top, 3.0f) << "the words are not on one line";
        const float height = game.bottom - game.top;
        EXPECT_GE(over.left - game.right, 0.2f * height)
            << "GAME " << pixels(game) << ", OVER " << pixels(over);
    }
}

// The restart notice over the options page: its question, items and hint on
// its panel, the hint clear of NO, and the panel clear of the values the
// notice asks about (the widest of each row). The exit dialog shares its art
// and layout.
TEST(MenuLayoutTest, RestartNoticeKeepsItsItemsApartAndTheOptionValuesInSight) {
    const std::string opt = "menu/optionsmenu/";
    const char* valueFiles[CMenuOpciones::kValueRows] = {"optionsmenu_tut_yes.dds",
                                                         "optionsmenu_1920x1080.dds",
                                                         "optionsmenu_antialiasing_none.dds"};
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuOpciones page;
        page.init(f.context);
        const DialogRects d = dialogRects(display, page.restart, "menu/restart/restart_bg.dds",
                                          "menu/restart/restart_txt.dds");
        const Rect panel = d.panel();
        const struct {
            const char* what;
            Rect rect;
        } items[] = {{"question", d.question}, {"hint", d.confirm}, {"yes", d.yes}, {"no", d.no}};
        for (const auto& item : items) {
            EXPECT_TRUE(item.rect.inside(panel)) << item.what << " " << pixels(item.rect)
                                                 << " is not on the panel " << pixels(panel);
        }
        EXPECT_FALSE(d.confirm.near(d.no, 4.0f, 4.0f))
            << "the hint " << pixels(d.confirm) << " is squeezed under NO " << pixels(d.no);
        const TTexture* values[CMenuOpciones::kValueRows] = {
            page.tutorialLabels[0], page.resolutionLabels[5], page.antialiasLabels[0]};
        for (int row = 0; row < CMenuOpciones::kValueRows; ++row) {
            const Rect value =
                shownPixels(display, values[row], opt + valueFiles[row], page.valuePos[row], true);
            EXPECT_FALSE(d.background.near(value, 0.0f, 0.0f))
                << "the notice " << pixels(d.background) << " covers the value of row " << row
                << " " << pixels(value);
        }
    }
}

// The pause menu stands over the hero in play. Its layout hangs the answers
// below the foot of its background, so the panel is two pieces of art: the
// background with the title, and under it the question's, which carries the
// rest of the panel. As drawn they make one panel, as wide above as below,
// that holds the question and both answers, not a box with plates hanging
// over the scene.
TEST(MenuLayoutTest, PausePanelHoldsItsQuestionAndBothAnswers) {
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuPause pause;
        pause.init(f.context);
        const DialogRects d =
            dialogRects(display, pause, "menu/otros/pause.dds", "menu/otros/continue_txt.dds");
        const Rect& upper = d.background;
        const Rect& lower = d.question;
        EXPECT_LE(lower.top, upper.bottom + 1.0f)
            << "a gap between the panel's pieces " << pixels(upper) << " " << pixels(lower);
        EXPECT_GT(lower.top, upper.top) << "the question's piece covers the title";
        EXPECT_NEAR(lower.left, upper.left, 2.0f) << "the pieces are not one panel";
        EXPECT_NEAR(lower.right, upper.right, 2.0f) << "the pieces are not one panel";
        const Rect panel{upper.left + 4.0f, upper.top + 4.0f, upper.right - 4.0f,
                         std::max(upper.bottom, lower.bottom) - 4.0f};
        EXPECT_TRUE(d.yes.inside(panel)) << "YES " << pixels(d.yes) << " on " << pixels(panel);
        EXPECT_TRUE(d.no.inside(panel)) << "NO " << pixels(d.no) << " on " << pixels(panel);
    }
}

// The pause menu opens over whatever sign of play is up (a tutorial panel
// low in the middle, the boss's title, the victory): its confirm hint, which
// stands apart from its panel, lies on none of them at any display size.
TEST(MenuLayoutTest, PauseHintLiesOnNoSignBeneathIt) {
    XMLCarteles loader;
    ASSERT_TRUE(loader.parseFile(std::string(DROVANTA_SOURCE_DIR) + "/data/xml/carteles.xml"));
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuPause pause;
        pause.init(f.context);
        const DialogRects d =
            dialogRects(display, pause, "menu/otros/pause.dds", "menu/otros/continue_txt.dds");
        int signs = 0;
        for (const TCartelDef& def : loader.getCarteles()) {
            const TCartel sign = buildCartel(def, &f.textures, display.width, display.height);
            for (std::size_t i = 0; i < sign.images.size(); ++i) {
                const TCartelImagen& image = sign.images[i];
                if (image.texture == nullptr) {
                    continue;
                }
                // Signs' pictures are shared by every display class.
                const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
                const std::string& name = def.images[i].texture;
                const std::string file = std::filesystem::exists(base + display.folder + name)
                                             ? base + display.folder + name
                                             : base + name;
                const Rect share = opaqueShare(file);
                const float w = image.width * display.width;
                const float h = image.height * display.height;
                const float x = image.x * display.width - (image.centred ? 0.5f * w : 0.0f);
                const float y = image.y * display.height - (image.centred ? 0.5f * h : 0.0f);
                const Rect shown{x + share.left * w, y + share.top * h, x + share.right * w,
                                 y + share.bottom * h};
                ++signs;
                EXPECT_FALSE(d.confirm.near(shown, 0.0f, 0.0f))
                    << "the hint " << pixels(d.confirm) << " lies on the sign " << def.name << " "
                    << pixels(shown);
            }
        }
        EXPECT_GE(signs, 8) << "the signs were not found";
    }
}

// One texture serves both: the main menu draws the whole title from the
// top-left corner it puts off the screen, clear of the menu scene's beam on
// the right, and the new-game screen centres the title on the screen.
TEST(MenuLayoutTest, TitleIsWholeOnTheMainMenuAndCentredOnTheNewGameScreen) {
    const std::string file = "menu/mainmenu/mainmenu_logo.dds";
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuMain menu;
        menu.init(f.context);
        const float w = static_cast<float>(display.width);
        const float h = static_cast<float>(display.height);
        const Rect onMenu = shownPixels(display, menu.logo, file, menu.logoPos, false);
        ASSERT_FALSE(onMenu.empty()) << "no title in the logo";
        EXPECT_TRUE(onMenu.inside(Rect{0.0f, 0.0f, w, h})) << pixels(onMenu);
        EXPECT_LE(onMenu.right, 0.5f * w) << "in the scene's beam: " << pixels(onMenu);

        CMenuNewgame opening;
        opening.init(f.context);
        const Rect centred = shownPixels(display, opening.logo, file, {0.5f, 0.5f}, true);
        const TTextureSize size = getTextureSize(opening.logo, display.width, display.height);
        EXPECT_NEAR(0.5f * (centred.left + centred.right), 0.5f * w, 0.02f * size.w * w)
            << pixels(centred);
        EXPECT_NEAR(0.5f * (centred.top + centred.bottom), 0.5f * h, 0.02f * size.h * h)
            << pixels(centred);
    }
}

namespace {

// Every size the options page offers, the two display classes' art.
const std::vector<DisplayCase> kEverySize = everySettingsSize();

struct ShownLine {
    std::string what;
    Rect rect;  // its letters, in screen pixels
};

}  // namespace

// The end credits are the last thing a player sees: on every page, at every
// size, each line of letters stands clear of every other line and of every
// picture shown with it (each frame of the cow's animation in turn), all on
// the screen. The positions are the credits' own layout on the generated
// art, the lines and pictures what that art shows.
TEST(MenuLayoutTest, EndCreditsLinesStandClearOfEachOtherAndOfThePictures) {
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const struct {
        int page;
        std::vector<int> lines;
        std::vector<int> pictures;
    } kPages[] = {
        {0, {0, 1, 2}, {}},
        {1, {12, 3, 4, 5, 6, 7, 8, 9, 10}, {11}},
        {2, {13, 14, 15, 16, 17, 18, 19}, {20, 21}},
        {3, {22}, {CCreditos::kAnimImage}},
        {4, {24, 26}, {25}},
    };
    const auto centred = [](int image) { return image <= 2 || image >= 22; };
    for (const DisplayCase& display : kEverySize) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CCreditos credits;
        credits.init(f.context);
        const Rect screen{0.0f, 0.0f, static_cast<float>(display.width),
                          static_cast<float>(display.height)};
        for (const auto& page : kPages) {
            SCOPED_TRACE("page " + std::to_string(page.page));
            std::vector<ShownLine> lines;
            for (int image : page.lines) {
                const std::string file = std::string("creditos/") + CCreditos::imageFile(image);
                const CImageElement& e = credits.images[static_cast<std::size_t>(image)];
                ASSERT_NE(e.texture, nullptr) << file;
                const Rgba art = art_pixels::loadPath(base + display.folder + file);
                const std::vector<TextLine> found = textLines(art);
                EXPECT_FALSE(found.empty()) << file << ": no line of text found";
                const TTextureSize size =
                    getTextureSize(e.texture, display.width, display.height);
                const float w = size.w * display.width;
                const float h = size.h * display.height;
                const float x = e.x * display.width - (centred(image) ? 0.5f * w : 0.0f);
                const float y = e.y * display.height - (centred(image) ? 0.5f * h : 0.0f);
                const float sx = w / static_cast<float>(std::max(1, art.width));
                const float sy = h / static_cast<float>(std::max(1, art.height));
                for (const TextLine& l : found) {
                    lines.push_back({file, Rect{x + sx * l.left, y + sy * l.top,
                                                x + sx * (l.left + l.width),
                                                y + sy * (l.top + l.height)}});
                }
            }
            for (const ShownLine& l : lines) {
                EXPECT_TRUE(l.rect.inside(screen)) << l.what << " " << pixels(l.rect);
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                for (std::size_t j = i + 1; j < lines.size(); ++j) {
                    // Room for both lines' outlines and some air.
                    EXPECT_FALSE(lines[i].rect.near(lines[j].rect, 6.0f, 6.0f))
                        << lines[i].what << " " << pixels(lines[i].rect) << " runs into "
                        << lines[j].what << " " << pixels(lines[j].rect);
                }
            }
            for (int image : page.pictures) {
                const CImageElement& e = credits.images[static_cast<std::size_t>(image)];
                std::vector<std::pair<std::string, const TTexture*>> frames;
                if (image == CCreditos::kAnimImage) {
                    for (int i = 0; i < CCreditos::kAnimFrames; ++i) {
                        char name[64];
                        std::snprintf(name, sizeof name, "creditos/endtitle4_clementine_%03d.dds",
                                      i + 1);
                        frames.emplace_back(name, credits.animFrames[static_cast<std::size_t>(i)]);
                    }
                } else {
                    frames.emplace_back(std::string("creditos/") + CCreditos::imageFile(image),
                                        e.texture);
                }
                for (const auto& [file, texture] : frames) {
                    ASSERT_NE(texture, nullptr) << file;
                    const Rect shown =
                        shownPixels(display, texture, file, {e.x, e.y}, centred(image));
                    ASSERT_FALSE(shown.empty()) << file << " shows nothing";
                    EXPECT_TRUE(shown.inside(screen)) << file << " " << pixels(shown);
                    for (const ShownLine& l : lines) {
                        EXPECT_FALSE(shown.near(l.rect, 4.0f, 4.0f))
                            << file << " " << pixels(shown) << " lies over " << l.what << " "
                            << pixels(l.rect);
                    }
                }
            }
        }
    }
}

// The menu's credits page shows each section's names on a board of its own:
// every line of them stands inside the board's rim with the board's ground
// round it (room for the letters' outline and some air), in both display
// classes.
TEST(MenuLayoutTest, CreditsPageNamesSitOnTheirBoards) {
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const struct {
        const char* folder;
        int rim;  // the board's rim, in pixels
    } kClasses[] = {{"1366/", 4}, {"1920/", 6}};
    for (const auto& display : kClasses) {
        for (const char* file : {"credmenu_programmers.dds", "credmenu_art.dds",
                                 "credmenu_music.dds", "credmenu_media.dds"}) {
            const std::string path = std::string(display.folder) + "menu/creditsmenu/" + file;
            SCOPED_TRACE(path);
            const Rgba art = art_pixels::loadPath(base + path);
            const Rect board = opaqueShare(base + path);
            ASSERT_FALSE(board.empty()) << "no board";
            const float w = static_cast<float>(art.width);
            const float h = static_cast<float>(art.height);
            const float clear = display.rim + 4.0f;
            const Rect inner{board.left * w + clear, board.top * h + clear,
                             board.right * w - clear, board.bottom * h - clear};
            const std::vector<TextLine> lines = textLines(art);
            ASSERT_FALSE(lines.empty()) << "no names";
            for (const TextLine& l : lines) {
                const Rect line{static_cast<float>(l.left), static_cast<float>(l.top),
                                static_cast<float>(l.left + l.width),
                                static_cast<float>(l.top + l.height)};
                EXPECT_TRUE(line.inside(inner))
                    << "a line " << pixels(line) << " crosses the rim of its board "
                    << pixels(inner);
            }
        }
    }
}

namespace {

// A point inside a rectangle whose corners are rounded by the radius.
bool insideRounded(float x, float y, const Rect& r, float radius) {
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) {
        return false;
    }
    const float cx = std::clamp(x, r.left + radius, r.right - radius);
    const float cy = std::clamp(y, r.top + radius, r.bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

}  // namespace

// The instructions page at every size: each of its texts, the confirm hint
// too, is at least as tall, for the screen's height, as at 1024x768, and the
// lines of the controls map, the combo chart (with the revolver's box under
// it) and the HUD picture stand on their boxes' ground, clear of the rim and
// of its rounded corners.
TEST(MenuLayoutTest, InstructionsPageTextKeepsItsSizeInsideItsBoxes) {
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const std::string inst = "menu/instructionsmenu/";
    const struct {
        const char* what;
        const char* file;
        bool boxed;
    } kTexts[] = {
        {"logo", "instmenu_logo.dds", false},
        {"heading", "instmenu_howtoplay_txt.dds", false},
        {"device row", "instmenu_controls_txt.dds", false},
        {"exit row", "instmenu_exit_txt.dds", false},
        {"keyboard label", "instmenu_controls_oppc.dds", false},
        {"pad label", "instmenu_controls_opxbox.dds", false},
        {"keyboard map", "instmenu_pcmap.dds", true},
        {"pad map", "instmenu_xboxmap.dds", true},
        {"keyboard chart", "instmenu_pccombos.dds", true},
        {"pad chart", "instmenu_xboxcombos.dds", true},
        {"HUD heading", "instmenu_gui_txt.dds", false},
        {"HUD picture", "instmenu_gui_elements.dds", true},
        // Shared with the other pages, from their folder.
        {"confirm hint", "../utilities/menu_confrim_txt.dds", false},
    };
    // The letters' height as a share of the screen's, at 1024x768.
    std::map<std::string, float> reference;
    for (const DisplayCase& display : kEverySize) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuInstructions page;
        page.init(f.context);
        const bool high = std::string(display.folder) == "1920/";
        const float scale = high ? 1.4f : 1.0f;
        const std::map<std::string, const TTexture*> textures = {
            {"instmenu_logo.dds", page.logo},
            {"instmenu_howtoplay_txt.dds", page.heading},
            {"instmenu_controls_txt.dds", page.rowLabels[0]},
            {"instmenu_exit_txt.dds", page.rowLabels[1]},
            {"instmenu_controls_oppc.dds", page.deviceLabels[0]},
            {"instmenu_controls_opxbox.dds", page.deviceLabels[1]},
            {"instmenu_pcmap.dds", page.maps[0]},
            {"instmenu_xboxmap.dds", page.maps[1]},
            {"instmenu_pccombos.dds", page.charts[0]},
            {"instmenu_xboxcombos.dds", page.charts[1]},
            {"instmenu_gui_txt.dds", page.hudHeading},
            {"instmenu_gui_elements.dds", page.hudPicture},
            {"../utilities/menu_confrim_txt.dds", page.confirmHint},
        };
        for (const auto& t : kTexts) {
            SCOPED_TRACE(t.what);
            const std::string path = base + display.folder + inst + t.file;
            const Rgba art = art_pixels::loadPath(path);
            // The letters' fill alone: the soft edge where a letter meets its
            // dark outline falls differently on the compressed art's 4x4
            // blocks from one picture to the next, by up to a few pixels, so
            // it is left out on both sides of the comparison.
            // A box's letters stand on its ground: the pieces of its gold rim
            // (the compressed art may break the ring) are no letters.
            Rgba letters = art;
            for (std::size_t i = 0; i + 3 < letters.bytes.size(); i += 4) {
                if (std::max({letters.bytes[i], letters.bytes[i + 1], letters.bytes[i + 2]}) <=
                    150) {
                    letters.bytes[i + 3] = 0;
                }
            }
            if (t.boxed) {
                const float k = high ? 1.4f : 1.0f;
                const float rimWidth = 4.0f * k + 2.0f;
                const std::vector<Rect> grounds = opaqueBands(path);
                for (int y = 0; y < letters.height; ++y) {
                    for (int x = 0; x < letters.width; ++x) {
                        bool onGround = false;
                        for (const Rect& b : grounds) {
                            const Rect ground{b.left * art.width + rimWidth,
                                              b.top * art.height + rimWidth,
                                              b.right * art.width - rimWidth,
                                              b.bottom * art.height - rimWidth};
                            onGround = onGround || insideRounded(static_cast<float>(x),
                                                                 static_cast<float>(y), ground,
                                                                 14.0f * k);
                        }
                        if (!onGround) {
                            letters.bytes[(static_cast<std::size_t>(y) * letters.width + x) * 4 +
                                          3] = 0;
                        }
                    }
                }
            }
            const std::vector<TextLine> lines = textLines(letters);
            ASSERT_FALSE(lines.empty()) << "no text found";
            // Screen pixels per texture pixel, as the page draws it.
            const TTextureSize size =
                getTextureSize(textures.at(t.file), display.width, display.height);
            const float sy = size.h * display.height / static_cast<float>(art.height);
            // The tallest line, from its highest ascender to its lowest
            // descender, stands for the picture's letter size.
            int tallest = 0;
            for (const TextLine& l : lines) {
                tallest = std::max(tallest, l.height);
            }
            const float share = tallest * sy / display.height;
            if (display.width == 1024 && display.height == 768) {
                reference[t.what] = share;
            } else {
                // Half a pixel for the letters' rounding.
                EXPECT_GE(share * display.height, reference[t.what] * display.height - 0.5f)
                    << "its letters are " << tallest * sy << " pixels tall, "
                    << reference[t.what] * 768.0f << " at 1024x768";
            }
            if (!t.boxed) {
                continue;
            }
            // Each box is an opaque piece of the picture (the combo chart has
            // the revolver's box under it); its ground lies inside the rim,
            // its corners rounded.
            const std::vector<Rect> boxes = opaqueBands(path);
            const float w = static_cast<float>(art.width);
            const float h = static_cast<float>(art.height);
            for (const Rect& share01 : boxes) {
                // The whole box, its rim on every side, within its picture.
                EXPECT_TRUE(share01.left * w >= 1.0f && share01.top * h >= 1.0f &&
                            share01.right * w <= w - 1.0f && share01.bottom * h <= h - 1.0f)
                    << "the box is cut by its picture's edge";
            }
            const float rim = 4.0f * scale + 2.0f;
            const float radius = 14.0f * scale;
            for (const TextLine& l : lines) {
                const float middle = (l.top + 0.5f * l.height) / h;
                Rect share01 = boxes.empty() ? Rect{} : boxes.front();
                for (const Rect& box : boxes) {
                    share01 = middle >= box.top && middle <= box.bottom ? box : share01;
                }
                const Rect ground{share01.left * w + rim, share01.top * h + rim,
                                  share01.right * w - rim, share01.bottom * h - rim};
                const float x0 = static_cast<float>(l.left);
                const float y0 = static_cast<float>(l.top);
                const float x1 = static_cast<float>(l.left + l.width);
                const float y1 = static_cast<float>(l.top + l.height);
                const Rect line{x0, y0, x1, y1};
                EXPECT_TRUE(insideRounded(x0, y0, ground, radius) &&
                            insideRounded(x1, y0, ground, radius) &&
                            insideRounded(x0, y1, ground, radius) &&
                            insideRounded(x1, y1, ground, radius))
                    << "a line " << pixels(line) << " meets the rim of its box " << pixels(ground);
            }
        }
    }
}

// The instructions page fills its panel: from the title to the footer (the
// exit row and the confirm hint) the page's pictures span most of the
// panel's height, with no empty band above or below them.
TEST(MenuLayoutTest, InstructionsPageFillsItsPanel) {
    const std::string inst = "menu/instructionsmenu/";
    for (const DisplayCase& display : kEverySize) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuInstructions page;
        page.init(f.context);
        const Rect left = shownPixels(display, page.backgroundLeft, inst + "instmenu_bg_001.dds",
                                      page.leftPos, true);
        const Rect right = shownPixels(display, page.backgroundRight,
                                       inst + "instmenu_bg_002.dds", page.rightPos, true);
        const float panelTop = std::max(left.top, right.top);
        const float panelBottom = std::min(left.bottom, right.bottom);
        const struct {
            const TTexture* texture;
            std::string file;
            TScreenPos at;
        } kShown[] = {
            {page.logo, inst + "instmenu_logo.dds", page.logoPos},
            {page.heading, inst + "instmenu_howtoplay_txt.dds", page.headingPos},
            {page.rowLabels[0], inst + "instmenu_controls_txt.dds", page.rowPos[0]},
            {page.rowLabels[1], inst + "instmenu_exit_txt.dds", page.rowPos[1]},
            {page.maps[0], inst + "instmenu_pcmap.dds", page.mapPos[0]},
            {page.charts[0], inst + "instmenu_pccombos.dds", page.chartPos[0]},
            {page.hudHeading, inst + "instmenu_gui_txt.dds", page.hudHeadingPos},
            {page.hudPicture, inst + "instmenu_gui_elements.dds", page.hudPicturePos},
            {page.confirmHint, kUtilities + "menu_confrim_txt.dds", page.confirmPos},
        };
        float top = panelBottom;
        float bottom = panelTop;
        for (const auto& s : kShown) {
            const Rect r = shownPixels(display, s.texture, s.file, s.at, false);
            top = std::min(top, r.top);
            bottom = std::max(bottom, r.bottom);
        }
        EXPECT_GE(bottom - top, 0.85f * (panelBottom - panelTop))
            << "the page spans " << top << " to " << bottom << " of a panel from " << panelTop
            << " to " << panelBottom;
    }
}

namespace {

// Where a picture's letters (every line of them) land, in pixels.
Rect shownLetters(const DisplayCase& display, const TTexture* texture, const std::string& file,
                  const TScreenPos& at) {
    const Rgba art = art_pixels::loadPath(std::string(DROVANTA_SOURCE_DIR) + "/data/textures/" +
                              display.folder + file);
    const std::vector<TextLine> lines = textLines(art);
    if (lines.empty()) {
        ADD_FAILURE() << file << " shows no letters";
        return {};
    }
    Rect ink{static_cast<float>(art.width), static_cast<float>(art.height), 0.0f, 0.0f};
    for (const TextLine& l : lines) {
        ink = {std::min(ink.left, static_cast<float>(l.left)),
               std::min(ink.top, static_cast<float>(l.top)),
               std::max(ink.right, static_cast<float>(l.left + l.width)),
               std::max(ink.bottom, static_cast<float>(l.top + l.height))};
    }
    const TTextureSize size = getTextureSize(texture, display.width, display.height);
    const float sx = size.w * display.width / static_cast<float>(art.width);
    const float sy = size.h * display.height / static_cast<float>(art.height);
    const float x = at.x * display.width;
    const float y = at.y * display.height;
    return {x + ink.left * sx, y + ink.top * sy, x + ink.right * sx, y + ink.bottom * sy};
}

}  // namespace

// The instructions page's device row reads "<  KEYBOARD  >": the label's
// letters stand between its two arrows and level with them, and the confirm
// hint's letters sit at the panel's foot, as on the other pages, not adrift
// in the middle of the page.
TEST(MenuLayoutTest, InstructionsDeviceLabelStandsBetweenItsArrowsAndTheHintAtThePanelsFoot) {
    const std::string inst = "menu/instructionsmenu/";
    const char* labels[2] = {"instmenu_controls_oppc.dds", "instmenu_controls_opxbox.dds"};
    for (const DisplayCase& display : kEverySize) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        CMenuInstructions page;
        page.init(f.context);
        const Rect right = shownPixels(display, page.arrowRight,
                                       kUtilities + "menu_cownavigate_right_001.dds",
                                       page.arrowRightPos, false);
        const Rect left = shownPixels(display, page.arrowLeft,
                                      kUtilities + "menu_cownavigate_left_001.dds",
                                      page.arrowLeftPos, false);
        for (int devicePage = 0; devicePage < 2; ++devicePage) {
            SCOPED_TRACE(labels[devicePage]);
            const Rect label = shownLetters(display, page.deviceLabels[devicePage],
                                            inst + labels[devicePage], page.devicePos);
            const float letters = label.bottom - label.top;
            ASSERT_GT(letters, 0.0f);
            for (const Rect& arrow : {left, right}) {
                // Most of the letters' rows are rows the arrow is drawn on.
                const float shared =
                    std::min(label.bottom, arrow.bottom) - std::max(label.top, arrow.top);
                EXPECT_GE(shared, 0.8f * letters)
                    << "the letters " << pixels(label) << " are not level with the arrow "
                    << pixels(arrow);
            }
            EXPECT_GE(label.left, left.right + 4.0f)
                << "the letters " << pixels(label) << " run into the left arrow " << pixels(left);
            EXPECT_LE(label.right, right.left - 4.0f)
                << "the letters " << pixels(label) << " run into the right arrow "
                << pixels(right);
        }
        const Rect halfLeft = shownPixels(display, page.backgroundLeft,
                                          inst + "instmenu_bg_001.dds", page.leftPos, true);
        const Rect halfRight = shownPixels(display, page.backgroundRight,
                                           inst + "instmenu_bg_002.dds", page.rightPos, true);
        const float panelTop = std::max(halfLeft.top, halfRight.top);
        const float panelBottom = std::min(halfLeft.bottom, halfRight.bottom);
        const Rect hint = shownLetters(display, page.confirmHint,
                                       kUtilities + "menu_confrim_txt.dds", page.confirmPos);
        EXPECT_LE(hint.bottom, panelBottom - 4.0f)
            << "the hint " << pixels(hint) << " runs off the panel's foot at " << panelBottom;
        EXPECT_GE(hint.bottom, panelBottom - 0.1f * (panelBottom - panelTop))
            << "the hint " << pixels(hint) << " is not at the foot of the panel from "
            << panelTop << " to " << panelBottom;
    }
}

// Every prompt a player reads stands inside what it stands on with a margin:
// the dialogs' and the pause menu's confirm hints on their panels, clear of
// the rim by a few pixels (the pages' hints are held to the same by their
// layout checks), and the prompts that stand over the scene (the main menu's
// two, the game-over screen's, the end credits' way out) well inside the
// screen's edges, as drawn at every size the settings accept.
TEST(MenuLayoutTest, EveryPromptStandsInsideItsPanelWithAMargin) {
    const std::string restart = "menu/restart/";
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        CFrontendFixture f(display.width, display.height);
        const float rim = std::string(display.folder) == "1920/" ? 5.6f : 4.0f;
        const float onPanel = rim + 3.0f;
        const auto within = [](const Rect& r, const Rect& outer, float margin) {
            return r.left >= outer.left + margin && r.top >= outer.top + margin &&
                   r.right <= outer.right - margin && r.bottom <= outer.bottom - margin;
        };

        CMenuExit exit;
        exit.init(f.context);
        CMenuRestart notice;
        notice.init(f.context);
        CMenuPause pause;
        pause.init(f.context);
        const DialogRects e = dialogRects(display, exit, restart + "restart_bg.dds",
                                          restart + "restart_quitgame_txt.dds");
        const DialogRects n =
            dialogRects(display, notice, restart + "restart_bg.dds", restart + "restart_txt.dds");
        const DialogRects p =
            dialogRects(display, pause, "menu/otros/pause.dds", "menu/otros/continue_txt.dds");
        // The pause panel is its background and, under it, its question's piece.
        const Rect pausePanel{std::max(p.background.left, p.question.left), p.background.top,
                              std::min(p.background.right, p.question.right),
                              std::max(p.background.bottom, p.question.bottom)};
        const struct {
            const char* what;
            Rect hint;
            Rect panel;
        } kOnPanels[] = {
            {"exit dialog", e.confirm, e.background},
            {"restart notice", n.confirm, n.background},
            {"pause menu", p.confirm, pausePanel},
        };
        for (const auto& d : kOnPanels) {
            ASSERT_FALSE(d.hint.empty()) << d.what;
            EXPECT_TRUE(within(d.hint, d.panel, onPanel))
                << d.what << ": the hint " << pixels(d.hint) << " is not inside its panel "
                << pixels(d.panel) << " by " << onPanel << " pixels";
        }

        CMenuMain menu;
        menu.init(f.context);
        CGuiGameover over;
        over.init(f.context);
        CCreditos credits;
        credits.init(f.context);
        const CImageElement& exitPrompt = credits.images[CCreditos::kExitImage];
        const Rect screen{0.0f, 0.0f, static_cast<float>(display.width),
                          static_cast<float>(display.height)};
        const struct {
            const char* what;
            Rect prompt;
        } kOnScreen[] = {
            {"main menu's way to choose",
             shownPixels(display, menu.navigationHint, "menu/mainmenu/mainmenu_navegate_txt.dds",
                         menu.hintPos, false)},
            {"main menu's confirm hint",
             shownPixels(display, menu.confirmHint, kUtilities + "menu_confrim_txt.dds",
                         menu.confirmPos, false)},
            {"game-over prompt",
             shownPixels(display, over.prompt, "menu/otros/continueplaying_txt.dds",
                         over.promptPos, true)},
            {"end credits' way out",
             shownPixels(display, exitPrompt.texture, "creditos/endtitle_exit_txt.dds",
                         {exitPrompt.x, exitPrompt.y}, true)},
        };
        for (const auto& s : kOnScreen) {
            ASSERT_FALSE(s.prompt.empty()) << s.what;
            EXPECT_TRUE(within(s.prompt, screen, 12.0f))
                << s.what << " " << pixels(s.prompt) << " is not 12 pixels inside the screen";
        }
    }
}

namespace {

// The letters' fill of a picture drawn with boxes: bright, opaque pixels on
// the grounds of its boxes (its opaque pieces less their rims).
Rgba lettersOnGrounds(const std::string& path, float k) {
    Rgba letters = art_pixels::loadPath(path);
    const std::vector<Rect> grounds = opaqueBands(path);
    const float rimWidth = 4.0f * k + 2.0f;
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            std::uint8_t* p = &letters.bytes[(static_cast<std::size_t>(y) * letters.width + x) * 4];
            bool onGround = false;
            for (const Rect& b : grounds) {
                const Rect ground{b.left * letters.width + rimWidth, b.top * letters.height + rimWidth,
                                  b.right * letters.width - rimWidth,
                                  b.bottom * letters.height - rimWidth};
                onGround = onGround || insideRounded(static_cast<float>(x), static_cast<float>(y),
                                                     ground, 14.0f * k);
            }
            if (!onGround || std::max({p[0], p[1], p[2]}) <= 150) {
                p[3] = 0;
            }
        }
    }
    return letters;
}

// The runs of columns with ink in a line of the picture, left to right.
std::vector<std::pair<int, int>> inkRuns(const Rgba& letters, const TextLine& line) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < letters.width; ++x) {
        bool ink = false;
        for (int y = line.top; y < line.top + line.height && !ink; ++y) {
            ink = letters.at(x, y)[3] > 128;
        }
        if (ink && !runs.empty() && runs.back().second == x) {
            runs.back().second = x + 1;
        } else if (ink) {
            runs.push_back({x, x + 1});
        }
    }
    return runs;
}

// The width of the text's letters as the font draws them, at its size.
float drawnWidth(const datagen::CFont& font, const std::string& text, float size) {
    datagen::CImage image(static_cast<int>(font.measure(text, size)) + 4 * static_cast<int>(size),
                          static_cast<int>(2.0f * size));
    font.draw(image, text, 2.0f * size, 1.5f * size, size, datagen::Color(1.0f));
    int x0 = image.width();
    int x1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.at(x, y).a > 0.5f) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
    }
    return x1 < x0 ? 0.0f : static_cast<float>(x1 - x0 + 1);
}

}  // namespace

// The instructions page's combo chart carries, in a box of its own under the
// combos, the revolver's rule for its device, in both display classes: read
// as the other tests read the art, its box holds one line for each line of
// the rule (the high class may take the sentence on what the revolver needs
// over two), and each line shows those words: a row's keys and what they do,
// two parts apart, each as wide as the font draws its words, at one size for
// the whole box.
TEST(MenuLayoutTest, InstructionsChartsHoldTheRevolversRuleForTheirDevice) {
    XMLCombosParser combos;
    ASSERT_TRUE(combos.load(std::string(DROVANTA_SOURCE_DIR) + "/data/xml/diagramaCombos.xml"));
    datagen::HelpTexts texts;
    std::string error;
    ASSERT_TRUE(datagen::makeHelpTexts(combos, texts, error)) << error;
    datagen::CFont font;
    ASSERT_TRUE(font.load(datagen::kFontPath)) << datagen::kFontPath;
    const std::string base = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    const struct {
        const char* folder;
        float k;
    } kClasses[] = {{"1366/", 1.0f}, {"1920/", 1.4f}};
    const struct {
        input_bindings::Device device;
        const char* file;
    } kCharts[] = {{input_bindings::Device::kKeyboard, "instmenu_pccombos.dds"},
                   {input_bindings::Device::kPad, "instmenu_xboxcombos.dds"}};
    for (const auto& display : kClasses) {
        for (const auto& chart : kCharts) {
            const std::string path =
                base + display.folder + "menu/instructionsmenu/" + chart.file;
            SCOPED_TRACE(path);
            const std::vector<Rect> boxes = opaqueBands(path);
            ASSERT_EQ(boxes.size(), 2u) << "the combos and the revolver's rule in two boxes";
            const Rgba letters = lettersOnGrounds(path, display.k);
            std::vector<TextLine> lines;
            for (const TextLine& l : textLines(letters)) {
                if ((l.top + 0.5f * l.height) / letters.height > boxes[1].top) {
                    lines.push_back(l);
                }
            }
            std::vector<std::string> rule = texts.revolver[static_cast<int>(chart.device)];
            ASSERT_FALSE(rule.empty());
            if (lines.size() == rule.size() + 1) {
                const std::size_t comma = rule.front().find(", ");
                ASSERT_NE(comma, std::string::npos);
                rule.insert(rule.begin() + 1, rule.front().substr(comma + 2));
                rule.front().resize(comma + 1);
            }
            ASSERT_EQ(lines.size(), rule.size()) << "the box's lines are not the rule's";
            struct Part {
                std::string text;
                float shown;
            };
            std::vector<Part> parts;
            for (std::size_t i = 0; i < rule.size(); ++i) {
                SCOPED_TRACE(rule[i]);
                const std::vector<std::pair<int, int>> runs = inkRuns(letters, lines[i]);
                ASSERT_FALSE(runs.empty());
                const std::size_t gap = rule[i].find("  ");
                if (gap == std::string::npos) {
                    parts.push_back({rule[i], static_cast<float>(runs.back().second -
                                                                 runs.front().first)});
                    continue;
                }
                // The keys and what they do: split at the widest gap.
                std::size_t split = 1;
                for (std::size_t r = 1; r < runs.size(); ++r) {
                    if (runs[r].first - runs[r - 1].second >
                        runs[split].first - runs[split - 1].second) {
                        split = r;
                    }
                }
                ASSERT_GT(runs.size(), 1u) << "the row shows one part";
                parts.push_back({rule[i].substr(0, gap),
                                 static_cast<float>(runs[split - 1].second - runs.front().first)});
                parts.push_back({rule[i].substr(gap + 2),
                                 static_cast<float>(runs.back().second - runs[split].first)});
            }
            // One letter size for the whole box: fitted over every part.
            constexpr float kSize = 100.0f;
            float shownDrawn = 0.0f;
            float drawnDrawn = 0.0f;
            std::vector<float> drawn;
            for (const Part& p : parts) {
                drawn.push_back(drawnWidth(font, p.text, kSize));
                shownDrawn += p.shown * drawn.back();
                drawnDrawn += drawn.back() * drawn.back();
            }
            const float scale = shownDrawn / std::max(1.0f, drawnDrawn);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_NEAR(parts[i].shown, scale * drawn[i], 3.0f * display.k + 0.04f * parts[i].shown)
                    << "'" << parts[i].text << "' is not what the box shows there";
            }
        }
    }
}

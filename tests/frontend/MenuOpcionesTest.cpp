#include "base/Log.h"
#include "frontend/MenuOpciones.h"
#include "tests/TempDir.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::string configXml(int width, int height, bool tutorial, int aaf) {
    return "<config>\n<screen width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fullscreen=\"false\"/>\n<tutorial value=\"" +
           (tutorial ? "true" : "false") + "\"/>\n<aaf value=\"" + std::to_string(aaf) +
           "\"/>\n</config>\n";
}

// The options page over a configuration file in a temporary folder.
class MenuOpcionesTest : public testing::Test {
protected:
    void open(int width, int height, bool tutorial, int aaf, int maxAntialias = 4) {
        path_ = dir_.write("config.xml", configXml(width, height, tutorial, aaf));
        f_ = std::make_unique<CFrontendFixture>(width, height, true, path_);
        page_ = CMenuOpciones();
        ASSERT_TRUE(f_->config.load());
        f_->config.setMaxAntialias(maxAntialias);
        page_.init(f_->context);
        page_.fadeState = CGuiElement::kFadingIn;
        idle(60);
        ASSERT_EQ(page_.fadeState, CGuiElement::kShown);
    }
    void frame(std::initializer_list<int> actions = {}) {
        f_->services.pressed = actions;
        page_.update(kDt);
        f_->services.pressed.clear();
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    // A press, then long enough for the move or the blink to end.
    void press(int action) {
        frame({action});
        idle(12);
    }
    // The file as the next start reads it; its screen size lands in
    // savedScreen_.
    CConfig saved() {
        CConfig reread(&savedScreen_, path_);
        EXPECT_TRUE(reread.load());
        return reread;
    }
    // Waits for the restart notice and answers it: yes is preselected, left
    // moves to no.
    void answerRestart(bool yes) {
        idle(60);
        ASSERT_EQ(page_.restart.fadeState, CGuiElement::kShown);
        if (!yes) {
            frame({13});
        }
        frame({16});
        frame();
    }
    // The text lines the page draws (a failed save's reason).
    std::string shownText() {
        f_->sprites.reset();
        f_->sprites.beginRecording();
        page_.render();
        f_->sprites.endRecording();
        std::string text;
        for (const TTextRecord& line : f_->sprites.getTextQueue()) {
            text += line.text;
        }
        return text;
    }
    // A folder where the file was: nothing can be written there.
    void makeFileUnwritable() {
        std::filesystem::remove(path_);
        std::filesystem::create_directory(path_);
    }

    TempDir dir_;
    std::string path_;
    ScreenMode savedScreen_;
    std::unique_ptr<CFrontendFixture> f_;
    CMenuOpciones page_;
};

TEST_F(MenuOpcionesTest, ResolutionWrapsBothWays) {
    open(1920, 1200, true, 0);
    ASSERT_EQ(page_.resolutionIndex, 6);
    press(15);
    ASSERT_EQ(page_.currentRow, CMenuOpciones::kRowResolution);
    press(13);
    EXPECT_EQ(page_.resolutionIndex, 0);
    press(12);
    EXPECT_EQ(page_.resolutionIndex, 6);
    press(0);
    EXPECT_EQ(page_.resolutionIndex, 5);
}

TEST_F(MenuOpcionesTest, AntialiasingCyclesOnlyThroughWhatTheDeviceSupports) {
    open(1024, 768, true, 0, 2);
    press(15);
    press(15);
    ASSERT_EQ(page_.currentRow, CMenuOpciones::kRowAntialias);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        press(1);
        seen.push_back(page_.antialiasIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// A level the file names but the device lacks is shown until changed, and
// any change brings it back inside what the device offers.
TEST_F(MenuOpcionesTest, StoredLevelAboveTheCountIsShownUntilChanged) {
    open(1024, 768, true, 4, 2);
    EXPECT_EQ(page_.antialiasIndex, 4);
    f_->sprites.beginRecording();
    page_.render();
    f_->sprites.endRecording();
    bool shown = false;
    for (const TSpriteRecord& s : f_->sprites.getQueue()) {
        shown = shown || s.texture == page_.antialiasLabels[4];
    }
    EXPECT_TRUE(shown);
    press(15);
    press(15);
    press(12);
    EXPECT_EQ(page_.antialiasIndex, 2);
    press(13);
    EXPECT_EQ(page_.antialiasIndex, 0);
}

TEST_F(MenuOpcionesTest, BackAfterTheTutorialToggleSavesAtOnceWithoutTheNotice) {
    open(1024, 768, true, 0);
    press(13);
    EXPECT_EQ(page_.tutorialOff, 1);
    press(17);
    EXPECT_TRUE(page_.done);
    EXPECT_EQ(page_.restart.fadeState, CGuiElement::kHidden);
    EXPECT_FALSE(f_->config.getTutorial());  // reloaded from the file
    EXPECT_FALSE(saved().getTutorial());
    EXPECT_EQ(f_->services.sounds, (std::vector<std::string>{"menu_param", "menu_atras"}));
}

// A file that cannot be written is reported; the running game keeps its
// display mode and still takes the tutorial choice, and the page stays open
// this once with the reason on it rather than closing as if it had saved.
TEST_F(MenuOpcionesTest, UnwritableFileKeepsTheRunningModeAndTheChoice) {
    open(1280, 720, true, 0);
    makeFileUnwritable();
    CLogCapture log;
    press(13);
    press(17);
    EXPECT_FALSE(page_.done);
    EXPECT_NE(shownText().find("not saved"), std::string::npos) << shownText();
    EXPECT_TRUE(log.contains("cannot write", LogLevel::Error));
    EXPECT_EQ(f_->screen.width, 1280);
    EXPECT_EQ(f_->config.getResolutionIndex(), 1);
    EXPECT_FALSE(f_->config.getTutorial());
}

// A size the resolution table lacks (a hand-edited file) runs as the table's
// nearest, and the page shows that one, not the table's first row: a change
// of another row writes the size the game runs at, a picked resolution its
// own.
TEST_F(MenuOpcionesTest, SizeOutsideTheTableShowsAndSavesTheSizeTheGameRunsAt) {
    const struct {
        const char* fault;
        std::vector<int> presses;
        bool notice;
        int width;
        int height;
    } kRows[] = {
        {"the tutorial alone wrote another size", {13, 17}, false, 1920, 1080},
        {"the antialiasing alone wrote another size", {15, 15, 13, 17}, true, 1920, 1080},
        {"a picked resolution was not written", {15, 13, 17}, true, 1920, 1200},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.fault);
        CLogCapture log;
        open(2560, 1440, true, 0);
        ASSERT_EQ(page_.resolutionIndex, 5) << "the page shows another size than the game's";
        for (int action : row.presses) {
            press(action);
        }
        if (row.notice) {
            ASSERT_NO_FATAL_FAILURE(answerRestart(true));
        }
        ASSERT_TRUE(page_.done);
        saved();
        EXPECT_EQ(savedScreen_.width, row.width);
        EXPECT_EQ(savedScreen_.height, row.height);
    }
}

// A save that fails never keeps the player on the page: whichever way he
// left by (back, RETURN on Exit, either answer of the restart notice), the
// page says why once and stays; the next way out leaves it, without writing
// again and without the notice, and quits nothing. For this run the game
// keeps the tutorial choice in memory; the display rows show the mode it
// runs with, since a restart would read the old file.
TEST_F(MenuOpcionesTest, AFailedSaveIsSaidOnceAndTheNextWayOutLeaves) {
    const struct {
        const char* way;
        std::vector<int> change;  // presses up to the failed save
        int answer;               // -1 no notice, 1 yes, 0 no
        std::vector<int> leave;   // the next way out
        bool tutorialOn;          // for the run, after leaving
    } kWays[] = {
        {"back after the tutorial", {13, 17}, -1, {17}, false},
        {"RETURN on Exit after the tutorial", {13, 15, 15, 15, 16}, -1, {16}, false},
        {"yes to the restart", {15, 13, 17}, 1, {17}, true},
        {"no to the restart, then RETURN on Exit", {13, 15, 13, 17}, 0, {15, 15, 16}, false},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.way);
        open(1024, 768, true, 0);
        makeFileUnwritable();
        CLogCapture log;
        for (int action : way.change) {
            press(action);
        }
        if (way.answer >= 0) {
            ASSERT_NO_FATAL_FAILURE(answerRestart(way.answer == 1));
        }
        idle(60);
        EXPECT_FALSE(page_.done) << "left as if it had saved";
        EXPECT_FALSE(f_->services.quit) << "quit, to come back with the old settings";
        EXPECT_EQ(page_.subState, CMenuOpciones::kInput);
        EXPECT_NE(shownText().find("not saved"), std::string::npos) << shownText();
        EXPECT_EQ(page_.resolutionIndex, 0) << "the page shows a mode that will not come";
        EXPECT_EQ(page_.restart.fadeState, CGuiElement::kHidden);

        for (int action : way.leave) {
            press(action);
        }
        EXPECT_TRUE(page_.done) << "the player cannot leave the page";
        EXPECT_FALSE(f_->services.quit);
        EXPECT_EQ(page_.restart.fadeState, CGuiElement::kHidden) << "the notice came back";
        int failures = 0;
        for (const LogRecord& r : log.records()) {
            failures += r.text.find("cannot write") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(failures, 1) << "the way out wrote again";
        EXPECT_EQ(f_->config.getTutorial(), way.tutorialOn);
        EXPECT_EQ(f_->config.getResolutionIndex(), 0);
        page_.reset();
        EXPECT_EQ(shownText(), "") << "the next visit still says the save failed";
        EXPECT_EQ(page_.tutorialOff, way.tutorialOn ? 0 : 1);
        std::filesystem::remove_all(path_);
    }
}

// The player sees why nothing happened: the reason is a line on the page
// (not only in the log) with the file and the system's word, and what
// leaving now does.
TEST_F(MenuOpcionesTest, UnwritableFileShowsTheReasonOnThePage) {
    open(1024, 768, true, 0);
    makeFileUnwritable();
    CLogCapture log;
    press(15);
    press(13);
    press(17);
    ASSERT_NO_FATAL_FAILURE(answerRestart(true));
    ASSERT_FALSE(f_->services.quit);
    const std::string shown = shownText();
    EXPECT_NE(shown.find("not saved"), std::string::npos) << shown;
    EXPECT_NE(shown.find(path_), std::string::npos) << shown;
    EXPECT_NE(shown.find("Is a directory"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Exit again"), std::string::npos) << shown;
}

TEST_F(MenuOpcionesTest, SecondToggleInsideTheBlinkIsIgnored) {
    open(1024, 768, false, 0);
    ASSERT_EQ(page_.tutorialOff, 1);
    frame({1});
    frame({1});
    idle(12);
    EXPECT_EQ(page_.tutorialOff, 0);
}

TEST_F(MenuOpcionesTest, ChangingTheResolutionAndBackShowsNoNotice) {
    open(1024, 768, true, 0);
    press(15);
    press(13);
    press(12);
    press(15);
    press(15);
    ASSERT_EQ(page_.currentRow, CMenuOpciones::kRowExit);
    press(16);
    EXPECT_TRUE(page_.done);
    EXPECT_EQ(page_.restart.fadeState, CGuiElement::kHidden);
}

// Answering no still writes the new values for the next start, and the page
// shows them as saved (it once showed the running ones, and saved those at
// the next visit); yes ends the program.
TEST_F(MenuOpcionesTest, RestartNoticeSavesEitherWayAndYesQuits) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        open(1024, 768, true, 0);
        press(15);
        press(13);
        ASSERT_EQ(page_.resolutionIndex, 1);
        press(17);
        EXPECT_FALSE(page_.done);
        EXPECT_EQ(page_.subState, CMenuOpciones::kRestartNotice);
        EXPECT_EQ(saved().getResolutionIndex(), 0) << "nothing saved before the answer";
        ASSERT_NO_FATAL_FAILURE(answerRestart(yes));
        EXPECT_TRUE(page_.done);
        EXPECT_EQ(saved().getResolutionIndex(), 1);
        EXPECT_EQ(f_->services.quit, yes);
        EXPECT_EQ(page_.restart.fadeState, CGuiElement::kFadingOut);
        if (yes) {
            EXPECT_FALSE(page_.visible);
            page_.fadeState = CGuiElement::kFadingOut;
            frame();
            EXPECT_FALSE(page_.visible);
        } else {
            EXPECT_EQ(page_.resolutionIndex, 1) << "the page lost the size saved for the restart";
            EXPECT_EQ(f_->config.getResolutionIndex(), 0) << "the game runs as it started";
            EXPECT_EQ(f_->screen.width, 1024);
            EXPECT_TRUE(page_.visible);
        }
    }
}

// Declining the restart keeps the display settings on the page as saved for
// the next start, and the tutorial choice made with them holds for the
// running game as it does in the saved file.
TEST_F(MenuOpcionesTest, DecliningTheRestartKeepsTheNewTutorialChoice) {
    for (bool tutorialBefore : {true, false}) {
        SCOPED_TRACE(tutorialBefore ? "switched off" : "switched on");
        open(1024, 768, tutorialBefore, 0);
        press(13);
        press(15);
        press(13);
        press(17);
        ASSERT_EQ(page_.subState, CMenuOpciones::kRestartNotice);
        ASSERT_NO_FATAL_FAILURE(answerRestart(false));
        ASSERT_TRUE(page_.done);
        ASSERT_FALSE(f_->services.quit);
        EXPECT_EQ(page_.resolutionIndex, 1);
        EXPECT_EQ(saved().getTutorial(), !tutorialBefore);
        EXPECT_EQ(f_->config.getTutorial(), !tutorialBefore) << "the running game lost the choice";
        EXPECT_EQ(page_.tutorialOff, tutorialBefore ? 1 : 0) << "the page shows the old choice";
    }
}

// A size chosen and saved for the next start (the restart declined) stays
// the player's choice until the game restarts: each later visit shows it,
// and whatever else it changes saves it again; only a new choice of size
// asks for the restart again. The game runs as it started throughout.
TEST_F(MenuOpcionesTest, ASizeSavedForTheNextStartIsKeptByEveryLaterVisit) {
    const struct {
        const char* fault;
        std::vector<int> presses;  // on the later visit
        int answer;                // -1 no notice, 0 no
        int savedIndex;
        bool tutorial;
        int shownAfter;
    } kVisits[] = {
        {"switching the tutorial rewrote 1280 x 720 as 1024 x 768", {13, 17}, -1, 1, false, 1},
        {"leaving at once rewrote the size", {17}, -1, 1, true, 1},
        {"RETURN on Exit rewrote the size", {15, 15, 15, 16}, -1, 1, true, 1},
        {"the antialiasing alone rewrote the size", {15, 15, 13, 17}, 0, 1, true, 1},
        {"going back to the running size asked for a restart", {15, 12, 17}, -1, 0, true, 0},
        {"a third size was not saved", {15, 13, 17}, 0, 2, true, 2},
    };
    for (const auto& visit : kVisits) {
        SCOPED_TRACE(visit.fault);
        open(1024, 768, true, 0);
        press(15);
        press(13);
        press(17);
        ASSERT_NO_FATAL_FAILURE(answerRestart(false));
        ASSERT_TRUE(page_.done);
        ASSERT_EQ(saved().getResolutionIndex(), 1);
        // The controller resets the page as it leaves it.
        page_.reset();
        EXPECT_EQ(page_.resolutionIndex, 1) << "the next visit shows the running size";
        for (int action : visit.presses) {
            press(action);
        }
        if (visit.answer >= 0) {
            ASSERT_EQ(page_.subState, CMenuOpciones::kRestartNotice);
            ASSERT_NO_FATAL_FAILURE(answerRestart(visit.answer == 1));
        }
        ASSERT_TRUE(page_.done) << "a restart notice for a size already declined";
        const CConfig file = saved();
        EXPECT_EQ(file.getResolutionIndex(), visit.savedIndex);
        EXPECT_EQ(file.getTutorial(), visit.tutorial);
        EXPECT_EQ(f_->config.getTutorial(), visit.tutorial);
        EXPECT_EQ(f_->config.getResolutionIndex(), 0);
        EXPECT_EQ(f_->screen.width, 1024);
        EXPECT_EQ(f_->screen.height, 768);
        EXPECT_FALSE(f_->services.quit);
        page_.reset();
        EXPECT_EQ(page_.resolutionIndex, visit.shownAfter);
    }
}

// A save that fails after a size was saved for the next start leaves the
// file as it was: the page goes back to that size, not to the running one.
TEST_F(MenuOpcionesTest, AFailedSaveShowsTheSizeTheFileStillHolds) {
    open(1024, 768, true, 0);
    press(15);
    press(13);
    press(17);
    ASSERT_NO_FATAL_FAILURE(answerRestart(false));
    page_.reset();
    const std::string file = TempDir::read(path_);
    makeFileUnwritable();
    CLogCapture log;
    press(15);
    press(13);
    press(17);
    ASSERT_NO_FATAL_FAILURE(answerRestart(false));
    idle(60);
    EXPECT_FALSE(page_.done);
    EXPECT_NE(shownText().find("not saved"), std::string::npos);
    EXPECT_EQ(page_.resolutionIndex, 1) << "the page shows a size no start will take";
    std::filesystem::remove_all(path_);
    std::ofstream(path_) << file;
    EXPECT_EQ(saved().getResolutionIndex(), 1);
}

// Up on the first row and down on the last do nothing; the marker and the
// labels glide toward the selected row.
TEST_F(MenuOpcionesTest, RowMovesStopAtTheEndsAndTheMarkerFollows) {
    open(1024, 768, true, 0);
    press(14);
    EXPECT_EQ(page_.currentRow, 0);
    EXPECT_TRUE(f_->services.sounds.empty());
    for (int i = 0; i < 5; ++i) {
        press(3);
    }
    EXPECT_EQ(page_.currentRow, 3);
    idle(120);
    EXPECT_NEAR(page_.markerPos.y, page_.rowPos[3].y, 1e-3f);
    EXPECT_GT(page_.rowPos[3].x, page_.rowPos[0].x);
    EXPECT_EQ(f_->services.sounds.size(), 3u);
}

}  // namespace

// A failed save's reason is a line or two of text on the page: as drawn, on
// every display the options offer, it keeps clear of the confirm hint (the
// hint's letters as they stand; the text at a generous 10 pixels a letter
// and 15 pixels a line) and starts on the panel, not over its rim.
TEST_F(MenuOpcionesTest, FailedSaveReasonStandsApartFromTheConfirmHint) {
    for (const TScreenCase& d : everySettingsSize()) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        open(d.width, d.height, true, 0);
        makeFileUnwritable();
        CLogCapture log;
        press(13);
        press(17);
        ASSERT_FALSE(page_.saveFailure.empty());
        f_->sprites.reset();
        f_->sprites.beginRecording();
        page_.render();
        f_->sprites.endRecording();
        const art_pixels::Rect hint = art_pixels::shownRect(
            std::string(f_->config.getTextureFolder()) + "menu/utilities/menu_confrim_txt.dds",
            page_.confirmHint, page_.confirmPos.x, page_.confirmPos.y, true, d.width, d.height);
        ASSERT_FALSE(hint.empty());
        const art_pixels::Rect panel = art_pixels::shownRect(
            std::string(f_->config.getTextureFolder()) + "menu/optionsmenu/optionsmenu_bg_001.dds",
            page_.backgroundLeft, page_.leftPos.x, page_.leftPos.y, true, d.width, d.height);
        ASSERT_FALSE(panel.empty());
        int lines = 0;
        for (const TTextRecord& line : f_->sprites.getTextQueue()) {
            ++lines;
            const float left = line.x * d.width;
            const float top = line.y * d.height;
            const art_pixels::Rect text{left, top, left + 10.0f * line.text.size(), top + 15.0f};
            EXPECT_FALSE(text.near(hint, 4.0f)) << "'" << line.text << "' "
                                                << art_pixels::describe(text)
                                                << " runs into the hint "
                                                << art_pixels::describe(hint);
            EXPECT_GE(text.left, panel.left + 8.0f)
                << "'" << line.text << "' starts over the panel's rim at " << text.left;
            EXPECT_LE(text.bottom, panel.bottom - 8.0f) << line.text;
        }
        EXPECT_GT(lines, 0) << "the reason is not shown";
        std::filesystem::remove_all(path_);
    }
}

// While the restart notice is up, one confirm hint shows: the notice's own.
TEST_F(MenuOpcionesTest, RestartNoticeShowsOneConfirmHint) {
    open(1024, 768, true, 0);
    press(15);
    press(13);
    press(17);
    idle(60);
    ASSERT_EQ(page_.restart.fadeState, CGuiElement::kShown);
    f_->sprites.reset();
    f_->sprites.beginRecording();
    page_.render();
    f_->sprites.endRecording();
    int hints = 0;
    for (const TSpriteRecord& sprite : f_->sprites.getQueue()) {
        hints += sprite.texture != nullptr && sprite.texture == page_.restart.tex.confirm ? 1 : 0;
    }
    EXPECT_EQ(hints, 1);
}

// Behind the restart notice the page stands back: every sprite of the page
// is drawn at most half as bright as before the notice, and the notice's own
// panel at full colour, so the rows its panel leaves uncovered do not read as
// cut by it.
TEST_F(MenuOpcionesTest, RestartNoticeDimsThePageBehindIt) {
    open(1024, 768, true, 0);
    press(15);
    press(13);
    struct Drawn {
        std::vector<TSpriteRecord> page;
        std::vector<TSpriteRecord> notice;
    };
    const auto draw = [&] {
        f_->sprites.reset();
        f_->sprites.beginRecording();
        page_.render();
        f_->sprites.endRecording();
        Drawn drawn;
        bool inNotice = false;
        for (const TSpriteRecord& sprite : f_->sprites.getQueue()) {
            inNotice = inNotice || (sprite.texture != nullptr &&
                                    sprite.texture == page_.restart.tex.background);
            (inNotice ? drawn.notice : drawn.page).push_back(sprite);
        }
        return drawn;
    };
    const Drawn before = draw();
    ASSERT_TRUE(before.notice.empty());
    press(17);
    idle(60);
    ASSERT_EQ(page_.restart.fadeState, CGuiElement::kShown);
    const Drawn during = draw();
    ASSERT_FALSE(during.notice.empty()) << "no notice drawn";
    ASSERT_EQ(during.page.size() + 1, before.page.size()) << "the page's hint is the notice's now";
    // The same picture before the notice (the marker may have moved to
    // another row since), at its brightest.
    const auto brightestBefore = [&](const TTexture* texture) {
        float brightest = -1.0f;
        for (const TSpriteRecord& b : before.page) {
            brightest = b.texture == texture ? std::max(brightest, b.r + b.g + b.b) : brightest;
        }
        return brightest;
    };
    for (const TSpriteRecord& sprite : during.page) {
        const float was = brightestBefore(sprite.texture);
        ASSERT_GE(was, 0.0f) << "a sprite the page did not draw before the notice";
        if (was < 0.3f) {
            continue;  // a glow that was out
        }
        EXPECT_LE(sprite.r + sprite.g + sprite.b, 0.5f * was)
            << "a sprite of the page at " << sprite.x << " " << sprite.y
            << " is not dimmed behind the notice";
    }
    ASSERT_EQ(during.notice.front().texture, page_.restart.tex.background);
    EXPECT_FLOAT_EQ(during.notice.front().r, 1.0f) << "the notice itself is dimmed";
}

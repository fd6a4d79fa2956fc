/*
 * Drives CMenuManager through its states: kIntro, kDelay and kMain, and a state for each page it
 * opens. Input reaches update through f_.services.pressed as a set of action numbers. In these
 * tests 0 and 12 move back, 1 and 13 move forward, 16 and 7 accept, and 17 goes back. Results are
 * read from the manager's state, its selection and its pages' fade states. They are also read from
 * the fixture's records of sounds, log lines, the lit cow and the quit flag. A press set by frame
 * or step lasts exactly one update.
 */
#include "frontend/MenuManager.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MenuManagerTest : public testing::Test {
protected:
    void SetUp() override {
        menu_.init(f_.context);
        // A high countdown keeps the rare sound out of the move sequences, so their sound lists
        // stay fixed.
        menu_.rareSoundCountdown = 100;
    }

    // Render runs each frame as well, so drawing code is exercised alongside every state change.
    void frame(std::initializer_list<int> actions = {}) {
        f_.services.pressed = actions;
        menu_.update(kDt);
        menu_.render();
        f_.services.pressed.clear();
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    // Through the intro and its delay into the main state.
    void reachMain() {
        // Capped at 400 frames, about 6.7 s, so a stuck intro fails the assert rather than looping
        // forever; sounds and log are cleared so later checks see only what follows.
        for (int i = 0; i < 400 && menu_.state != CMenuManager::kMain; ++i) {
            frame();
        }
        ASSERT_EQ(menu_.state, CMenuManager::kMain);
        f_.services.sounds.clear();
        f_.services.log.clear();
    }

    CFrontendFixture f_;
    CMenuManager menu_;
};

// Sixteen effects exist after init. 120 frames, exactly 2 s, of every kind of input leave the
// intro untouched. Frame 121 enters kDelay with entry 0 selected, cow 0 lit, one "muu", the fade
// factor at 0.875 and every effect active.
TEST_F(MenuManagerTest, IntroIgnoresInputAndEndsAfterTwoSeconds) {
    EXPECT_EQ(f_.services.effects.size(), 16u);
    for (int i = 0; i < 120; ++i) {
        frame({1, 13, 16, 7});
        ASSERT_EQ(menu_.state, CMenuManager::kIntro) << "frame " << i;
    }
    EXPECT_EQ(menu_.main.fadeState, CGuiElement::kFadingIn);
    EXPECT_FALSE(menu_.effects[0]->isActive());
    frame();
    EXPECT_EQ(menu_.state, CMenuManager::kDelay);
    EXPECT_EQ(menu_.selection, 0);
    EXPECT_EQ(f_.services.cow, 0);
    EXPECT_EQ(f_.services.sounds, std::vector<std::string>{"muu"});
    EXPECT_EQ(menu_.main.fadeFactor, 0.875f);
    for (const auto& effect : menu_.effects) {
        EXPECT_TRUE(effect->isActive());
    }
    // The ring hangs 3.0 over cow 0 (at the origin, facing +z), 0.4 ahead.
    EXPECT_NEAR(menu_.effects[0]->getPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(menu_.effects[0]->getPosition().y, 3.0f, 1e-5f);
    EXPECT_NEAR(menu_.effects[0]->getPosition().z, 0.4f + 1.25f, 1e-5f);
    // The fifth effect sits 1.25 along x from the first.
    EXPECT_NEAR(menu_.effects[4]->getPosition().x, 1.25f, 1e-5f);
}

// One navigation scenario: presses in order, then the selection, lit cow, sounds and log lines
// expected after them.
struct NavCase {
    const char* name;
    std::vector<int> moves;  // one action per move, each followed by the delay
    int selection;
    int cow;
    std::vector<std::string> sounds;
    // Each entry here must appear somewhere in the log, in any order.
    std::vector<std::string> mustLog;
};

// Entry 2 is the barrel, which plays "barril"; entries 0, 1, 3 and 4 light cows 0, 1, 2 and 3. For
// example, five forward moves play muu, barril, muu and muu, reaching entry 4 and cow 3. The fifth
// is refused and plays nothing.
const NavCase kNavigation[] = {
    {"D moves to the next entry", {1}, 1, 1, {"muu"}, {}},
    {"arrow right moves too", {13}, 1, 1, {"muu"}, {}},
    {"previous on entry 0 does nothing", {0}, 0, 0, {}, {}},
    {"left arrow on entry 0 does nothing", {12}, 0, 0, {}, {}},
    {"next past entry 4 does nothing", {1, 1, 1, 1, 1}, 4, 3, {"muu", "barril", "muu", "muu"}, {}},
    {"barrel and back lights the same cow",
     {1, 1, 0},
     1,
     1,
     {"muu", "barril", "muu"},
     {"cow lit 0", "barrel lit 1", "barrel lit 0", "cow lit 1"}},
    {"barrel and onwards moves to cow 2", {1, 1, 1}, 3, 2, {"muu", "barril", "muu"}, {}},
    {"back from entry 3 over the barrel",
     {1, 1, 1, 12, 12},
     1,
     1,
     {"muu", "barril", "muu", "barril", "muu"},
     {}},
};

// Each case builds its own fixture and manager, so the cases do not share selection or records.
TEST_F(MenuManagerTest, NavigationMovesTheSelectionAndTheCows) {
    reachMain();
    for (const NavCase& c : kNavigation) {
        SCOPED_TRACE(c.name);
        CFrontendFixture f;
        CMenuManager menu;
        menu.init(f.context);
        menu.rareSoundCountdown = 100;
        // Unlike frame, this lambda only updates and never renders.
        auto step = [&](std::set<int> pressed) {
            f.services.pressed = std::move(pressed);
            menu.update(kDt);
            f.services.pressed.clear();
        };
        for (int i = 0; i < 400 && menu.state != CMenuManager::kMain; ++i) {
            step({});
        }
        f.services.sounds.clear();
        f.services.log.clear();
        for (int action : c.moves) {
            step({action});
            // Twelve frames are 0.2 s, longer than the 0.15 s delay, so each move ends back in
            // kMain before the next.
            for (int i = 0; i < 12; ++i) {
                step({});
            }
            ASSERT_EQ(menu.state, CMenuManager::kMain);
        }
        EXPECT_EQ(menu.selection, c.selection);
        EXPECT_EQ(f.services.cow, c.cow);
        EXPECT_EQ(f.services.sounds, c.sounds);
        for (const std::string& entry : c.mustLog) {
            EXPECT_TRUE(f.services.logged(entry)) << entry;
        }
    }
}

// One move per delay: a second press inside 0.15 s is lost, and a refused
// move does not start the delay at all.
TEST_F(MenuManagerTest, MovesAreLimitedToOnePerDelay) {
    reachMain();
    // The first press starts the delay; the press on the very next frame falls inside it and is
    // lost.
    frame({1});
    EXPECT_EQ(menu_.state, CMenuManager::kDelay);
    frame({1});
    idle(12);
    EXPECT_EQ(menu_.selection, 1);
    frame({0});
    idle(12);
    // A back move on entry 0 is refused, and the state stays kMain rather than entering kDelay.
    frame({0});
    EXPECT_EQ(menu_.selection, 0);
    EXPECT_EQ(menu_.state, CMenuManager::kMain);
}

// The n-th move onto a cow (n drawn at init) plays the rare sound, once per
// run; moves onto the barrel do not count.
TEST_F(MenuManagerTest, RareSoundPlaysOnceOnTheCountedMove) {
    reachMain();
    // The third move onto a cow will play the rare sound.
    menu_.rareSoundCountdown = 3;
    // The moves reach entries 1, 2, 3, 4, 3 and 2. The cow moves are entries 1, 3 and 4, then 3
    // again. The third, onto entry 4, plays "cat" in place of "muu", and the later cow move plays
    // "muu" again.
    for (int action : {1, 1, 1, 1, 0, 0}) {
        frame({action});
        idle(12);
    }
    const std::vector<std::string> expected = {"muu", "barril", "muu", "cat", "muu", "barril"};
    EXPECT_EQ(f_.services.sounds, expected);
    EXPECT_TRUE(menu_.rareSoundPlayed);
}

struct PageCase {
    const char* name;
    int entry;
    int state;
    // Picks from the manager the page that the entry's state should open.
    std::function<CGuiElement&(CMenuManager&)> page;
};

TEST_F(MenuManagerTest, AcceptOpensTheSelectedEntrysPage) {
    const PageCase cases[] = {
        {"new game", 0, CMenuManager::kNewGame,
         [](CMenuManager& m) -> CGuiElement& { return m.newgame; }},
        {"instructions", 1, CMenuManager::kInstructions,
         [](CMenuManager& m) -> CGuiElement& { return m.instructions; }},
        {"credits", 2, CMenuManager::kCredits,
         [](CMenuManager& m) -> CGuiElement& { return m.creditos; }},
        {"options", 3, CMenuManager::kOptions,
         [](CMenuManager& m) -> CGuiElement& { return m.opciones; }},
        {"exit", 4, CMenuManager::kExit, [](CMenuManager& m) -> CGuiElement& { return m.exit; }},
    };
    for (const PageCase& c : cases) {
        // Both accept actions are checked for every entry.
        for (int accept : {16, 7}) {
            SCOPED_TRACE(std::string(c.name) + " with action " + std::to_string(accept));
            CFrontendFixture f;
            CMenuManager menu;
            menu.init(f.context);
            auto step = [&](std::set<int> pressed) {
                f.services.pressed = std::move(pressed);
                menu.update(kDt);
                f.services.pressed.clear();
            };
            for (int i = 0; i < 400 && menu.state != CMenuManager::kMain; ++i) {
                step({});
            }
            menu.selection = c.entry;
            step({accept});
            // Accept starts the main page's fade-out on the same update.
            EXPECT_EQ(menu.main.fadeState, CGuiElement::kFadingOut);
            for (int i = 0; i < 12; ++i) {
                step({});
            }
            EXPECT_EQ(menu.state, c.state);
            EXPECT_NE(c.page(menu).fadeState, CGuiElement::kHidden);
            // Only the exit entry logs the pause sign.
            EXPECT_EQ(f.services.logged("sign pause"), c.entry == 4);
            // The new-game entry sets the fade factor to 0.85; the other entries leave the 0.875
            // set by the delay.
            EXPECT_EQ(menu.main.fadeFactor, c.entry == 0 ? 0.85f : 0.875f);
        }
    }
}

TEST_F(MenuManagerTest, ExitAnsweredNoReturnsToTheMainMenuOnEntry4) {
    reachMain();
    menu_.selection = 4;
    // Forty frames after accept, the exit page is fully shown.
    frame({16});
    idle(40);
    ASSERT_EQ(menu_.exit.fadeState, CGuiElement::kShown);
    frame({16});  // no is preselected
    idle(40);
    EXPECT_EQ(menu_.state, CMenuManager::kMain);
    EXPECT_EQ(menu_.selection, 4);
    EXPECT_FALSE(f_.services.quit);
    EXPECT_TRUE(f_.services.logged("clear signs"));
    EXPECT_TRUE(f_.services.logged("sign quitar_pause"));
    // The exit page's selection 1 is the no answer, preselected when it opened.
    EXPECT_EQ(menu_.exit.selection, 1);
    EXPECT_EQ(menu_.main.fadeState, CGuiElement::kShown);
}

TEST_F(MenuManagerTest, ExitAnsweredYesRaisesTheQuitFlag) {
    reachMain();
    menu_.selection = 4;
    frame({16});
    idle(40);
    // A left move takes the exit page's answer to yes, and one more frame after the accept raises
    // quit.
    frame({12});
    frame({16});
    frame();
    EXPECT_TRUE(f_.services.quit);
    EXPECT_FALSE(menu_.effects[0]->isActive());
    // Quitting switches the effects off but never starts a game.
    EXPECT_FALSE(menu_.startGame);
}

TEST_F(MenuManagerTest, CreditsCloseOnBackAndTheMainMenuReturns) {
    reachMain();
    menu_.selection = 2;
    frame({7});
    idle(60);
    ASSERT_EQ(menu_.creditos.fadeState, CGuiElement::kShown);
    // All move actions are ignored on the credits page; only 17 closes it.
    for (int action : {0, 1, 2, 3, 12, 13, 14, 15}) {
        frame({action});
    }
    EXPECT_FALSE(menu_.creditos.done);
    EXPECT_EQ(menu_.state, CMenuManager::kCredits);
    frame({17});
    idle(60);
    EXPECT_EQ(menu_.state, CMenuManager::kMain);
    EXPECT_FALSE(menu_.creditos.done);
    EXPECT_EQ(menu_.creditos.fadeState, CGuiElement::kHidden);
    // Closing plays "menu_atras" as the last sound.
    EXPECT_EQ(f_.services.sounds.back(), "menu_atras");
}

// A page that reports done fades out and is reset while the main page
// fades back in; an options page that ended with an accepted restart leaves
// for the exit state with the music and the screen fading out instead.
TEST(MenuManagerPagesTest, ClosingPagesReturnToTheMainMenuUnlessQuitting) {
    const struct {
        const char* name;
        int entry;
        bool quit;
        int finalState;
    } cases[] = {
        {"instructions", 1, false, CMenuManager::kMain},
        {"credits", 2, false, CMenuManager::kMain},
        {"options", 3, false, CMenuManager::kMain},
        {"options after an accepted restart", 3, true, CMenuManager::kExit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFrontendFixture f;
        CMenuManager menu;
        menu.init(f.context);
        for (int i = 0; i < 400 && menu.state != CMenuManager::kMain; ++i) {
            menu.update(kDt);
        }
        menu.selection = c.entry;
        // Accept is set by hand for a single update, since this test has no frame helper.
        f.services.pressed = {16};
        menu.update(kDt);
        f.services.pressed.clear();
        for (int i = 0; i < 60; ++i) {
            menu.update(kDt);
        }
        // Selects the page the chosen entry opened, through its common base, so done and fadeState
        // can be set directly.
        IMenuAbstract& page = c.entry == 1   ? static_cast<IMenuAbstract&>(menu.instructions)
                              : c.entry == 2 ? static_cast<IMenuAbstract&>(menu.creditos)
                                             : static_cast<IMenuAbstract&>(menu.opciones);
        ASSERT_EQ(page.fadeState, CGuiElement::kShown);
        // Marked done by hand, as if the page had finished. Setting quit first stands for an
        // options page that ended with an accepted restart.
        page.done = true;
        f.services.quit = c.quit;
        menu.update(kDt);
        EXPECT_EQ(page.fadeState, CGuiElement::kFadingOut);
        // The done flag is cleared only on the way back to the main menu; when quitting it stays
        // set.
        EXPECT_EQ(page.done, c.quit) << "reset only when going back to the main menu";
        EXPECT_EQ(menu.main.fadeState, c.quit ? CGuiElement::kHidden : CGuiElement::kFadingIn);
        EXPECT_EQ(f.services.logged("sign fundido_negro"), c.quit);
        // When quitting, the log shows the music fading to 0 over 0.5 alongside the black fade
        // sign.
        EXPECT_EQ(f.services.logged("fade music 0.000000 0.500000"), c.quit);
        for (int i = 0; i < 12; ++i) {
            menu.update(kDt);
        }
        EXPECT_EQ(menu.state, c.finalState);
    }
}

// The new-game sequence runs 5.25 s from its first visible update and ends
// with the start flag; meanwhile only its page is drawn.
TEST_F(MenuManagerTest, NewGameRaisesTheStartFlagAfterItsSequence) {
    reachMain();
    // After reachMain the selection is 0, so accept opens the new game.
    frame({16});
    int frames = 0;
    while (!menu_.startGame && frames < 1000) {
        frame();
        ++frames;
        if (menu_.state == CMenuManager::kNewGame) {
            // The sprite queue is cleared and redrawn on each new-game frame, so every recorded
            // sprite belongs to that frame and must be the page's logo.
            f_.sprites.reset();
            menu_.render();
            for (const TSpriteRecord& s : f_.sprites.getQueue()) {
                EXPECT_EQ(s.texture, menu_.newgame.logo);
            }
        }
    }
    ASSERT_TRUE(menu_.startGame);
    // Each of the five waits may take one frame more as the timer sums
    // sixtieths; none ends early.
    EXPECT_GE(frames * kDt, 5.25f);
    // Eight frames of slack cover the five waits, each possibly one frame over.
    EXPECT_LE(frames * kDt, 5.25f + 8.0f * kDt);
    // In this order: the menu's barrel leaves behind the black, with the
    // level script's cows, not in sight of the play camera.
    const std::vector<std::string>& log = f_.services.log;
    auto from = log.begin();
    for (const char* entry :
         {"script camara_del_inicio_1", "hide boards", "activate player", "sign fundido_negro",
          "release textures", "remove barrel", "script TAREAS_INICIO_JUEGO", "clear signs",
          "sign quitar_tinte", "song banjo"}) {
        // Each search starts at the previous match, so the entries must appear in this order.
        const auto at = std::find(from, log.end(), std::string(entry));
        EXPECT_NE(at, log.end()) << entry << " missing or out of order";
        // On a miss the start stays put, so the remaining entries are still checked.
        from = at != log.end() ? at : from;
    }
    EXPECT_FALSE(menu_.effects[0]->isActive());
    frame();
    // The frame after the start flag hides the new-game page.
    EXPECT_FALSE(menu_.newgame.visible);
}

// With no art at all the menus still run, lay out with finite positions
// and draw nothing.
TEST(MenuManagerArtTest, MissingArtDrawsNothingAndDoesNotCrash) {
    CFrontendFixture f(1024, 768, false);
    CMenuManager menu;
    menu.init(f.context);
    // Every page is forced shown at full alpha, so one render reaches all their draw code.
    for (CGuiElement* page : std::initializer_list<CGuiElement*>{
             &menu.main, &menu.opciones, &menu.instructions, &menu.creditos, &menu.exit}) {
        page->fadeState = CGuiElement::kShown;
        page->alpha = 1.0f;
    }
    menu.update(kDt);
    menu.render();
    // Sprites are still queued, each with a null texture.
    ASSERT_FALSE(f.sprites.getQueue().empty());
    for (const TSpriteRecord& s : f.sprites.getQueue()) {
        EXPECT_EQ(s.texture, nullptr);
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    }
}

// With the generated art every page of both display classes draws real
// textures whose centres lie on the screen.
TEST(MenuManagerArtTest, EveryPageDrawsItsArtOnScreenInBothDisplayClasses) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CFrontendFixture f(size.first, size.second);
        CMenuManager menu;
        menu.init(f.context);
        for (CGuiElement* page : std::initializer_list<CGuiElement*>{
                 &menu.main, &menu.opciones, &menu.instructions, &menu.creditos, &menu.exit}) {
            page->fadeState = CGuiElement::kShown;
            page->alpha = 1.0f;
            page->visible = true;
        }
        // Sets the main state directly, without running the intro.
        menu.state = CMenuManager::kMain;
        menu.render();
        int drawn = 0;
        for (const TSpriteRecord& s : f.sprites.getQueue()) {
            ASSERT_NE(s.texture, nullptr);
            // Maps centres from -1..1 to 0..1, with y flipped. A centreX of -1 becomes 0, and a
            // centreY of 1 becomes 0 at the top; a 5% margin is allowed past each edge.
            const float cx = (s.centreX + 1.0f) * 0.5f;
            const float cy = (1.0f - s.centreY) * 0.5f;
            EXPECT_GT(cx, -0.05f);
            EXPECT_LT(cx, 1.05f);
            EXPECT_GT(cy, -0.05f);
            EXPECT_LT(cy, 1.05f);
            ++drawn;
        }
        // More than 60 sprites must be drawn across the five pages.
        EXPECT_GT(drawn, 60);
    }
}

}  // namespace

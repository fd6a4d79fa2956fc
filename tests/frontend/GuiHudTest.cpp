#include "frontend/GuiHud.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GuiHudTest : public testing::Test {
protected:
    void SetUp() override {
        hud.setContext(&f.context);
        hud.init();
        hud.setVisible(true);
        f.player.checkpoint = 3;
    }
    void frame(bool confirm = false) {
        if (confirm) {
            f.services.pressed = {CGuiGameover::kConfirm};
        }
        hud.update(kFrame);
        f.services.pressed.clear();
    }
    CFrontendFixture f;
    CGuiHud hud;
};

TEST_F(GuiHudTest, GameOverSwapsThePlayElementsForTheScreenAndConfirmRestarts) {
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    EXPECT_EQ(hud.showGameOver(), 1);
    EXPECT_TRUE(f.services.logged("sign game_over"));
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kFadingIn);
    EXPECT_EQ(hud.life.fadeState, CGuiElement::kFadingOut);
    EXPECT_EQ(hud.gun.fadeState, CGuiElement::kFadingOut);

    // Shown on: the pause menu stays shut.
    f.player.setAnimState(kPlayerCorpse);
    frame();
    EXPECT_TRUE(f.player.noPause);
    EXPECT_EQ(f.player.state, kPlayerCorpse);

    // Confirm while still fading in restarts at once. The level's restore
    // moves the player to idle; INIT must still come after it, or the
    // guard and the combos are never given back.
    f.services.onRestore = [&] { f.player.setAnimState(kPlayerIdle); };
    frame(true);
    EXPECT_EQ(f.player.state, kPlayerInit);
    EXPECT_TRUE(f.services.logged("restore checkpoint 3"));
    EXPECT_TRUE(f.services.logged("sign quitar_tinte"));
    EXPECT_FALSE(hud.gameOver);
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kFadingOut);
    EXPECT_EQ(hud.life.fadeState, CGuiElement::kFadingIn);

    f.player.setAnimState(kPlayerIdle);
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kHidden);
    EXPECT_FALSE(f.player.noPause) << "the pause lock outlived the screen";
    EXPECT_EQ(f.player.state, kPlayerIdle) << "the screen restarted the player twice";
    EXPECT_EQ(std::count(f.services.log.begin(), f.services.log.end(), "restore checkpoint 3"), 1);
}

// The player's count can change where no one tells the gun (a checkpoint
// restore, a script, a test driver); the HUD still ends on his count.
TEST_F(GuiHudTest, TheGunEndsOnThePlayersCountHoweverItChanged) {
    const int kCounts[] = {6, 2, 5, 0};
    for (int count : kCounts) {
        SCOPED_TRACE(count);
        f.player.bullets = count;
        for (int i = 0; i < 40; ++i) {
            frame();
        }
        EXPECT_EQ(hud.gun.shown, count);
    }
}

TEST_F(GuiHudTest, VisibilityFollowsTheGameOverFlag) {
    const struct {
        const char* name;
        bool gameOver;
        int gameover, life;
    } kRows[] = {
        {"in play the elements come back", false, CGuiElement::kHidden, CGuiElement::kFadingIn},
        {"over, only the screen comes back", true, CGuiElement::kFadingIn, CGuiElement::kHidden},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        hud.setVisible(false);
        for (int i = 0; i < 60; ++i) {
            frame();
        }
        hud.gameOver = row.gameOver;
        hud.setVisible(true);
        EXPECT_EQ(hud.gameover.fadeState, row.gameover);
        EXPECT_EQ(hud.life.fadeState, row.life);
        EXPECT_EQ(hud.gun.fadeState, row.life);
        EXPECT_EQ(hud.checkpoint.fadeState, CGuiElement::kHidden);
    }
}

TEST_F(GuiHudTest, RenderQueuesItsSpritesInsideItsOwnBracket) {
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    f.sprites.reset();
    hud.render();
    EXPECT_FALSE(f.sprites.isRecording());
    EXPECT_GE(f.sprites.getQueue().size(), 4u) << "life (3 sprites) and gun";
}

// The notice fades in, shows its label from 0.45 s (opaque 0.15 s later)
// and starts fading out 1.5 s after the label appeared.
TEST_F(GuiHudTest, CheckpointNoticeRunsItsTimeline) {
    const TTextureSize first = getTextureSize(hud.checkpoint.frames.frames.front(), 1024, 768);
    ASSERT_GT(first.w, 0.0f);
    EXPECT_FLOAT_EQ(hud.checkpoint.x, first.w / 2.0f);
    EXPECT_FLOAT_EQ(hud.checkpoint.y, 1.0f - 0.75f * first.h);
    EXPECT_FLOAT_EQ(hud.checkpoint.labelX, first.w);

    hud.showCheckpoint();
    const float dt = 0.05f;
    const struct {
        float at;
        int phase;
        float labelAlpha;
        int fade;
    } kRows[] = {
        {0.40f, 0, 0.0f, CGuiElement::kFadingIn},    {0.50f, 1, 0.3333f, CGuiElement::kFadingIn},
        {0.55f, 1, 0.6667f, CGuiElement::kFadingIn}, {0.60f, 1, 1.0f, CGuiElement::kFadingIn},
        {1.90f, 1, 1.0f, CGuiElement::kShown},       {2.00f, 1, 1.0f, CGuiElement::kFadingOut},
    };
    float t = 0.0f;
    for (const auto& row : kRows) {
        while (t < row.at - 1e-4f) {
            hud.checkpoint.update(dt);
            t += dt;
        }
        SCOPED_TRACE(row.at);
        EXPECT_EQ(hud.checkpoint.phase, row.phase);
        EXPECT_NEAR(hud.checkpoint.labelAlpha, row.labelAlpha, 0.01f);
        EXPECT_EQ(hud.checkpoint.fadeState, row.fade);
    }
}

// On every screen the settings accept, every piece of the HUD and of the
// game-over screen is whole on the screen: the life gauge with its heart,
// the revolver, the game-over words, picture and prompt (its letters as
// drawn, not cut at an edge).
TEST(GuiHudLayoutTest, EveryPieceIsWholeOnEveryScreen) {
    for (const TScreenCase& d : everySettingsSize()) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        CFrontendFixture f(d.width, d.height);
        CGuiHud hud;
        hud.setContext(&f.context);
        hud.init();
        const std::string folder = f.config.getTextureFolder();
        const struct {
            const char* what;
            std::string file;
            const TTexture* texture;
            float x, y;
        } kPieces[] = {
            {"life gauge", "gui/life/gui_life_background.dds", hud.life.background, hud.life.x,
             hud.life.y},
            {"revolver", "gui/gun/gui_gun_022.dds", hud.gun.loadSequences[6].front(), hud.gun.x,
             hud.gun.y},
            {"GAME", "menu/otros/game.dds", hud.gameover.game, hud.gameover.gamePos.x,
             hud.gameover.gamePos.y},
            {"OVER", "menu/otros/over.dds", hud.gameover.over, hud.gameover.overPos.x,
             hud.gameover.overPos.y},
            {"fallen hero", "menu/otros/feng_dead.dds", hud.gameover.picture,
             hud.gameover.picturePos.x, hud.gameover.picturePos.y},
            {"prompt", "menu/otros/continueplaying_txt.dds", hud.gameover.prompt,
             hud.gameover.promptPos.x, hud.gameover.promptPos.y},
        };
        for (const auto& piece : kPieces) {
            const art_pixels::Rect r = art_pixels::shownRect(folder + piece.file, piece.texture,
                                                             piece.x, piece.y, true, d.width,
                                                             d.height);
            ASSERT_FALSE(r.empty()) << piece.what;
            EXPECT_TRUE(r.left >= 0.0f && r.top >= 0.0f && r.right <= d.width &&
                        r.bottom <= d.height)
                << piece.what << " " << art_pixels::describe(r) << " leaves the screen";
        }
    }
}

}  // namespace

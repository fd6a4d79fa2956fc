// The player and the real HUD together: what the life indicator shows of
// his hits and his guard, and the death that puts up the game-over screen,
// whose confirm starts him over at the last checkpoint.

#include "characters/EntityPlayer.h"
#include "frontend/GuiHud.h"
#include "tests/characters/PlayerRig.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 32.0f;

class EntityPlayerHudTest : public ::testing::Test {
protected:
    EntityPlayerHudTest() : player(f.player) {
        TPlayerServices services;
        services.hud = &hud;
        rig.setUp(player, services, "<combos/>");
        player.setAnimState(kPlayerInit);
        hud.setContext(&f.context);
        hud.init();
        hud.setVisible(true);
    }

    void SetUp() override {
        ASSERT_TRUE(rig.loaded);
        frame({});
        ASSERT_EQ(player.state, kPlayerIdle);
        ASSERT_GT(player.maxLife, 0);
    }

    // One game frame: the player with the actions held now, then the HUD
    // with the screen's confirm when asked.
    void frame(const std::vector<int>& held, bool confirm = false) {
        rig.step(player, held, kDt);
        if (confirm) {
            f.services.pressed = {CGuiGameover::kConfirm};
        }
        hud.update(kDt);
        f.services.pressed.clear();
    }

    int logged(const std::string& entry) const {
        return static_cast<int>(std::count(f.services.log.begin(), f.services.log.end(), entry));
    }

    PlayerRig rig;  // before the frontend fixture, which holds the player
    CFrontendFixture f;
    TEntityPlayer& player;
    CGuiHud hud;
};

// The flash tells a hit the guard took from one that got through; the
// player's state after the hit decides it, so a guard broken from behind
// flashes as a real hit.
TEST_F(EntityPlayerHudTest, HitsFlashTheLifeIndicatorByWhatTheyCost) {
    struct Row {
        const char* fault;
        int state;
        bool invulnerable;
        bool guarded;
        int flash;  // -1: nothing queued
    };
    const Row rows[] = {
        {"a real hit in the open flashes", kPlayerIdle, false, false, CGuiLife::kHitFlash},
        {"a guarded hit flashes the guard", kPlayerBlocking, false, true,
         CGuiLife::kGuardHitFlash},
        {"a hit through the guard is a real hit", kPlayerBlocking, false, false,
         CGuiLife::kHitFlash},
        {"an ignored hit shows nothing", kPlayerDashing, true, false, -1},
        {"a hit while aiming shows nothing", kPlayerRevolverAim, false, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        hud.life.events.clear();
        player.setAnimState(r.state);
        player.invulnerable = r.invulnerable;
        player.life = 80;
        player.block = 40;
        if (r.guarded) {
            player.guardHit(5);
        } else {
            player.receiveHit(5, nullptr);
        }
        if (r.flash < 0) {
            EXPECT_TRUE(hud.life.events.empty());
        } else {
            ASSERT_EQ(hud.life.events.size(), 1u);
            EXPECT_EQ(hud.life.events.front(), r.flash);
        }
    }
}

// Every way into the guard opens the meter; the release and the dash out of
// it close the meter again.
TEST_F(EntityPlayerHudTest, GuardMeterOpensAndClosesWithTheGuard) {
    struct Row {
        const char* fault;
        std::vector<int> leave;  // held while the guard is up and leaving it
        int endState;
    };
    const Row rows[] = {
        {"released guard", {}, kPlayerIdle},
        {"dash out of the guard", {9, 1}, kPlayerDashing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        frame({});
        frame({9});
        ASSERT_EQ(player.state, kPlayerStartBlock);
        EXPECT_EQ(hud.life.display, CGuiLife::kMeterOpen);
        for (int i = 0; i < 8; ++i) {
            frame({9});
        }
        ASSERT_EQ(player.state, kPlayerBlocking);
        EXPECT_EQ(hud.life.blocks, 4) << "a full guard shows four blocks";
        EXPECT_EQ(hud.life.display, CGuiLife::kMeterOpen);
        for (int i = 0; i < 10 && player.state != r.endState; ++i) {
            frame(r.leave);
        }
        ASSERT_EQ(player.state, r.endState);
        EXPECT_EQ(hud.life.display, CGuiLife::kMeterClosing);
        player.invulnerable = false;
        player.resetAttackSlots();
    }

    // Into the guard from a run.
    player.setAnimState(kPlayerIdle);
    for (int i = 0; i < 20; ++i) {
        frame({});
    }
    ASSERT_EQ(hud.life.display, CGuiLife::kPlain);
    frame({2});
    ASSERT_EQ(player.state, kPlayerRunning);
    frame({2, 9});
    EXPECT_EQ(player.state, kPlayerStartBlock);
    EXPECT_EQ(hud.life.display, CGuiLife::kMeterOpen);
}

// Death runs for a second, then the game-over screen comes up and keeps the
// pause shut; its confirm starts the player over with full life at the
// checkpoint he last reached, once.
TEST_F(EntityPlayerHudTest, DeathPutsUpTheGameOverScreenWhoseConfirmRestarts) {
    player.saveCheckpoint(2);
    player.life = 10;
    player.receiveHit(30, nullptr);
    ASSERT_EQ(player.state, kPlayerDying);
    for (int i = 0; i < 32; ++i) {  // 1.0 s exactly: not yet past the limit
        frame({});
    }
    EXPECT_EQ(player.state, kPlayerDying);
    EXPECT_FALSE(hud.gameOver);
    frame({});
    EXPECT_EQ(player.state, kPlayerCorpse);
    EXPECT_TRUE(hud.gameOver);
    EXPECT_EQ(logged("sign game_over"), 1);
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kFadingIn);
    EXPECT_EQ(hud.life.fadeState, CGuiElement::kFadingOut);

    for (int i = 0; i < 60; ++i) {
        frame({});
        ASSERT_TRUE(player.noPause) << "the pause menu could open over the screen";
        ASSERT_EQ(player.state, kPlayerCorpse) << "the corpse got up on its own";
    }
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kShown);
    EXPECT_EQ(logged("sign game_over"), 1) << "shown once, not every frame of the corpse";

    frame({}, true);
    EXPECT_EQ(player.state, kPlayerInit);
    EXPECT_EQ(logged("restore checkpoint 2"), 1);
    EXPECT_FALSE(hud.gameOver);
    frame({});
    EXPECT_EQ(player.state, kPlayerIdle);
    EXPECT_EQ(player.life, player.maxLife);
    EXPECT_EQ(player.block, player.maxBlock);
    for (int i = 0; i < 60; ++i) {
        frame({});
    }
    EXPECT_EQ(hud.gameover.fadeState, CGuiElement::kHidden);
    EXPECT_FALSE(player.noPause);
    EXPECT_EQ(logged("restore checkpoint 2"), 1);
    EXPECT_EQ(hud.life.fadeState, CGuiElement::kShown);
}

}  // namespace

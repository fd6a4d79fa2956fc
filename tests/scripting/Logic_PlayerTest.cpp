/*
 * Tests the player script functions, and the input, HUD and tutorial functions. The player tests
 * set a TEntityPlayer as the world's hero and read its position, yaw, state and flags after one
 * script. The tutorial tests give the world a CCartelManager holding one sign, 'x'. They read both
 * the world's recorded calls and the signs the manager shows. Each table row runs on a fresh
 * LogicFixture, so its result depends on its own script alone.
 */
#include "characters/EntityPlayer.h"
#include "scripting/Logic.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/CartelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each row gives the expected position, yaw in radians, state and four flags after its script.
// Rows that refuse a call expect the starting values.
TEST(PlayerScriptTest, ScriptsPlaceHideAndLockThePlayer) {
    struct Row {
        const char* fault;
        const char* script;
        Vec3 position;
        float yaw;
        int state;  // the player runs, facing yaw 0, before each script
        bool invisible;
        bool noControl;
        bool noPause;
        bool abductionStep;
    };
    // Scripts give yaw in degrees: 90 becomes kHalfPi, and -180 becomes -2 × kHalfPi = -π.
    const float kHalfPi = 3.1415927f / 2.0f;
    const Row rows[] = {
        {"four arguments place and turn without forcing idle", "mover_player(1, 2, 3, 90)",
         {1, 2, 3}, kHalfPi, kPlayerRunning, false, false, false, false},
        {"a fifth argument forces idle", "mover_player(1, 2, 3, 90, true)", {1, 2, 3}, kHalfPi,
         kPlayerIdle, false, false, false, false},
        {"a false fifth argument keeps the state", "mover_player(1, 2, 3, 90, false)",
         {1, 2, 3}, kHalfPi, kPlayerRunning, false, false, false, false},
        {"the fifth is ignored when a sixth follows", "mover_player(1, 2, 3, 90, true, 0)",
         {1, 2, 3}, kHalfPi, kPlayerRunning, false, false, false, false},
        {"numeric strings are numbers", "mover_player('4', '5', '6', '-180')", {4, 5, 6},
         -2.0f * kHalfPi, kPlayerRunning, false, false, false, false},
        {"three arguments are refused", "mover_player(1, 2, 3)", {0, 0, 0}, 0.0f,
         kPlayerRunning, false, false, false, false},
        {"a word for a number is refused", "mover_player('x', 2, 3, 90)", {0, 0, 0}, 0.0f,
         kPlayerRunning, false, false, false, false},
        {"taking control bars pause as well", "quitarControl('ignored')", {0, 0, 0}, 0.0f,
         kPlayerRunning, false, true, true, false},
        {"invisible hides the player from aliens", "playerInvisible()", {0, 0, 0}, 0.0f,
         kPlayerRunning, true, false, false, false},
        {"visible undoes invisible", "playerInvisible() playerVisible(1)", {0, 0, 0}, 0.0f,
         kPlayerRunning, false, false, false, false},
        {"the abduction steps on", "paso_cutscene_abduccion()", {0, 0, 0}, 0.0f,
         kPlayerRunning, false, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // A new player per row, running and facing yaw 0, so no state or flag carries from one row
        // to the next. An untouched position is the origin, as the refused rows expect.
        auto player = std::make_unique<TEntityPlayer>();
        player->state = kPlayerRunning;
        player->yaw = 0.0f;
        LogicFixture f;
        f.world.hero = player.get();
        // mover_player takes x, y, z and yaw. A fifth argument of true forces idle, but only when
        // no sixth argument follows. quitarControl with an unused argument sets both noControl and
        // noPause.
        f.run(r.script);
        EXPECT_FLOAT_EQ(player->position.x, r.position.x);
        EXPECT_FLOAT_EQ(player->position.y, r.position.y);
        EXPECT_FLOAT_EQ(player->position.z, r.position.z);
        EXPECT_FLOAT_EQ(player->yaw, r.yaw);
        EXPECT_EQ(player->state, r.state);
        EXPECT_EQ(player->invisible, r.invisible);
        EXPECT_EQ(player->noControl, r.noControl);
        EXPECT_EQ(player->noPause, r.noPause);
        EXPECT_EQ(player->abductionStep, r.abductionStep);
    }
}

// mover_player also rebuilds the player's world matrix, not only its position field.
TEST(PlayerScriptTest, MovingRebuildsTheWorldMatrix) {
    TEntityPlayer player;
    LogicFixture f;
    f.world.hero = &player;
    f.run("mover_player(7, 8, 9, 0)");
    // Yaw 0 leaves the rotation alone: the translation row is the position.
    const Vec3 moved = matrixGetTranslation(player.world);
    EXPECT_FLOAT_EQ(moved.x, 7.0f);
    EXPECT_FLOAT_EQ(moved.y, 8.0f);
    EXPECT_FLOAT_EQ(moved.z, 9.0f);
}

TEST(PlayerScriptTest, WithoutAPlayerTheFunctionsDoNothing) {
    LogicFixture f;
    f.run("mover_player(1, 2, 3, 90, true) quitarControl() playerInvisible() playerVisible() "
          "paso_cutscene_abduccion()");
    // With no hero set, nothing reaches the world, and its record of calls stays empty.
    EXPECT_TRUE(f.world.calls.empty());
}

class TutorialScriptTest : public ::testing::Test {
protected:
    // The tint services are no-op lambdas, so the sign manager can show signs with no renderer.
    // The one sign loaded is named 'x'.
    TutorialScriptTest() {
        CCartelManager::Services services;
        services.resetTint = [] {};
        services.setTint = [](std::uint8_t, std::uint8_t, std::uint8_t) {};
        signs.setServices(services);
        EXPECT_TRUE(signs.loadText("<carteles><cartel name='x'/></carteles>", "carteles.xml"));
    }
    CCartelManager signs;
};

TEST_F(TutorialScriptTest, InputHudAndTutorialRequests) {
    struct Sign {
        const char* name;
        float stay;
    };
    // Per row: the tutorial flag, the script, the calls the world must record, and the signs that
    // must show, with their stay in seconds.
    struct Row {
        const char* fault;
        bool tutorial;
        const char* script;
        std::vector<std::string> calls;
        std::vector<Sign> shown;
    };
    const Row rows[] = {
        {"input goes on", false, "activar_input(1, 2)", {"input.on"}, {}},
        {"input goes off", false, "desactivar_input()", {"input.off"}, {}},
        {"the HUD shows", false, "uiVisible(true)", {"hud.show"}, {}},
        {"the HUD hides on false", false, "uiVisible(false)", {"hud.hide"}, {}},
        {"zero is true to a script", false, "uiVisible(0)", {"hud.show"}, {}},
        {"the HUD needs exactly one argument", false, "uiVisible() uiVisible(true, true)", {},
         {}},
        {"a tutorial sign stays four seconds", true, "activar_tutorial('x')", {}, {{"x", 4.0f}}},
        {"a tutorial sign takes its stay", true, "activar_tutorial('x', 2.5)", {},
         {{"x", 2.5f}}},
        {"a bad stay shows nothing", true, "activar_tutorial('x', 'long')", {}, {}},
        {"three arguments show nothing", true, "activar_tutorial('x', 1, 2)", {}, {}},
        {"no tutorial sign with the flag off", false, "activar_tutorial('x')", {}, {}},
        {"the forced sign ignores the flag", false, "activar_tutorial_xmishuevos('x')", {},
         {{"x", 4.0f}}},
        {"the forced sign takes exactly one", false, "activar_tutorial_xmishuevos('x', 9)", {},
         {}},
        {"the blocking screen opens named", true, "activar_tutorial_bloqueante('saltar')",
         {"tutorial saltar"}, {}},
        {"no blocking screen with the flag off", false, "activar_tutorial_bloqueante('saltar')",
         {}, {}},
        {"the blocking screen takes exactly one", true,
         "activar_tutorial_bloqueante() activar_tutorial_bloqueante('a', 'b')", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // The fixture's sign manager is shared by all rows, so it is emptied before each one.
        signs.clear();
        LogicFixture f;
        f.world.signs = &signs;
        // Read by activar_tutorial and activar_tutorial_bloqueante. activar_tutorial_xmishuevos
        // shows its sign whatever the flag.
        f.world.tutorial = r.tutorial;
        f.run(r.script);
        // uiVisible(0) records hud.show because 0 is true in Lua. A sign's stay defaults to 4 s,
        // and a stay that is not a number shows nothing.
        EXPECT_EQ(f.world.calls, r.calls);
        const std::vector<TCartel>& shown = signs.getShown();
        ASSERT_EQ(shown.size(), r.shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].name, r.shown[i].name);
            // Every shown sign, whichever function showed it, is not held and fades in over 0.15
            // s.
            EXPECT_FALSE(shown[i].hold);
            EXPECT_FLOAT_EQ(shown[i].fadeIn, 0.15f);
            EXPECT_FLOAT_EQ(shown[i].stay, r.shown[i].stay);
        }
    }
}

}  // namespace

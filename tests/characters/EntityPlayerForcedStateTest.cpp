// States forced on the player from outside (a cutscene, a script's move to
// idle, a level's or checkpoint's restart) while a state of his own has the
// rest of the game set up: the dash's barred attack slots, the revolver's
// slowed time, camera, light and crosshairs, the stampede's camera. Also the
// hits an abduction ignores, the bullets a melee blow earns and the source
// the holster's blast strikes from.

#include "base/MathHelpers.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "tests/characters/PlayerFixture.h"
#include "tests/render/PlainCameraHost.h"

#include <functional>

namespace {

// A character in the collision world that records the blows it takes.
class Struck : public IPersonaje {
public:
    explicit Struck(CCollisionWorld& world, const Vec3& at) : IPersonaje(false, true, 0.0f) {
        position = at;
        life = 100;
        setCollisionWorld(&world);
        initFromCatalogue("target", "");
    }
    int hit(int damage, const Vec3* source) override {
        damages.push_back(damage);
        sources.push_back(source != nullptr ? *source : Vec3(-999.0f));
        life -= damage;
        return life;
    }
    void reset() override {}
    std::vector<int> damages;
    std::vector<Vec3> sources;
};

class EntityPlayerForcedStateTest : public PlayerFixture {
protected:
    EntityPlayerForcedStateTest() {
        TPlayerServices s = player.getServices();
        s.swapScriptCameraDistance = [this] { calls.push_back("light swap"); };
        s.setCameraBone = [this](const std::string& bone) { calls.push_back("bone " + bone); };
        s.cameraTransitionTime = [] { return 0.7f; };
        s.setCameraTransitionTime = [this](float t) {
            calls.push_back("transition " + std::to_string(t));
        };
        player.setServices(s);
    }

    // Into the revolver's aim at one target, one shot marked.
    void openAim() {
        setCrosshair(5.0f, 0.0f);
        addTarget({0, 0, 10});
        player.bullets = 6;
        ASSERT_TRUE(drawToAim());
        frame({kPlayerGuard});
        ASSERT_EQ(player.shotList.size(), 1u);
    }
};

struct ForcedChange {
    const char* name;
    std::function<void(TEntityPlayer&)> force;
};

const ForcedChange kForcedChanges[] = {
    {"a cutscene", [](TEntityPlayer& p) { p.enterCutscene(); }},
    {"a script's move to idle", [](TEntityPlayer& p) { p.stopMovement(true); }},
    {"a level's restart", [](TEntityPlayer& p) { p.stateInit(); }},
    {"a checkpoint restore", [](TEntityPlayer& p) { p.abortCurrentState(); }},
};

TEST_F(EntityPlayerForcedStateTest, ForcedChangeMidAimGivesTimeCameraLightAndCrosshairsBack) {
    for (const ForcedChange& change : kForcedChanges) {
        SCOPED_TRACE(change.name);
        targets.clear();
        player.setAnimState(kPlayerIdle);
        player.noControl = false;
        frame({});
        openAim();
        calls.clear();
        change.force(player);
        EXPECT_EQ(count("time 0"), 1) << "the world stays slowed";
        EXPECT_EQ(count("camera 3"), 1) << "the aiming camera stays";
        EXPECT_EQ(count("light swap"), 1);
        EXPECT_EQ(count("gun set 5"), 1) << "the HUD keeps counting down the marks";
        EXPECT_EQ(player.spareMarkers.size(), 6u) << "a crosshair stays on screen";
        EXPECT_TRUE(player.activeMarkers.empty());
        EXPECT_TRUE(player.shotList.empty()) << "a marked shot would fire later";
        EXPECT_TRUE(player.targets.empty());

        // Once only, however often the player is forced afterwards.
        const std::size_t made = calls.size();
        change.force(player);
        player.abortCurrentState();
        EXPECT_EQ(calls.size(), made);
    }
}

TEST_F(EntityPlayerForcedStateTest, ForcedChangeMidDashFreesTheAttackSlots) {
    player.dashTime = 0.9f;
    for (const ForcedChange& change : kForcedChanges) {
        SCOPED_TRACE(change.name);
        player.setAnimState(kPlayerBlocking);
        player.noControl = false;
        frame({kPlayerGuard});
        frame({kPlayerGuard, kPlayerRight});
        ASSERT_EQ(player.state, kPlayerDashing);
        ASSERT_EQ(player.takeAttackSlot(), -1);
        change.force(player);
        EXPECT_FALSE(player.invulnerable);
        EXPECT_FALSE(player.dashWindow);
        player.noControl = false;
        player.setAnimState(kPlayerIdle);
        // Two seconds: past the pool's cooldown.
        for (int i = 0; i < 60; ++i) {
            frame({});
        }
        const int slot = player.takeAttackSlot();
        EXPECT_GE(slot, 0) << "the aliens never attack again";
        player.releaseAttackSlot(slot);
        for (int i = 0; i < 60; ++i) {
            frame({});
        }
    }
}

TEST_F(EntityPlayerForcedStateTest, ForcedChangeMidStampedeGivesTheCameraBack) {
    player.setComboDocument(R"(<combos>
      <combo name="adebil1" duracion="30">
        <transition buttonID="DEBIL" nextAnimation="fatality" windowIn="0" windowOut="20"
                    transition="10" numBalas="4"/>
      </combo>
      <combo name="fatality" duracion="100" blendout="true" blendoutInicio="92"/>
    </combos>)");
    player.maxBullets = 6;
    for (const ForcedChange& change : kForcedChanges) {
        SCOPED_TRACE(change.name);
        player.loadCombos();
        player.setAnimState(kPlayerIdle);
        player.noControl = false;
        player.bullets = 4;
        frame({kPlayerWeak});
        frame({});
        frame({kPlayerWeak});
        for (int k = 0; k < 12 && player.currentMove != "fatality"; ++k) {
            frame({});
        }
        ASSERT_EQ(player.currentMove, "fatality");
        ASSERT_EQ(count("bone Bip01"), 1);
        calls.clear();
        change.force(player);
        EXPECT_EQ(calls, (std::vector<std::string>{"bone ", "transition 0.700000"}));
        EXPECT_FALSE(player.invulnerable) << "the stampede's shield outlives it";
        EXPECT_EQ(player.pendingBulletCost, 0);
        EXPECT_EQ(player.bullets, 4);
        calls.clear();
    }
}

// Without the switch to idle the state goes on and ends itself, once.
TEST_F(EntityPlayerForcedStateTest, AMoveThatKeepsTheStateLeavesTheAimToEndItself) {
    openAim();
    player.stopMovement(false);
    EXPECT_EQ(player.state, kPlayerRevolverAim);
    EXPECT_EQ(count("time 0"), 0);
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(count("time 0"), 1);
    EXPECT_EQ(count("light swap"), 1);
    EXPECT_EQ(targets[0]->damages, std::vector<int>{70});
}

// A camera mode asked for while the revolver aims is the one the holster
// brings back; without one, the mode from before the aim comes back.
TEST_F(EntityPlayerForcedStateTest, HolsterBringsBackAModeParkedDuringTheAim) {
    struct Row {
        const char* fault;
        int parked;  // -1: none
        int expected;
    };
    const Row rows[] = {
        {"nothing parked: the mode from before", -1, 3},
        {"a parked mode is not lost", 0, 0},
        {"a parked close mode too", 7, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        targets.clear();
        cameraMode = 3;
        player.setAnimState(kPlayerIdle);
        frame({});
        openAim();
        if (r.parked >= 0) {
            player.parkCameraMode(r.parked);
        }
        frame({kPlayerRevolver});
        ASSERT_TRUE(runUntil(kPlayerIdle));
        EXPECT_EQ(cameraMode, r.expected);
        EXPECT_EQ(player.parkedCameraMode, -1) << "the next aim would bring it back again";
    }
}

// Putting the revolver away gives the view back its shadows' reach, through
// the real camera manager and light: a view with a reach of its own (the
// fight's) has that one, any other the reach from before the aim.
TEST_F(EntityPlayerForcedStateTest, HolsterGivesTheViewItsOwnShadowReach) {
    struct Row {
        const char* fault;
        int mode;  // before the aim
        float scriptExtent;  // set by a script before the aim; 0: none
        int parked;  // -1: none
        float expected;
    };
    const Row rows[] = {
        {"the fight's far view keeps the aim's short shadows", 8, 0.0f, -1, 37.5f},
        {"the fight's near view keeps its short shadows", 6, 0.0f, -1, 22.5f},
        {"the usual view loses the script's reach", 0, 30.0f, -1, 30.0f},
        {"a fight view asked for during the aim keeps short shadows", 6, 0.0f, 9, 37.5f},
    };
    const TPlayerServices recorded = player.getServices();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        CPlainCameraHost host;
        TLight light;
        CCameraManager cameras;
        cameras.init(&host, &player, &light);
        TPlayerServices s = player.getServices();
        s.cameraMode = [&cameras] { return cameras.getMode(); };
        s.setCameraMode = [&cameras](int m) { cameras.setMode(m); };
        s.swapScriptCameraDistance = [&light] { light.swapGoalExtents(); };
        player.setServices(s);
        cameras.setMode(r.mode);
        if (r.scriptExtent > 0.0f) {
            light.setGoalExtent(r.scriptExtent);
        }
        targets.clear();
        player.setAnimState(kPlayerIdle);
        frame({});
        openAim();
        ASSERT_EQ(cameras.getMode(), 1);
        ASSERT_EQ(light.getGoalExtent(), TLight::kCloseExtent) << "the aim's close view";
        if (r.parked >= 0) {
            player.parkCameraMode(r.parked);
        }
        frame({kPlayerRevolver});
        ASSERT_TRUE(runUntil(kPlayerIdle));
        EXPECT_EQ(cameras.getMode(), r.parked >= 0 ? r.parked : r.mode);
        EXPECT_EQ(light.getGoalExtent(), r.expected);
        player.setServices(recorded);
    }
}

TEST_F(EntityPlayerForcedStateTest, HolsterBlastStrikesFromItsCentre) {
    setCrosshair(5.0f, 0.0f);
    RevolverTarget& aimed = addTarget({0, 0, 10});
    Struck near(rig.world, Vec3(0.5f, 0.0f, 10.5f));
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    frame({kPlayerGuard});
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerIdle));
    ASSERT_EQ(aimed.damages, std::vector<int>{70});
    ASSERT_EQ(near.damages, std::vector<int>{player.revolverAreaDamage});
    EXPECT_NEAR(near.sources[0].x, 0.0f, 1e-4f) << "struck from the world's origin";
    EXPECT_NEAR(near.sources[0].z, 10.0f, 1e-4f);
}

TEST_F(EntityPlayerForcedStateTest, AbductionIgnoresRealHits) {
    for (int state = kPlayerPreAbduction; state <= kPlayerPreIdle; ++state) {
        SCOPED_TRACE(state);
        player.setAnimState(state);
        player.life = 60;
        EXPECT_EQ(player.receiveHit(25, nullptr), 60);
        EXPECT_EQ(player.state, state) << "knocked out of the abduction";
    }
    player.setAnimState(kPlayerIdle);
    EXPECT_EQ(player.receiveHit(25, nullptr), 35) << "outside it hits still land";
}

// A move's bullet price is paid at its blend-out; a move cut short by a hit
// leaves nothing owed for the next attack to pay.
TEST_F(EntityPlayerForcedStateTest, AnUnpaidPriceDoesNotFollowIntoTheNextAttack) {
    player.setComboDocument(R"(<combos>
      <combo name="adebil1" duracion="30" blendout="true" blendoutInicio="25">
        <transition buttonID="DEBIL" nextAnimation="adebil2" windowIn="0" windowOut="20"
                    transition="10" numBalas="3"/>
      </combo>
      <combo name="adebil2" duracion="30" blendout="true" blendoutInicio="25"/>
    </combos>)");
    player.loadCombos();
    player.maxBullets = 6;
    player.bullets = 5;
    player.impactTime = 0.2f;
    frame({kPlayerWeak});
    frame({});
    frame({kPlayerWeak});
    ASSERT_TRUE(player.nextChosen);
    ASSERT_EQ(player.pendingBulletCost, 3);
    player.receiveHit(5, nullptr);
    ASSERT_TRUE(runUntil(kPlayerIdle));
    frame({kPlayerWeak});
    ASSERT_EQ(player.state, kPlayerAttacking);
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(player.bullets, 5) << "a plain attack paid the price of a chain never made";
}

}  // namespace

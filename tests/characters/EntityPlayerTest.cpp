// The player character frame by frame: its state machine under held and
// pressed actions, the combo chaining, the melee strike, life regeneration
// and the hits it takes. Input comes from a recording source through the
// real input mapping; the collision world is the real one.

#include "base/DebugText.h"
#include "base/MathHelpers.h"
#include "characters/AlienTnt.h"
#include "characters/EntityPlayer.h"
#include "characters/IIAAlien.h"
#include "tests/characters/ActorFixture.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/characters/PlayerRig.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exact in binary, so the combo times fall on known frames.
constexpr float kDt = 1.0f / 32.0f;

// One move with a window that chains a weak press into a second move.
// Frames at 30 a second: damage 6..12, window 10..20, switch at 24, end 30.
const char* const kCombos = R"(<combos>
  <combo name="adebil1" duracion="30">
    <damage damageAmount="10" damageMomentInicio="6" damageMomentFin="12" radius="1"/>
    <transition buttonID="DEBIL" nextAnimation="adebil2" windowIn="10" windowOut="20" transition="24"/>
  </combo>
  <combo name="adebil2" duracion="30">
    <damage damageAmount="20" damageMomentInicio="6" damageMomentFin="12" radius="1"/>
  </combo>
</combos>)";

// A character that counts the blows it takes; an attacked alien turns
// untouchable until it recovers.
class Target : public IPersonaje {
public:
    // Life starts at 100 so the target reads as alive; hit never changes it and only reports
    // lifeAfterHit, which is the life the player judges a kill by.
    Target() : IPersonaje(false, true, 0.0f) { life = 100; }
    // Records each blow and where it came from. A null source is stored as -999 in every
    // coordinate so that a missing source cannot pass for the origin. The return value is what the
    // player reads, so a lifeAfterHit of 0 counts as a kill and pays a bullet.
    int hit(int damage, const Vec3* source) override {
        damages.push_back(damage);
        sources.push_back(source != nullptr ? *source : Vec3(-999.0f));
        // With setsUntouchable true, the first blow shuts the target until the window ends, giving
        // one hit. With false, every frame of contact strikes again: six frames of the damage
        // window give six hits.
        untouchable = setsUntouchable;
        return lifeAfterHit;
    }
    // Per-row knobs: whether a blow leaves the target untouchable, and the life the blow reports
    // back.
    bool setsUntouchable = true;
    int lifeAfterHit = 50;
    std::vector<int> damages;
    std::vector<Vec3> sources;
};

// An effect the player owns, noting when it shows and where it stands.
class WatchedEffect : public IEntity {
public:
    // Counts only the frames in which the effect is active, so updatesShown measures how long the
    // glow showed (46 frames for the stampede, 0 for the area move).
    void update(float) override { updatesShown += active ? 1 : 0; }
    void deactivate() override { active = false; }
    // The activation count lets the special-move test check that the glow comes up once, not once
    // per frame.
    void activate() override {
        active = true;
        ++activations;
    }
    // Render and catalogue hooks do nothing; the effect draws nothing and loads nothing.
    void addRenderParams(const std::vector<IShaderParam*>&) override {}
    void clearRenderParams() override {}
    void initFromCatalogue(const std::string&, const std::string&) override {}
    int updatesShown = 0;
    int activations = 0;
};

// The rig owns the collision world and the debug text. The references to them below are declared
// after the rig, so they bind to members that already exist; moving the rig further down would
// bind them to unbuilt objects.
class EntityPlayerTest : public ::testing::Test {
protected:
    // World services carrying the tracker manager are installed before the rig loads the player,
    // so the weapon trackers added later resolve through them.
    EntityPlayerTest() {
        TWorldServices shared;
        shared.trackers = &trackers;
        // Kept in a member so the installed services last as long as the fixture, not just this
        // constructor.
        scope = std::make_unique<TScopedWorldServices>(shared);
        TPlayerServices services;
        // The lambda reads the member on every call, so a test can change gameState between frames
        // and the player sees it on the next one.
        services.gameState = [this] { return gameState; };
        rig.setUp(player, services, kCombos);
    }

    // The rig's load is checked in SetUp because an ASSERT there stops the test. One empty frame
    // with the playing game state carries the player out of init, and every test starts from idle.
    void SetUp() override {
        ASSERT_TRUE(rig.loaded);
        frame({});
        ASSERT_EQ(player.state, kPlayerIdle) << "the first playing frame initialises";
    }

    // One game frame: the poll sees the actions held now, then the player
    // updates.
    void frame(const std::vector<int>& held, float dt = kDt) { rig.step(player, held, dt); }

    // The player carries a weapon whose box (a cube of the given size)
    // stands at a point: the model here has no bones, so the box stays put.
    CObjeto_colision_LOD* giveWeapon(const Vec3& at, float size) {
        // A cube of edge `size`, tagged as a hit volume and centred on `at`. With size 2 at (0, 1,
        // -1) it spans x -1..1, y 0..2 and z -2..0.
        auto box = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
        box->makeBox(size, size, size);
        box->setPosition(at.x, at.y, at.z);
        // The raw pointer is taken before the box is moved into the tracker, since `box` is empty
        // after the move.
        CObjeto_colision_LOD* raw = box.get();
        // Registered with the world as a bone collision so strikes can find it; the tracker below
        // takes ownership.
        world.addBoneCollision(raw);
        // Identity matrices and no model keep the box where it was placed. The tracker joins
        // meshTrackers, which is where getWeaponVolume finds the sword.
        player.meshTrackers.push_back(
            trackers.addTracker(std::make_unique<TTrackerBoneEntityColision>(
                &player, nullptr, Matrix(1.0f), "espada", Matrix(1.0f), std::move(box), &world)));
        return raw;
    }

    // Exact match against each top line of the debug text written this frame; a partial line does
    // not count.
    bool shows(const std::string& line) const {
        for (int i = 0; i < debug.getTopCount(); ++i) {
            if (debug.getTopLine(i).text == line) {
                return true;
            }
        }
        return false;
    }

    PlayerRig rig;
    CCollisionWorld& world = rig.world;
    CDebugText& debug = rig.debug;
    CTrackerManager trackers;
    std::unique_ptr<TScopedWorldServices> scope;
    // Starts as playing, so SetUp's first frame leaves init.
    int gameState = TEntityPlayer::kGameStatePlaying;
    TEntityPlayer player;
};

// Each row resets to idle, sets the bullets and runs one empty frame, so input from the last row
// is released. It then records the state after every frame. The guard rows follow 1/32 s frames:
// 5/32 = 0.156 s is under 1/6 s and 6/32 = 0.1875 s is over, so the rise and the lowering each
// take six frames.
TEST_F(EntityPlayerTest, ActionsDriveTheStateSequence) {
    struct Row {
        const char* fault;
        int bullets;
        std::vector<std::vector<int>> input;  // actions held, frame by frame
        std::vector<int> states;              // the state after each frame
    };
    // State and action codes are compared as plain integers against what the player holds after
    // each frame.
    const Row rows[] = {
        {"a held direction runs, its release stops", 0, {{2}, {2}, {2}, {}}, {1, 1, 1, 0}},
        {"a weak press attacks from idle", 0, {{7}}, {2}},
        {"a strong press attacks from a run", 0, {{0}, {0, 6}}, {1, 2}},
        {"the guard rises for more than 1/6 s, holds one frame, lowers for more than 1/6 s",
         0,
         {{9}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
         {3, 3, 3, 3, 3, 3, 4, 5, 5, 5, 5, 5, 5, 0}},
        {"a new direction press while guarding dashes",
         0,
         {{9}, {9}, {9}, {9}, {9}, {9}, {9}, {9}, {9, 0}},
         {3, 3, 3, 3, 3, 3, 4, 4, 6}},
        {"a direction held from the run into the guard does not dash",
         0,
         {{0}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}},
         {1, 3, 3, 3, 3, 3, 3, 4, 4}},
        {"the revolver needs exactly six bullets", 5, {{8}}, {0}},
        {"with six bullets the revolver starts and enters its aim",
         6,
         {{8}, {}},
         {7, 16}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        player.bullets = r.bullets;
        frame({});
        ASSERT_EQ(player.state, kPlayerIdle);
        std::vector<int> seen;
        for (const auto& held : r.input) {
            // The state is read after the step, so the first entry already shows any change that
            // frame's input caused.
            frame(held);
            seen.push_back(player.state);
        }
        EXPECT_EQ(seen, r.states);
        // A dash row leaves the player invulnerable, and the next row would start from that
        // without this reset.
        player.invulnerable = false;
    }
}

// The name written is the state the frame started in, so the frame that leaves idle still shows
// IDLE. While the game state is paused, the pause line replaces the state line.
TEST_F(EntityPlayerTest, EveryStateWritesItsNameEachFrame) {
    EXPECT_TRUE(shows("PLAYER STATE: INIT")) << "the init frame";
    frame({});
    EXPECT_TRUE(shows("PLAYER STATE: IDLE"));
    frame({2});
    EXPECT_TRUE(shows("PLAYER STATE: IDLE")) << "the frame that leaves idle";
    frame({2});
    EXPECT_TRUE(shows("PLAYER STATE: RUNNING"));
    // Read through the game-state lambda on the next frame.
    gameState = TEntityPlayer::kGameStatePaused;
    frame({2});
    EXPECT_TRUE(shows("GAME PAUSED"));
    EXPECT_FALSE(shows("PLAYER STATE: RUNNING"));
}

// In a cutscene the player takes no input and regenerates nothing, but
// animates; the skip action stops a cutscene that allows it.
TEST_F(EntityPlayerTest, CutsceneHoldsThePlayerAndTheSkipStopsIt) {
    // Life 50 with a regeneration timer of 10 s means one frame outside a cutscene pays 5 (to 55).
    // In a cutscene it stays 50 and the held direction does not start a run.
    struct Row {
        const char* fault;
        bool inCutscene;
        bool interruptible;
        int stops;
    };
    const Row rows[] = {
        {"an interruptible cutscene is skipped", true, true, 1},
        {"one that is not plays on", true, false, 0},
        {"outside a cutscene the skip stops nothing", false, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        int stops = 0;
        // setServices replaces the whole set, so the current one is copied first to keep the rig's
        // other hooks.
        TPlayerServices services = player.getServices();
        // Both lambdas capture this row's locals by reference. The row's `stops` counts the skip
        // requests seen during its frame.
        services.cutsceneInterruptible = [&] { return r.interruptible; };
        services.stopCutscene = [&] { ++stops; };
        player.setServices(services);
        if (r.inCutscene) {
            player.enterCutscene();
        }
        player.life = 50;
        player.regenTimer = 10.0f;
        // Up and skip are held together: the first tests input, the second tests the skip.
        frame({kPlayerUp, kPlayerSkip});
        EXPECT_EQ(stops, r.stops);
        EXPECT_EQ(player.state, r.inCutscene ? kPlayerIdle : kPlayerRunning);
        EXPECT_EQ(player.life, r.inCutscene ? 50 : 55);
        // Leaving the cutscene and releasing all input keeps the next row from starting
        // mid-cutscene or mid-run.
        player.leaveCutscene();
        player.setAnimState(kPlayerIdle);
        frame({});
    }
}

TEST_F(EntityPlayerTest, InitWaitsForThePlayingState) {
    // While the game state is not the playing one, init holds and leaves life as it is. The first
    // playing frame fills life and guard to their maxima.
    player.setAnimState(kPlayerInit);
    player.life = 3;
    gameState = 1;
    frame({});
    EXPECT_EQ(player.state, kPlayerInit);
    EXPECT_EQ(player.life, 3);
    gameState = TEntityPlayer::kGameStatePlaying;
    frame({});
    EXPECT_EQ(player.state, kPlayerIdle);
    EXPECT_EQ(player.life, player.maxLife);
    EXPECT_EQ(player.block, player.maxBlock);
}

// Running moves along the heading at the walking speed, eased by the
// inertia of player.xml, and coasts to a stop after the release.
TEST_F(EntityPlayerTest, RunningMovesAtTheWalkingSpeedWithInertia) {
    // With inertia 0.5 the speed moves halfway toward its aim each frame. Toward 8 it goes 0, 4,
    // 6; after the release, toward 0, it goes 3. The position gains 4 x dt, then 6 x dt, so it
    // ends at 10 x dt.
    player.yaw = 0.0f;
    player.forwardInertia = 0.5f;
    player.walkSpeed = 8.0f;
    frame({2});  // idle -> running, turned toward the camera's heading (yaw 0)
    // The frame that enters the run turns the player but does not move him.
    EXPECT_EQ(player.position.z, 0.0f);
    frame({2});
    EXPECT_FLOAT_EQ(player.speed, 4.0f);
    EXPECT_FLOAT_EQ(player.position.z, 4.0f * kDt);
    frame({2});
    EXPECT_FLOAT_EQ(player.speed, 6.0f);
    EXPECT_FLOAT_EQ(player.position.z, 10.0f * kDt);
    frame({});
    EXPECT_EQ(player.state, kPlayerIdle);
    EXPECT_FLOAT_EQ(player.speed, 3.0f) << "coasting after the release";
    EXPECT_NEAR(player.position.x, 0.0f, 1e-5f);
}

// The direction buttons aim relative to the camera; the turn is bounded by
// the player's 40 degrees and the 0.2 s half-turn time.
TEST_F(EntityPlayerTest, DirectionButtonsTurnRelativeToTheCamera) {
    // Each row starts 0.3 rad off the goal. At pi / 0.2 rad/s a frame turns up to about 0.49 rad,
    // so eight frames are more than enough to arrive.
    struct Row {
        const char* fault;
        std::vector<int> held;
        float goal;  // the aim with the camera at yaw 0
    };
    const Row rows[] = {
        {"up is the camera's heading", {2}, 0.0f},
        {"left is +90 degrees", {0}, kHalfPi},
        {"right is -90 degrees", {1}, -kHalfPi},
        {"up and left is +45 degrees", {2, 0}, kPi * 0.25f},
        {"down and right is -135 degrees", {3, 1}, -kPi * 0.75f},
        {"up wins over down", {2, 3, 0}, kPi * 0.25f},
        {"left wins over right", {0, 1}, kHalfPi},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        player.yaw = r.goal + 0.3f;  // close enough to arrive in a few frames
        for (int i = 0; i < 8; ++i) {
            frame(r.held);
        }
        EXPECT_NEAR(player.yaw, r.goal, 1e-4f);
        // Releases the held directions so the next row starts from idle.
        frame({});
    }
    // From 180 degrees away one frame turns pi / 0.2 x dt.
    player.setAnimState(kPlayerIdle);
    player.yaw = kPi;
    // A settling frame first, so the up press lands on an idle player. One frame then turns the
    // full pi / 0.2 x 1/32, about 0.49 rad.
    frame({});
    frame({2});
    EXPECT_NEAR(player.yaw, kPi - kDt * kPi / 0.2f, 1e-4f);
}

// Combo frames are at 30 a second and game frames at 1/32 s. The switch at 24/30 = 0.8 s first
// passes on frame 26 (0.8125 s), and the end at 30/30 = 1 s on frame 32. The window 10..20 is
// 0.333..0.667 s. A press on frame 15 (0.469 s) is inside it. A press on frame 5 (0.156 s) is
// early and waits in the queue. A press on frame 25 (0.781 s) is late and stays queued.
TEST_F(EntityPlayerTest, ComboChainsOnlyThroughAnOpenWindow) {
    struct Row {
        const char* fault;
        int pressFrame;  // frame of the attack at which the button is pressed
        int button;
        int changeFrame;  // the move changes (or the attack ends) after this frame
        bool chained;
        bool queueEmpty;  // no press is left waiting
    };
    const Row rows[] = {
        {"a press in the window chains at the switch time", 15, 7, 26, true, true},
        {"a press before the window waits for it", 5, 7, 26, true, true},
        {"a press that no open transition takes empties the queue", 15, 6, 32, false, true},
        {"a press after the window is never taken", 25, 7, 32, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        frame({});
        frame({7});
        ASSERT_EQ(player.state, kPlayerAttacking);
        ASSERT_EQ(player.currentMove, "adebil1");
        // Frame k of the attack carries the row's button only on pressFrame; every other frame is
        // empty.
        for (int k = 1; k < r.changeFrame; ++k) {
            frame(k == r.pressFrame ? std::vector<int>{r.button} : std::vector<int>{});
        }
        EXPECT_EQ(player.state, kPlayerAttacking);
        EXPECT_EQ(player.currentMove, "adebil1");
        frame({});
        if (r.chained) {
            EXPECT_EQ(player.state, kPlayerAttacking);
            EXPECT_EQ(player.currentMove, "adebil2");
            EXPECT_EQ(player.comboTimer, 0.0f);
        } else {
            EXPECT_EQ(player.state, kPlayerIdle);
        }
        // A press the window never took is still waiting; one no transition matches is dropped.
        EXPECT_EQ(player.inputQueue.empty(), r.queueEmpty);
    }
}

// The two special moves, reached by paying bullets: "area" blasts once at
// 2 s, "fatality" runs the stampede with the camera held on the hips; both
// are invulnerable until their blend-out, where the bullets are paid.
TEST_F(EntityPlayerTest, SpecialMovesFireOncePayAtTheBlendOutAndHoldTheCamera) {
    // The weak press opens adebil1. The special press lands on attack frame 2, inside the window
    // 0..20, and the switch at 10/30 = 0.333 s first passes on frame 11 (0.344 s). Area costs 2
    // bullets (3 to 1) and fatality costs 4 (4 to 0).
    const char* const specials = R"(<combos>
      <combo name="adebil1" duracion="30" blendout="true" blendoutInicio="25">
        <transition buttonID="FUERTE" nextAnimation="area" windowIn="0" windowOut="20"
                    transition="10" numBalas="2"/>
        <transition buttonID="DEBIL" nextAnimation="fatality" windowIn="0" windowOut="20"
                    transition="10" numBalas="4"/>
      </combo>
      <combo name="area" duracion="75" blendout="true" blendoutInicio="66"/>
      <combo name="fatality" duracion="100" blendout="true" blendoutInicio="92"/>
    </combos>)";
    struct Row {
        const char* fault;
        int button;
        int bullets;
        const char* move;
        const char* blast;  // the sound of the special effect
        std::vector<std::string> effects;
        int blastFrame;  // frames into the move
        bool line;       // the long box strikes (else the area)
        int bulletsAfter;
        std::vector<std::string> explosions;  // started through the manager
        bool ownBlast;                        // the player's own record runs "estampida"
        int glowFrames;                       // frames the sword's glow shows and steps
    };
    // The hoof-falls come every 0.25 s through the charge (frames 18 to 50
    // at 1/32 s); the glow shows from 1/6 s until 47/30 s.
    const Row rows[] = {
        {"area", 6, 3, "area", "area", {"vacas_area.xml"}, 64, false, 1, {"area"}, false, 0},
        {"fatality",
         7,
         4,
         "fatality",
         "stampede",
         {"humo_suelo.xml", "humo_suelo.xml", "estampida.xml"},
         93,
         true,
         0,
         {"salto_estampida", "salto_estampida", "salto_estampida", "salto_estampida"},
         true,
         46},
    };
    // Equal minimum and maximum fix the hoof-fall interval at 0.25 s, so the number of stampede
    // explosions does not vary from run to run.
    player.stampedeFreqMin = 0.25f;
    player.stampedeFreqMax = 0.25f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        std::vector<std::string> sounds;
        std::vector<std::string> bones;
        std::vector<float> times;
        TPlayerServices services = player.getServices();
        // Each hook records into this row's locals, so later checks see only this row's calls.
        services.playSound = [&](const std::string& name, bool) { sounds.push_back(name); };
        services.setCameraBone = [&](const std::string& bone) { bones.push_back(bone); };
        // The camera transition time read before the move is 0.7; the fatality restores it
        // afterwards.
        services.cameraTransitionTime = [] { return 0.7f; };
        services.setCameraTransitionTime = [&](float t) { times.push_back(t); };
        std::vector<std::string> effects;
        Vec3 lastEffect(0.0f);
        services.spawnEffect = [&](const std::string& name, const Vec3& where, float) {
            effects.push_back(name);
            lastEffect = where;
        };
        std::vector<std::string> explosions;
        std::vector<Vec3> explosionPlaces;
        services.spawnExplosion = [&](const std::string& name, const Vec3& where) {
            explosions.push_back(name);
            explosionPlaces.push_back(where);
        };
        TExplosionServices blastWorld;
        std::vector<std::string> definitions;
        services.explosionServices = &blastWorld;
        // Each definition asked for is recorded and answered with a fixed 0.5 s life, so the
        // player's own blast has a known length.
        services.explosionDefinition = [&](const std::string& name) {
            definitions.push_back(name);
            TExplosionData d;
            d.lifeMin = d.lifeMax = 0.5f;
            return d;
        };
        WatchedEffect* glow = nullptr;
        // The effect is created through the hook that records the pointer, so `glow` watches the
        // very object the player owns.
        services.createEffect = [&glow](const std::string& name) -> std::unique_ptr<IEntity> {
            EXPECT_EQ(name, "fatality.xml");
            auto made = std::make_unique<WatchedEffect>();
            glow = made.get();
            return made;
        };
        player.setServices(services);
        player.fatalityEffect = services.createEffect("fatality.xml");
        // Replaces kCombos with the special-move set; the new document is only used after the
        // reload on the next line.
        player.setComboDocument(specials);
        player.loadCombos();
        player.setAnimState(kPlayerIdle);
        player.bullets = r.bullets;
        player.maxBullets = 6;
        frame({7});
        frame({});
        frame({r.button});
        // Nine empty frames bring the attack to frame 11, the first one past the 0.333 s switch.
        for (int k = 3; k <= 11; ++k) {
            frame({});
        }
        ASSERT_EQ(player.currentMove, r.move) << "chained at 10 frames (0.333 s)";
        EXPECT_TRUE(player.invulnerable);
        EXPECT_EQ(player.bullets, r.bullets) << "paid at the blend-out only";
        int blasts = 0;
        int firstBlast = -1;
        bool struck = false;
        // Capped at 200 frames, so a move that never ends fails the test instead of hanging it.
        for (int k = 1; player.state == kPlayerAttacking && k < 200; ++k) {
            // Cleared every frame, so `blasts` counts frames that played the blast sound, not
            // total plays.
            sounds.clear();
            frame({});
            if (std::count(sounds.begin(), sounds.end(), r.blast) > 0) {
                blasts += 1;
                firstBlast = firstBlast < 0 ? k : firstBlast;
            }
            struck = struck || (r.line ? player.lineHitActive : player.areaHitActive);
        }
        EXPECT_EQ(blasts, 1);
        EXPECT_EQ(firstBlast, r.blastFrame);
        EXPECT_EQ(explosions, r.explosions);
        for (const Vec3& at : explosionPlaces) {
            // The area blast starts on the player. The stampede's own blasts may stand up to 2.5
            // away in the ground plane.
            const float reach = distanceXZ(at, player.position);
            EXPECT_LE(reach, r.ownBlast ? 2.5f + 1e-3f : 1e-4f) << "started away from the player";
        }
        EXPECT_EQ(definitions,
                  r.ownBlast ? std::vector<std::string>{"estampida"} : std::vector<std::string>{});
        EXPECT_EQ(player.stampedeExplosionLive, r.ownBlast) << "the blast outlives the move";
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->updatesShown, r.glowFrames);
        EXPECT_EQ(glow->activations, r.glowFrames > 0 ? 1 : 0);
        EXPECT_FALSE(glow->active) << "the glow stays up after the charge";
        EXPECT_TRUE(struck);
        EXPECT_EQ(player.state, kPlayerIdle);
        EXPECT_FALSE(player.invulnerable);
        EXPECT_EQ(player.bullets, r.bulletsAfter) << "the cost is paid once";
        EXPECT_EQ(effects, r.effects);
        if (std::string(r.move) == "fatality") {
            // The last spawned effect is the stampede itself, 1.5 ahead of the player.
            EXPECT_NEAR(distanceXZ(lastEffect, player.position), 1.5f, 1e-4f)
                << "the stampede starts ahead of the player";
        }
        if (std::string(r.move) == "fatality") {
            // The camera is held on the hips with a 0.01 s transition, then released with an empty
            // bone and the 0.7 s read at the start.
            EXPECT_EQ(bones, (std::vector<std::string>{"Bip01", ""}));
            EXPECT_EQ(times, (std::vector<float>{0.01f, 0.7f}));
        } else {
            EXPECT_TRUE(bones.empty());
        }
    }
}

// The box spans z -2..0 in front of the player's feet. A target 1 away stands inside it and one 6
// away does not. A lifeAfterHit of 0 counts as a kill and earns the one bullet.
TEST_F(EntityPlayerTest, DamageWindowStrikesATargetInReach) {
    struct Row {
        const char* fault;
        float distance;
        bool setsUntouchable;
        int lifeAfterHit;
        int hits;
        int bullets;
    };
    const Row rows[] = {
        {"struck once while it stays untouchable", 1.0f, true, 50, 1, 0},
        {"a recovered target is struck on each frame of contact", 1.0f, false, 50, 6, 0},
        {"out of reach nothing is struck", 6.0f, true, 50, 0, 0},
        {"a kill earns one bullet", 1.0f, true, 0, 1, 1},
    };
    // The sword's box a unit ahead of the player, at chest height.
    giveWeapon(Vec3(0.0f, 1.0f, -1.0f), 2.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        player.position = Vec3(0.0f);
        // The box stays fixed wherever the player faces. The yaw is set so each row starts from
        // the same heading.
        player.yaw = kPi;
        player.bullets = 0;
        // A fresh target per row, so its damage list starts empty.
        Target target;
        target.setsUntouchable = r.setsUntouchable;
        target.lifeAfterHit = r.lifeAfterHit;
        // Set on the -z axis, where the weapon's box stands.
        target.position = Vec3(0.0f, 0.0f, -r.distance);
        target.setCollisionWorld(&world);
        target.initFromCatalogue("target", "");
        frame({});
        frame({7});
        // Frames at 1/32 s: the window is open from frame 7 (0.219 s >= 0.2 s)
        // through frame 12 (0.375 s < 0.4 s).
        std::vector<bool> open;
        for (int k = 1; k <= 14; ++k) {
            frame({});
            open.push_back(player.damageActive);
        }
        const std::vector<bool> window = {false, false, false, false, false, false, true,
                                          true,  true,  true,  true,  true,  false, false};
        EXPECT_EQ(open, window);
        EXPECT_EQ(static_cast<int>(target.damages.size()), r.hits);
        for (std::size_t i = 0; i < target.damages.size(); ++i) {
            // Every strike deals the move's damageAmount of 10 from kCombos.
            EXPECT_EQ(target.damages[i], 10);
            EXPECT_NEAR(target.sources[i].z, player.position.z, 1e-4f) << "from the player";
        }
        EXPECT_EQ(player.bullets, r.bullets);
        // The hit list is emptied when the window closes, so the next move can strike the same
        // target again.
        EXPECT_TRUE(player.hitList.empty()) << "the list ends with the window";
    }
}

// The combos strike with the box the carried sword brings, wherever its
// bone holds it; with no sword nothing is struck.
TEST_F(EntityPlayerTest, TheWeaponStrikesWithTheCarriedItemsBox) {
    // The strike comes from the sword's box, not from a point ahead of the player. A box of edge 1
    // at (2, 1, 0) spans x 1.5..2.5 and never reaches a target at (0, 0, -1).
    struct Row {
        const char* fault;
        bool armed;
        Vec3 weapon;  // the box's centre
        Vec3 target;  // the target's feet
        bool struck;
    };
    const Row rows[] = {
        {"the box reaches a target beside the player", true, {2, 1, 0}, {2, 0, 0}, true},
        {"a point ahead of the player strikes without the sword there",
         true,
         {2, 1, 0},
         {0, 0, -1},
         false},
        {"no sword, no strike", false, {0, 1, -1}, {0, 0, -1}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // Trackers and mesh trackers are cleared so the last row's sword does not carry over into
        // this one.
        trackers.clear();
        player.meshTrackers.clear();
        if (r.armed) {
            CObjeto_colision_LOD* sword = giveWeapon(r.weapon, 1.0f);
            EXPECT_EQ(player.getWeaponVolume(), sword);
        } else {
            EXPECT_EQ(player.getWeaponVolume(), nullptr);
        }
        player.setAnimState(kPlayerIdle);
        player.position = Vec3(0.0f);
        player.yaw = kPi;
        player.hitList.clear();
        Target target;
        target.position = r.target;
        target.setCollisionWorld(&world);
        target.initFromCatalogue("target", "");
        frame({7});
        for (int k = 1; k <= 14; ++k) {
            frame({});
        }
        EXPECT_EQ(target.damages.size(), r.struck ? 1u : 0u);
    }
}

// The stampede's long box (2.5 wide, 2 high, 15 deep) stands 1.0 up and
// its centre depth / 2.2 ahead, turned to the player's heading: it reaches
// from a little behind the feet to 14.3 ahead.
TEST_F(EntityPlayerTest, TheLongBoxStrikesWhereItIsPlaced) {
    // The box centre is 15 / 2.2 = 6.82 ahead, so the box reaches 6.82 +- 7.5 along the heading: a
    // target at 7 ahead is inside and one at 15 is past the end. Its half-width is 1.25, so a
    // target 2 aside misses it.
    struct Row {
        const char* fault;
        float ahead;
        float aside;
        bool struck;
    };
    const Row rows[] = {
        {"in the middle of the box", 7.0f, 0.0f, true},
        {"just behind the feet: the box reaches back a little", -0.9f, 0.0f, true},
        {"past the far end", 15.0f, 0.0f, false},
        {"beside the box: it is turned with the heading", 7.0f, 2.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(kPlayerIdle);
        player.position = Vec3(3.0f, 0.0f, -2.0f);
        player.yaw = kHalfPi;  // ahead is +x, aside +z
        Target target;
        target.position = player.position + Vec3(r.ahead, 0.0f, r.aside);
        target.setCollisionWorld(&world);
        target.initFromCatalogue("target", "");
        // The long box is switched on for exactly one frame at damage 30, then off, so each row
        // can strike at most once.
        player.currentDamage = 30.0f;
        player.lineHitActive = true;
        frame({});
        player.lineHitActive = false;
        EXPECT_EQ(target.damages.size(), r.struck ? 1u : 0u);
        // The hit list is cleared, so the next row's fresh target is not kept out by this row's
        // strike.
        player.hitList.clear();
    }
}

// A character leaving the world is forgotten by the current attack.
TEST_F(EntityPlayerTest, CharacterRemovedMidAttackLeavesTheHitList) {
    // The box covers the target at z -1.
    giveWeapon(Vec3(0.0f, 1.0f, -1.0f), 2.0f);
    auto target = std::make_unique<Target>();
    target->position = Vec3(0.0f, 0.0f, -1.0f);
    target->setCollisionWorld(&world);
    target->initFromCatalogue("target", "");
    // After the press and eight more frames the attack is inside its window, which runs from frame
    // 7 to frame 12, and the target is on the hit list.
    frame({7});
    for (int k = 1; k <= 8; ++k) {
        frame({});
    }
    ASSERT_EQ(player.hitList.size(), 1u);
    // Destroying the target empties the hit list without any call on the player.
    target.reset();
    EXPECT_TRUE(player.hitList.empty());
    // Frame 9 is still inside the window, so the attack goes on after losing its target.
    frame({});
    EXPECT_TRUE(player.damageActive);
}

// Inside a window the lock is the opposite of lockedAtStart; outside the windows it equals
// lockedAtStart. Both window ends are inclusive. A first window of 0..0 counts as none, and then
// the feet are free for the whole move, even inside the second window.
TEST_F(EntityPlayerTest, FeetLockFollowsTheMovesWindows) {
    struct Row {
        const char* fault;
        bool lockedAtStart;
        float ini1, fin1, ini2, fin2;
        float t;
        bool locked;
    };
    const Row rows[] = {
        {"windows lock free feet", false, 0.2f, 0.4f, 0.6f, 0.8f, 0.3f, true},
        {"outside the windows the feet are free", false, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f, false},
        {"before the first window the second is not looked at", false, 0.2f, 0.4f, 0.0f, 0.1f,
         0.05f, false},
        {"the second window counts past the first", false, 0.2f, 0.4f, 0.6f, 0.8f, 0.7f, true},
        {"window ends are inclusive", false, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f, true},
        {"windows free feet locked from the start", true, 0.2f, 0.4f, 0.6f, 0.8f, 0.3f, false},
        {"locked from the start outside the windows", true, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f, true},
        {"no first window: free for the whole move", true, 0.0f, 0.0f, 0.6f, 0.8f, 0.7f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(player.updateFeetLock(r.t, r.lockedAtStart, r.ini1, r.fin1, r.ini2, r.fin2),
                  r.locked);
    }
}

// Free feet and no steering: the attack turns toward the enemies in reach.
TEST_F(EntityPlayerTest, AttackTurnsTowardNearbyEnemies) {
    // Zero windows with the feet free let each call steer the player at pi / 1.2 rad/s, about
    // 0.082 rad a frame. Sixty calls turn about 4.9 rad, enough for any goal. Of two enemies
    // aside, the one a quarter turn from pi is chosen over the one a half-turn away.
    struct Row {
        const char* fault;
        std::vector<Vec3> enemies;
        float goal;       // the yaw the player ends up facing
        float tolerance;  // several in reach: turning stops once one is ahead
    };
    const Row rows[] = {
        {"nobody in reach: the heading stays", {Vec3(0.0f, 0.0f, 10.0f)}, kPi, 1e-5f},
        {"one enemy in reach is faced", {Vec3(2.0f, 0.0f, 0.0f)}, kHalfPi, 1e-3f},
        {"one already ahead keeps the heading",
         {Vec3(2.0f, 0.0f, 0.0f), Vec3(0.2f, 0.0f, -2.0f)},
         kPi,
         1e-5f},
        {"of several aside, the smallest turn wins",
         {Vec3(2.0f, 0.0f, 0.0f), Vec3(-1.5f, 0.0f, -1.5f)},
         -kPi * 0.75f,
         TEntityPlayer::kFacingTolerance},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.position = Vec3(0.0f);
        player.yaw = kPi;
        // The targets are local to the row and gone before the next row looks for enemies.
        std::vector<std::unique_ptr<Target>> targets;
        for (const Vec3& p : r.enemies) {
            targets.push_back(std::make_unique<Target>());
            targets.back()->position = p;
            targets.back()->setCollisionWorld(&world);
            targets.back()->initFromCatalogue("target", "");
        }
        for (int i = 0; i < 60; ++i) {
            // Sets the step each call uses, since no frame runs here to set it.
            player.frameDt = kDt;
            player.updateFeetLock(0.5f, false, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        EXPECT_NEAR(angleDifference(player.yaw, r.goal), 0.0f, r.tolerance);
    }
    // The turn rate: pi / 1.2 radians a second.
    player.yaw = 0.0f;
    Target aside;
    aside.position = Vec3(-2.0f, 0.0f, 0.0f);
    aside.setCollisionWorld(&world);
    aside.initFromCatalogue("target", "");
    player.frameDt = kDt;
    player.updateFeetLock(0.5f, false, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(player.yaw, -kDt * kPi / 1.2f, 1e-5f);
}

// At 0.25 s a frame, 14 frames make exactly 3.5 s and pay nothing. Frame 15 (3.75 s) pays 5 and
// frame 19 (4.75 s) has paid 10. With the timer already at 10 s and frames of 1/30 s, seven frames
// pay 5 each (20 to 55), and the eighth pays nothing.
TEST_F(EntityPlayerTest, LifeRegeneratesAfterAQuietSpell) {
    struct Row {
        const char* fault;
        int life;
        float timer;
        int state;
        float dt;
        int frames;
        int expected;
    };
    const Row rows[] = {
        {"nothing until 3.5 s", 50, 0.0f, kPlayerIdle, 0.25f, 14, 50},
        {"5 just after 3.5 s", 50, 0.0f, kPlayerIdle, 0.25f, 15, 55},
        {"then 5 a second", 50, 0.0f, kPlayerIdle, 0.25f, 19, 60},
        {"capped at 100", 98, 3.5f, kPlayerIdle, 0.25f, 1, 100},
        {"a life above 100 is never cut down to it", 150, 3.5f, kPlayerIdle, 0.25f, 1, 150},
        {"a long quiet spell pays 5 a frame until the timer is back", 20, 10.0f, kPlayerIdle,
         1.0f / 30.0f, 7, 55},
        {"and then stops", 20, 10.0f, kPlayerIdle, 1.0f / 30.0f, 8, 55},
        {"no regeneration while staggered", 50, 10.0f, kPlayerImpact, 0.25f, 4, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        player.setAnimState(r.state);
        // An impact time of 100 s keeps the stagger from ending during the row, so the row tests
        // regeneration inside it.
        player.impactTime = 100.0f;
        player.life = r.life;
        player.regenTimer = r.timer;
        for (int i = 0; i < r.frames; ++i) {
            frame({}, r.dt);
        }
        EXPECT_EQ(player.life, r.expected);
    }
}

TEST_F(EntityPlayerTest, HitsCostLifeUnlessIgnored) {
    struct Row {
        const char* fault;
        int life;
        int state;
        bool invulnerable;
        int damage;
        int lifeAfter;
        int stateAfter;
    };
    const Row rows[] = {
        {"a hit leaving 1 staggers", 11, kPlayerIdle, false, 10, 1, kPlayerImpact},
        {"a hit to exactly 0 kills", 10, kPlayerIdle, false, 10, 0, kPlayerDying},
        {"the dash is invulnerable", 50, kPlayerDashing, true, 10, 50, kPlayerDashing},
        {"revolver mode costs nothing", 50, 8, false, 10, 50, 8},
        {"a corpse takes no more hits", 0, kPlayerCorpse, false, 10, 0, kPlayerCorpse},
    };
    // One hook for all rows; the list is cleared at the start of each.
    std::vector<std::pair<std::string, Vec3>> effects;
    TPlayerServices services = player.getServices();
    services.spawnEffect = [&](const std::string& name, const Vec3& where, float) {
        effects.emplace_back(name, where);
    };
    player.setServices(services);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        effects.clear();
        player.setAnimState(r.state);
        player.life = r.life;
        player.invulnerable = r.invulnerable;
        // Cleared so the row shows whether this hit set it.
        player.untouchable = false;
        // All three attack flags start set, so the row can show that a landed hit clears each one.
        player.damageActive = true;
        player.areaHitActive = true;
        player.lineHitActive = true;
        player.regenTimer = 2.0f;
        const Vec3 from(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(player.hit(r.damage, &from), r.lifeAfter);
        EXPECT_EQ(player.life, r.lifeAfter);
        EXPECT_EQ(player.state, r.stateAfter);
        // A hit counts as landed when life changed; every other check below branches on it.
        const bool landed = r.lifeAfter != r.life;
        EXPECT_EQ(player.untouchable, landed);
        EXPECT_EQ(player.damageActive, !landed) << "a landed hit ends the attack";
        EXPECT_EQ(player.areaHitActive, !landed) << "the area stays live through the stagger";
        EXPECT_EQ(player.lineHitActive, !landed) << "the long box stays live through the stagger";
        EXPECT_EQ(player.regenTimer, landed ? 0.0f : 2.0f);
        ASSERT_EQ(effects.size(), landed ? 1u : 0u) << "an ignored hit shows nothing";
        if (landed) {
            EXPECT_EQ(effects[0].first, "impacto_feng.xml");
            // The impact effect stands between 0.8 and 1.3 above the feet.
            EXPECT_GE(effects[0].second.y, player.position.y + 0.8f);
            EXPECT_LE(effects[0].second.y, player.position.y + 1.3f);
        }
    }
}

TEST_F(EntityPlayerTest, StaggerReturnsToIdleAndDeathEndsInACorpse) {
    // With impactTime 0.5 s and a life of 30, the 20-point hit leaves 10 and staggers. Sixteen
    // frames make 0.5 s exactly and the seventeenth ends the stagger. The next hit of 10 leaves
    // exactly 0 and kills. Death then ends in a corpse on frame 33, the first past 1 s.
    player.impactTime = 0.5f;
    player.life = 30;
    // Set low so the refill to maxBlock during the stagger shows.
    player.block = 3;
    player.receiveHit(20, nullptr);
    ASSERT_EQ(player.state, kPlayerImpact);
    for (int i = 0; i < 16; ++i) {  // 0.5 s exactly: not yet past the limit
        frame({});
    }
    EXPECT_EQ(player.state, kPlayerImpact);
    EXPECT_EQ(player.block, player.maxBlock) << "the stagger refills the guard";
    frame({});
    EXPECT_EQ(player.state, kPlayerIdle);
    EXPECT_FALSE(player.untouchable);

    player.receiveHit(10, nullptr);
    ASSERT_EQ(player.state, kPlayerDying);
    for (int i = 0; i < 32; ++i) {
        frame({});
    }
    EXPECT_EQ(player.state, kPlayerDying);
    frame({});
    EXPECT_EQ(player.state, kPlayerCorpse);
}

TEST_F(EntityPlayerTest, GuardedHitsSpendTheGuardWithoutALowerBound) {
    std::vector<std::string> effects;
    TPlayerServices services = player.getServices();
    services.spawnEffect = [&](const std::string& name, const Vec3&, float) {
        effects.push_back(name);
    };
    player.setServices(services);
    // 40 - 30 - 30 = -20. The guard goes negative and each guarded hit still spawns one guard
    // effect, and life and state stay as they were.
    player.block = 40;
    player.guardHit(30);
    player.guardHit(30);
    EXPECT_EQ(player.block, -20);
    EXPECT_EQ(effects, (std::vector<std::string>{"guardia.xml", "guardia.xml"}));
    EXPECT_EQ(player.life, player.maxLife);
    EXPECT_EQ(player.state, kPlayerIdle);
}

TEST_F(EntityPlayerTest, DashIsInvulnerableAndFreesTheAttackSlotsAfterwards) {
    // A 0.9 s dash gives the 29 frames counted below.
    player.dashTime = 0.9f;
    player.setAnimState(kPlayerBlocking);
    frame({9});
    frame({9, 1});
    ASSERT_EQ(player.state, kPlayerDashing);
    EXPECT_TRUE(player.invulnerable);
    EXPECT_EQ(player.takeAttackSlot(), -1) << "no alien may start an attack";
    std::vector<bool> window;
    while (player.state == kPlayerDashing) {
        frame({});
        window.push_back(player.dashWindow);
    }
    // 0.9 s at 1/32: the window is set past 0.5 s and cleared past 0.65 s
    // (frames 17 to 20), and the dash ends past 0.9 s (frame 29).
    ASSERT_EQ(window.size(), 29u);
    EXPECT_EQ(std::count(window.begin(), window.end(), true), 4);
    EXPECT_TRUE(window[16]);
    EXPECT_FALSE(window[15]);
    EXPECT_FALSE(player.invulnerable);
    EXPECT_EQ(player.takeAttackSlot(), -1) << "one cooldown first";
    // Sixty frames (1.875 s) are enough for the cooldown, and slot 0 comes back.
    for (int i = 0; i < 60; ++i) {
        frame({});
    }
    EXPECT_EQ(player.takeAttackSlot(), 0);
}

// An alien of a given AI type whose hit leaves it with a set life.
class TypedAlien : public IIAAlien {
public:
    // Life is set to lifeBefore so the player can tell a corpse from a live alien. Whatever the
    // damage, a blow reports back the fixed lifeAfter.
    TypedAlien(const std::string& aiType, int lifeAfter, int lifeBefore)
        : IIAAlien(nullptr, 0, 0, aiType), lifeAfter_(lifeAfter) {
        life = lifeBefore;
    }
    // Ignores the damage, so only currentDamage and the AI type decide the payout.
    int hit(int, const Vec3*) override { return lifeAfter_; }

private:
    int lifeAfter_;
};

// A blow that kills earns a bullet; one that leaves the alien alive earns
// one only on the "jimbo" type and only when it is stronger than 10. A blow
// on a corpse earns nothing.
TEST(EntityPlayerBareTest, MeleeBlowEarnsBulletsByKillOrOnAStrongBlowToJimbo) {
    // One bullet when a live alien reaches life 0 or below. Otherwise one on a jimbo only if the
    // blow exceeds 10, never two. An alien whose life was already 0 pays nothing.
    struct Row {
        const char* fault;
        const char* aiType;
        float damage;
        int lifeAfter;
        int bullets;
        int lifeBefore;
    };
    const Row rows[] = {
        {"a strong blow that leaves a jimbo alive earns a bullet", "jimbo", 20.0f, 50, 1, 70},
        {"a blow of exactly 10 to a jimbo earns nothing", "jimbo", 10.0f, 50, 0, 60},
        {"a strong blow that leaves another type alive earns nothing", "melee", 20.0f, 50, 0, 70},
        {"a kill earns one bullet, not two, on a jimbo", "jimbo", 20.0f, 0, 1, 20},
        {"a kill of another type earns one bullet", "melee", 5.0f, -3, 1, 2},
        {"striking a corpse earns nothing", "melee", 20.0f, -20, 0, 0},
        {"striking a jimbo's corpse hard earns nothing", "jimbo", 20.0f, -20, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TEntityPlayer player;
        player.maxBullets = 6;
        player.currentDamage = r.damage;
        TypedAlien alien(r.aiType, r.lifeAfter, r.lifeBefore);
        // Loading creates the body collision, and hitCharacter reaches the alien through that
        // collision.
        alien.initFromCatalogue("", "");
        ASSERT_NE(alien.bodyCollision, nullptr);
        player.hitCharacter(alien.bodyCollision.get());
        EXPECT_EQ(player.bullets, r.bullets);
    }
}

// Every character the player can strike that takes no harm (or no harm
// from the weapon's knock-up) answers "alive": a blow on a meadow cow or a
// script's puppet must not pay a bullet as a kill would.
TEST(EntityPlayerBareTest, HarmlessBlowsAreNoKills) {
    // Each row builds a fresh enemy fixture and actor manager, so characters from one row never
    // meet another's.
    struct World {
        EnemyFixture enemies;
        CActorManager actors;
    };
    struct Row {
        const char* kind;
        std::function<IPersonaje*(World&)> make;
        bool blowIsHarmless;  // else only the knock-up is
    };
    const Row rows[] = {
        {"meadow cow",
         [](World& w) -> IPersonaje* {
             w.actors.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
             return w.actors.getCow(0, 0);
         },
         true},
        {"boss cow",
         [](World& w) -> IPersonaje* {
             w.actors.createBossCows(Vec3(0.0f), 0.0f, 0, 1);
             return w.actors.getCow(0, 1);
         },
         true},
        {"menu cow",
         [](World& w) -> IPersonaje* {
             w.actors.createMenuCows(Vec3(0.0f), 0.0f, 1, 0);
             return w.actors.getCow(1, 0);
         },
         true},
        {"flying saucer",
         [](World& w) -> IPersonaje* {
             w.actors.createUfos(Vec3(0.0f), 0.0f, 0.0f, 0, 0, -1, -1, {}, false, false);
             return w.actors.getUfo(0, 0);
         },
         true},
        {"menu barrel",
         [](World& w) -> IPersonaje* {
             w.actors.createMenuBarrel(Vec3(0.0f), 0.0f);
             return w.actors.getMenuBarrel();
         },
         true},
        {"Jimbo's cutscene alien",
         [](World& w) -> IPersonaje* {
             return w.enemies.manager.spawnJimboCutscene("", "", "jimbo", "0, 0, 0, 0", 0, 0);
         },
         true},
        {"Meon",
         [](World& w) -> IPersonaje* {
             return w.enemies.manager.spawnMeonCutscene("", "", "meon", "0, 0, 0, 0", 0, 0);
         },
         true},
        {"gag alien",
         [](World& w) -> IPersonaje* {
             return w.enemies.manager.spawnAlienGag("", "", "0, 0, 0, 0", 0, 0);
         },
         true},
        {"coward",
         [](World& w) -> IPersonaje* {
             return w.enemies.manager.spawnCobardica("", "", "0, 0, 0, 0", Vec3(0.0f, 0.0f, 9.0f),
                                                     0, 0);
         },
         false},
        {"train's TNT rider",
         [](World& w) -> IPersonaje* { return w.enemies.manager.spawnAlienTnt("", "", 26, 0); },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        World w;
        IPersonaje* character = r.make(w);
        ASSERT_NE(character, nullptr);
        // A 1000-point knock-up must leave every kind alive.
        EXPECT_GT(character->receiveDamage(1000), 0) << "the knock-up counted as a kill";
        // For the last two kinds only the knock-up is harmless, so their blows are not checked.
        if (!r.blowIsHarmless) {
            continue;
        }
        const Vec3 from(1.0f, 0.0f, 0.0f);
        EXPECT_GT(character->hit(1000, &from), 0) << "a blow counted as a kill";
        ASSERT_NE(character->bodyCollision, nullptr);
        TEntityPlayer player;
        player.maxBullets = 6;
        player.currentDamage = 10.0f;
        // Three blows, so one stray payout on any of them shows as a bullet.
        for (int blow = 0; blow < 3; ++blow) {
            player.hitCharacter(character->bodyCollision.get());
        }
        EXPECT_EQ(player.bullets, 0) << "every blow paid a bullet";
    }
}

TEST(EntityPlayerBareTest, AttackSlotCallsWithoutAPoolDoNothing) {
    // Without a slot pool, taking a slot answers -1 and releasing or resetting does nothing. With
    // 6 of 6 bullets, addBullet keeps the count at 6.
    TEntityPlayer player;
    EXPECT_EQ(player.takeAttackSlot(), -1);
    player.releaseAttackSlot(0);
    player.resetAttackSlots();
    player.maxBullets = 6;
    player.bullets = 6;
    player.addBullet();
    EXPECT_EQ(player.bullets, 6);
}

// An attacker reaches the player's back when it faces within 90 degrees of
// the player's own heading.
TEST(EntityPlayerBareTest, AttackFromBehindIsJudgedByTheHeadings) {
    // The attacker's heading is compared with the player's. Within 90 degrees counts as behind,
    // and exactly 90 is included. Yaws of 3.0 and -3.0 differ by 2 pi - 6, about 0.28 rad, across
    // the seam.
    struct Row {
        const char* fault;
        float playerYaw;
        float attackerYaw;
        bool behind;
    };
    const Row rows[] = {
        {"same heading: from behind", 0.0f, 0.0f, true},
        {"face to face: from the front", 0.0f, kPi, false},
        {"exactly 90 degrees counts as behind", 0.0f, kHalfPi, true},
        {"just past 90 degrees is the front", 0.0f, kHalfPi + 0.01f, false},
        {"across the -pi/pi seam", 3.0f, -3.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TEntityPlayer player;
        player.yaw = r.playerYaw;
        // Only the attacker's yaw is set; its position takes no part in the check.
        Target attacker;
        attacker.yaw = r.attackerYaw;
        EXPECT_EQ(player.isAttackFromBehind(attacker), r.behind);
    }
}

TEST(EntityPlayerBareTest, BossCameraTogglesBetweenItsTwoModes) {
    TEntityPlayer player;
    std::vector<int> modes;
    TPlayerServices services;
    services.setCameraMode = [&](int mode) { modes.push_back(mode); };
    player.setServices(services);
    // The calls with false alternate between two modes, starting from 6. The forced call gives 7,
    // and the toggle after it goes on with 8, as if the forced call had not flipped it.
    player.switchBossCamera(false);
    player.switchBossCamera(false);
    player.switchBossCamera(false);
    player.switchBossCamera(true);
    player.switchBossCamera(false);
    EXPECT_EQ(modes, (std::vector<int>{6, 8, 6, 7, 8}))
        << "toggles alternate; the forced mode leaves the far view on";
}

}  // namespace

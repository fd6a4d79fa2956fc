// The actor manager: slot addressing, group growth, removal while its own
// update runs (a cow carried off by the saucer that holds it), kills, the
// menu-cow selection and the parameter files.

#include "base/Log.h"
#include "characters/ActorManager.h"
#include "tests/characters/ActorFixture.h"
#include "tests/world/EntityFixtures.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Each test gets a manager whose services write into record, so forgotten entities, sounds and
// effects can be counted afterwards without a world.
class ActorManagerTest : public ::testing::Test {
protected:
    // The services are set before any actor is made, so every call the actors make reaches record.
    void SetUp() override { manager.setServices(recordingActorServices(record)); }

    // Runs the manager until no saucer is left or the frames run out;
    // returns the frames run.
    int runUntilNoUfos(int frames, float dt) {
        // f counts from 1, so the return value is the number of updates run. A return equal to
        // frames means the saucers lasted the whole budget or left on its last frame.
        for (int f = 1; f <= frames; ++f) {
            manager.update(dt);
            bool any = false;
            // hasUfo is false for empty slots, so every slot of every group is scanned. One live
            // saucer anywhere keeps the loop going.
            for (unsigned g = 0; g < manager.ufoGroupCount(); ++g) {
                for (unsigned i = 0; i < manager.ufoSlotCount(g); ++i) {
                    any = any || manager.hasUfo(g, i);
                }
            }
            if (!any) {
                return f;
            }
        }
        return frames;
    }

    ActorRecord record;
    CActorManager manager;
};

TEST_F(ActorManagerTest, SaucerCarryingItsCowAwayRemovesBothDuringTheUpdate) {
    // Two saucers in one group, each with a cow below it: both finish in the
    // same update, and the second must not be touched after the first went.
    TUfoParams fast;
    fast.speed = 2.0f;
    fast.verticalSpeed = 20.0f;
    fast.hoverTime = 0.1f;
    manager.setUfoParams(fast, TStateTable());
    TCowParams cows;
    cows.liftSpeed = 50.0f;
    manager.setCowParams(cows, cowTable());
    // The two numbers after position and angle are group then index, so these are cows 0 and 1 of
    // group 0.
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    manager.createCows(Vec3(10.0f, 0.0f, 0.0f), 0.0f, 0, 1, {});
    // Saucer 0 of group 3 is given cow 0 of group 0, and the next call gives saucer 1 cow 1.
    manager.createUfos(Vec3(0.0f, 6.0f, 0.0f), 0.0f, 6.0f, 3, 0, 0, 0, {}, false, false);
    manager.createUfos(Vec3(10.0f, 6.0f, 0.0f), 0.0f, 6.0f, 3, 1, 0, 1, {}, false, false);
    const IEntity* ufo0 = manager.getActor("ovni", 3, 0);
    const IEntity* cow0 = manager.getActor("vaca", 0, 0);
    manager.activateUfo(3, 0);
    manager.activateUfo(3, 1);

    // 2000 updates of 0.05 s give the saucers 100 s to finish.
    const int frames = runUntilNoUfos(2000, 0.05f);
    EXPECT_LT(frames, 2000) << "the saucers never left";
    EXPECT_EQ(manager.ufoGroupCount(), 4u) << "groups 0 to 2 were made for group 3";
    EXPECT_EQ(manager.ufoSlotCount(3), 0u) << "a group left with no saucer gives up its slots";
    // The cows outlast their saucers, so three more updates run before checking that they have
    // gone.
    for (int f = 0; f < 3; ++f) {
        manager.update(0.05f);
    }
    EXPECT_FALSE(manager.hasCow(0, 0)) << "the released cow removes itself";
    EXPECT_FALSE(manager.hasCow(0, 1));
    EXPECT_EQ(manager.cowSlotCount(0), 2u) << "cow slots stay, empty";
    EXPECT_EQ(std::count(record.forgotten.begin(), record.forgotten.end(), ufo0), 1);
    EXPECT_EQ(std::count(record.forgotten.begin(), record.forgotten.end(), cow0), 1);
    // There are four forgets: two saucers and two cows, each forgotten exactly once.
    EXPECT_EQ(record.forgotten.size(), 4u);
    EXPECT_EQ(std::count(record.sounds.begin(), record.sounds.end(), "muu"), 2);
}

TEST_F(ActorManagerTest, KilledCowIsForgottenByTheSaucerLiftingIt) {
    manager.setCowParams(TCowParams(), cowTable());
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    manager.createUfos(Vec3(0.0f, 10.0f, 0.0f), 0.0f, 10.0f, 0, 0, 0, 0, {}, false, false);
    manager.activateUfo(0, 0);
    // Five 0.05 s updates bring the saucer into its lifting state, which is asserted before the
    // kill.
    for (int f = 0; f < 5; ++f) {
        manager.update(0.05f);
    }
    TOvni* ufo = manager.getUfo(0, 0);
    ASSERT_NE(ufo, nullptr);
    ASSERT_EQ(ufo->state, kUfoLifting);
    manager.killCow(0, 0);
    // The saucer's pointer must be cleared by killCow itself, before any further update.
    EXPECT_EQ(ufo->getCow(), nullptr);
    // Without its cow the saucer leaves; nothing reads the deleted cow.
    for (int f = 0; f < 3; ++f) {
        manager.update(0.05f);
    }
    EXPECT_FALSE(manager.hasUfo(0, 0));
}

TEST_F(ActorManagerTest, AddressingOutsideTheListsDoesNothing) {
    // Cow 2 of group 1 grows the list to two groups, and group 1 to three slots. That leaves group
    // 0 and slots 0 and 1 empty, which is what the rows probe.
    manager.createCows(Vec3(0.0f), 0.0f, 1, 2, {});
    struct Row {
        const char* fault;
        const char* type;
        unsigned group;
        unsigned index;
        bool found;
    };
    const Row rows[] = {
        {"the cow itself", "vaca", 1, 2, true},
        {"a group past the list", "vaca", 5, 0, false},
        {"an empty slot of a made group", "vaca", 1, 0, false},
        {"an empty group made by growth", "vaca", 0, 0, false},
        {"a slot past the group", "vaca", 1, 3, false},
        {"-1 as an unsigned group", "vaca", static_cast<unsigned>(-1), 0, false},
        {"any other name is a saucer", "ovni", 1, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(manager.getActor(r.type, r.group, r.index) != nullptr, r.found);
        // Steering an absent actor is ignored.
        manager.killUfo(r.group, r.index);
        manager.markUfoOffScene(r.group, r.index);
        manager.activateUfoWith(r.group, r.index, 1, 2.0f);
        manager.setUfoVerticalSpeed(r.group, r.index, 3.0f);
    }
    EXPECT_EQ(manager.cowGroupCount(), 2u);
    EXPECT_EQ(manager.cowSlotCount(1), 3u);
}

TEST_F(ActorManagerTest, KillAllUfosLeavesNoGroupsAndGrowthStartsOver) {
    // The -1, -1 pair asks for no cow. This makes one saucer in group 0 slot 0 and one in group 1
    // slot 3, hence two forgets after killAllUfos.
    manager.createUfos(Vec3(0.0f), 0.0f, 0.0f, 0, 0, -1, -1, {}, false, false);
    manager.createUfos(Vec3(0.0f), 0.0f, 0.0f, 1, 3, -1, -1, {}, false, false);
    manager.killAllUfos();
    EXPECT_EQ(manager.ufoGroupCount(), 0u);
    EXPECT_EQ(record.forgotten.size(), 2u);
    // Growth starts from an empty list again: group 2 gives three groups, with groups 0 and 1
    // empty.
    manager.createUfos(Vec3(0.0f), 0.0f, 0.0f, 2, 0, -1, -1, {}, false, false);
    EXPECT_EQ(manager.ufoGroupCount(), 3u);
    EXPECT_EQ(manager.ufoSlotCount(0), 0u);
    EXPECT_TRUE(manager.hasUfo(2, 0));
}

// A script's -1 reaches the manager as 4294967295: growing the lists to
// it would ask for billions of slots. Numbers up to 1023 are taken.
TEST_F(ActorManagerTest, HugeGroupOrIndexIsRefusedWithAWarning) {
    constexpr unsigned kHuge = 4294967295u;
    struct Row {
        const char* fault;
        const char* operation;
        std::function<void(CActorManager&, unsigned group, unsigned index)> create;
    };
    const Row rows[] = {
        {"herd cow", "createCows",
         [](CActorManager& m, unsigned g, unsigned i) { m.createCows(Vec3(0.0f), 0.0f, g, i, {}); }},
        {"boss cow", "createBossCows",
         [](CActorManager& m, unsigned g, unsigned i) { m.createBossCows(Vec3(0.0f), 0.0f, g, i); }},
        {"menu cow", "createMenuCows",
         [](CActorManager& m, unsigned g, unsigned i) { m.createMenuCows(Vec3(0.0f), 0.0f, g, i); }},
        {"saucer", "createUfos",
         [](CActorManager& m, unsigned g, unsigned i) {
             m.createUfos(Vec3(0.0f), 0.0f, 5.0f, g, i, -1, -1, {}, false, false);
         }},
        {"saucer with its own cow", "createUfosWithDisplacement",
         [](CActorManager& m, unsigned g, unsigned i) {
             m.createUfosWithDisplacement(Vec3(0.0f), 0.0f, 5.0f, g, i, -1, -1, false);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // A fresh manager for each row keeps one row's groups out of the next; record is shared,
        // but its contents are not checked here.
        CActorManager m;
        m.setServices(recordingActorServices(record));
        // Each pair puts one number past 1023 in either position. No call may create a group, and
        // each must log a warning naming the operation.
        for (const auto& [group, index] : {std::pair<unsigned, unsigned>{kHuge, 0},
                                           {0, kHuge},
                                           {1024, 0},
                                           {0, 1024}}) {
            // A fresh capture for each call checks every warning on its own.
            CLogCapture log;
            r.create(m, group, index);
            // Summing both counts covers the cow and the saucer creators with one check.
            EXPECT_EQ(m.cowGroupCount() + m.ufoGroupCount(), 0u) << group << " " << index;
            EXPECT_TRUE(log.contains(r.operation, LogLevel::Warning));
        }
        CLogCapture log;
        // 1023, 1023 grows one list to 1024 groups, the most taken, and logs no warning.
        r.create(m, 1023, 1023);
        EXPECT_EQ(m.cowGroupCount() + m.ufoGroupCount(), 1024u) << "the largest numbers are taken";
        EXPECT_EQ(log.count(LogLevel::Warning), 0);
    }
}

// A saucer told to abduct a cow of a group that was never made flies with
// no cow, and the script's mistake is reported.
TEST_F(ActorManagerTest, SaucerForACowGroupThatDoesNotExistIsReported) {
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    {
        CLogCapture log;
        manager.createUfos(Vec3(0.0f, 6.0f, 0.0f), 0.0f, 6.0f, 0, 0, 3, 0, {}, false, false);
        EXPECT_TRUE(manager.hasUfo(0, 0));
        EXPECT_TRUE(log.contains("cow group 3", LogLevel::Warning));
    }
    {
        CLogCapture log;
        // Cow 0 of group 0 exists, and -1, -1 asks for no cow, so neither call warns.
        manager.createUfos(Vec3(0.0f, 6.0f, 0.0f), 0.0f, 6.0f, 0, 1, 0, 0, {}, false, false);
        manager.createUfos(Vec3(0.0f, 6.0f, 0.0f), 0.0f, 6.0f, 0, 2, -1, -1, {}, false, false);
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << "a cow that exists, or none asked for";
    }
}

// killAll removes the menu cows but keeps the barrel and the selected index, which then points at
// no cow.
TEST_F(ActorManagerTest, KillAllLeavesTheBarrelAndTheSelection) {
    manager.createMenuCows(Vec3(0.0f), 0.0f, 1, 0);
    manager.createMenuBarrel(Vec3(1.0f, 0.0f, 2.0f), 0.0f);
    manager.selectFirstMenuCow();
    manager.killAll();
    EXPECT_EQ(manager.cowGroupCount(), 0u);
    EXPECT_NE(manager.getMenuBarrel(), nullptr);
    EXPECT_EQ(manager.getSelectedMenuCowIndex(), 0);
    EXPECT_EQ(manager.getSelectedMenuCow(), nullptr) << "no cow to hand out";
    // The barrel goes only through its own call.
    manager.destroyMenuBarrel();
    EXPECT_EQ(manager.getMenuBarrel(), nullptr);
}

TEST_F(ActorManagerTest, ReplacingAnActorInItsSlotRemovesTheFirst) {
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    const IEntity* first = manager.getActor("vaca", 0, 0);
    // Making a boss cow in the occupied slot forgets the old cow once, so that cow is record's
    // only entry.
    manager.createBossCows(Vec3(0.0f), 0.0f, 0, 0);
    EXPECT_NE(manager.getActor("vaca", 0, 0), first);
    ASSERT_EQ(record.forgotten.size(), 1u);
    EXPECT_EQ(record.forgotten[0], first);
}

TEST_F(ActorManagerTest, MenuCowSelectionStaysInsideTheFourCows) {
    for (unsigned i = 0; i < 4; ++i) {
        // The four menu cows fill slots 0 to 3 of group 1.
        manager.createMenuCows(Vec3(static_cast<float>(i), 0.0f, 0.0f), 0.0f, 1, i);
    }
    // Reads each cow's own flag, so the test checks that selecting moves the flag and not only the
    // index.
    const auto selected = [this]() {
        std::vector<bool> s;
        for (unsigned i = 0; i < 4; ++i) {
            s.push_back(static_cast<TClementina_menu*>(manager.getCow(1, i))->isSelected());
        }
        return s;
    };
    // The index starts at -1, and next and previous leave it there until selectFirstMenuCow.
    manager.selectNextMenuCow();
    EXPECT_EQ(manager.getSelectedMenuCowIndex(), -1) << "next before first does nothing";
    manager.selectPreviousMenuCow();
    EXPECT_EQ(manager.getSelectedMenuCowIndex(), -1);
    manager.selectFirstMenuCow();
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false}));
    manager.selectPreviousMenuCow();
    EXPECT_EQ(manager.getSelectedMenuCowIndex(), 0) << "previous at 0 does nothing";
    // Five steps from 0 would reach 5, but the index stops at 3, the last of the four cows.
    for (int n = 0; n < 5; ++n) {
        manager.selectNextMenuCow();
    }
    EXPECT_EQ(manager.getSelectedMenuCowIndex(), 3) << "next stops at the fourth cow";
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, true}));
    manager.selectPreviousMenuCow();
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(manager.getSelectedMenuCow(), manager.getCow(1, 2));
}

TEST_F(ActorManagerTest, ParameterFilesFillTheTuningAndMissingOnesKeepDefaults) {
    EXPECT_TRUE(manager.loadParameters(std::string(DROVANTA_SOURCE_DIR) + "/data/xml/"));
    EXPECT_EQ(manager.getCowParams().speed, 0.75f);
    // 446.0f / 30.0f is not exact in float, so the comparison allows rounding.
    EXPECT_FLOAT_EQ(manager.getCowParams().grazeMax, 446.0f / 30.0f);
    EXPECT_EQ(manager.getUfoParams().hoverTime, 1.5f);
    manager.createMenuCows(Vec3(0.0f), 0.0f, 1, 0);
    // A menu cow made after loading takes its state names from the files: name 4 is CAUGHT, where
    // cowTable has WALKING.
    EXPECT_EQ(manager.getCow(1, 0)->stateName(4), "CAUGHT");

    CActorManager empty;
    // A folder that does not exist makes loading fail, and every parameter keeps its default, such
    // as 2.0 for saucer speed.
    EXPECT_FALSE(empty.loadParameters("/nonexistent/"));
    EXPECT_EQ(empty.getUfoParams().speed, 2.0f);
}

}  // namespace

// The menu's boards ride on trackers of the menu cows and the barrel: the
// world fixture's props stand in for their records, each holding one item
// up. The boards go with the main menu and must stay gone for menu actors
// made or reactivated afterwards, while the herd's trackers are untouched.
namespace {

// Both menu cows, the barrel and the clementina entry of group vacas each hold up the pomo prop on
// one tracker, so each actor has exactly one board to check.
const char* const kMenuCatalogue = R"(<inventario>
<entidad name="vaca_menu_0" grupo="vacas_menu" tipo="mesh_personaje" mesh="prop.mesh" animacion="figura.xml">
  <tracker anclaje="asa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
</entidad>
<entidad name="vaca_menu_1" grupo="vacas_menu" tipo="mesh_personaje" mesh="prop.mesh" animacion="figura.xml">
  <tracker anclaje="asa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
</entidad>
<entidad name="barril_menu" grupo="barril_menu" tipo="mesh_personaje" mesh="prop.mesh" animacion="figura.xml">
  <tracker anclaje="tapa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
</entidad>
<entidad name="clementina" grupo="vacas" tipo="mesh_personaje" mesh="prop.mesh" animacion="figura.xml">
  <tracker anclaje="asa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
</entidad>
<entidad name="pomo" grupo="piezas" tipo="mesh_objeto" mesh="prop.mesh">
  <textura submaterial="0"><difusa value="pomo.dds"/></textura>
</entidad>
</inventario>)";

// Loads the catalogue into the world fixture so the actors the manager makes find their trackers.
// Actors are removed in TearDown before the world fixture tears down.
class ActorManagerMenuBoardsTest : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        entityfixtures::WorldFixture::SetUp();
        ASSERT_TRUE(catalogue_.loadText(kMenuCatalogue));
        manager.setServices(recordingActorServices(record));
        manager.setCowParams(TCowParams{}, cowTable());
    }
    void TearDown() override {
        manager.killAll();
        manager.destroyMenuBarrel();
        entityfixtures::WorldFixture::TearDown();
    }

    // Whether every item the actor's trackers hold up is in the render lists.
    bool boardsShown(const IEntity3D& actor) {
        // This helper returns bool, so it uses EXPECT rather than ASSERT. An actor with no
        // trackers would otherwise count as showing its boards.
        EXPECT_FALSE(actor.meshTrackers.empty()) << "the actor holds nothing up";
        for (std::uint32_t handle : actor.meshTrackers) {
            const TTracker* tracker = trackers_.find(handle);
            // A missing tracker, a tracker holding nothing, or an inactive held item each count as
            // not shown.
            if (tracker == nullptr || tracker->attached == nullptr || !tracker->attached->active) {
                return false;
            }
        }
        return true;
    }

    ActorRecord record;
    CActorManager manager;
};

}  // namespace

TEST_F(ActorManagerMenuBoardsTest, BoardsGoWithTheMenuAndStayGoneForLaterMenuActors) {
    manager.createMenuCows(Vec3(0.0f), 0.0f, 1, 0);
    manager.createMenuBarrel(Vec3(2.0f, 0.0f, 0.0f), 0.0f);
    manager.createCows(Vec3(4.0f, 0.0f, 0.0f), 0.0f, 0, 0, {Vec3(4.0f, 0.0f, 0.0f)});
    manager.update(1.0f / 30.0f);
    ASSERT_NE(manager.getCow(1, 0), nullptr);
    ASSERT_NE(manager.getMenuBarrel(), nullptr);
    EXPECT_TRUE(boardsShown(*manager.getCow(1, 0))) << "the menu shows no boards";
    EXPECT_TRUE(boardsShown(*manager.getMenuBarrel()));

    // Hiding takes effect at once, with no update in between. The herd cow's tracker is left
    // alone.
    manager.setMenuBoardsShown(false);
    EXPECT_FALSE(boardsShown(*manager.getCow(1, 0))) << "a menu cow's board stays up in play";
    EXPECT_FALSE(boardsShown(*manager.getMenuBarrel())) << "the barrel's board stays up in play";
    EXPECT_TRUE(boardsShown(*manager.getCow(0, 0))) << "a herd cow lost what it holds up";

    // A menu cow made in play, and one taken out of the lists and put back,
    // come back without their boards by the end of the next update.
    manager.createMenuCows(Vec3(1.0f, 0.0f, 0.0f), 0.0f, 1, 1);
    TClementina* cow = manager.getCow(1, 0);
    // Taking the cow out of the lists and putting it back must not bring its board back.
    cow->deactivate();
    cow->activate();
    manager.update(1.0f / 30.0f);
    EXPECT_FALSE(boardsShown(*manager.getCow(1, 0)));
    EXPECT_FALSE(boardsShown(*manager.getCow(1, 1)));
    EXPECT_TRUE(boardsShown(*manager.getCow(0, 0)));

    // Back in the menu (a new load), the boards show again.
    manager.setMenuBoardsShown(true);
    EXPECT_TRUE(boardsShown(*manager.getCow(1, 0)));
    EXPECT_TRUE(boardsShown(*manager.getMenuBarrel()));
}

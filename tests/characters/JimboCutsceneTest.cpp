// Jimbo poses until the script cues his shot; nothing but the script moves
// him, and killing him removes him at once.

#include "characters/AlienMeon.h"
#include "characters/JimboCutscene.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Spawns through the manager's cutscene entry with empty first names, the model "jimbo" and the
// slot group and index. The dynamic_cast yields null when the spawn returns null or returns
// another kind, and the callers assert on that. Every test then runs him with timeFactor 1.
CJimboCutscene* spawnJimbo(EnemyFixture& f, int group = 0, int index = 0) {
    auto* jimbo = dynamic_cast<CJimboCutscene*>(
        f.manager.spawnJimboCutscene("", "", "jimbo", "0, 0, 0, 0", group, index));
    if (jimbo != nullptr) {
        jimbo->timeFactor = 1.0f;
    }
    return jimbo;
}

// Each row runs its script on a fresh fixture, then checks four things: the final state, that he
// still fills slot (0,0), that his life is unchanged, and that he never moved from the origin.
TEST(JimboCutsceneTest, PosesUntilCuedThenFires) {
    struct Row {
        const char* fault;
        std::function<void(EnemyFixture&, CJimboCutscene&)> script;
        int state;
    };
    const Row rows[] = {
        {"the start state did not lead to the pose",
         [](EnemyFixture& f, CJimboCutscene&) { f.manager.update(0.1f); }, kJimboPosing},
        {"the pose ended on its own",
         [](EnemyFixture& f, CJimboCutscene&) {
             // 200 updates of 0.1 are twenty seconds with no cue, yet he must still be posing.
             for (int i = 0; i < 200; ++i) {
                 f.manager.update(0.1f);
             }
         },
         kJimboPosing},
        {"the cue did not fire",
         [](EnemyFixture& f, CJimboCutscene&) {
             f.manager.update(0.1f);
             f.manager.fireJimboCutscene(0, 0);
         },
         kJimboFiring},
        {"the shot ended on its own",
         [](EnemyFixture& f, CJimboCutscene&) {
             f.manager.update(0.1f);
             f.manager.fireJimboCutscene(0, 0);
             // Ten more seconds after the cue, and he must still be firing.
             for (int i = 0; i < 100; ++i) {
                 f.manager.update(0.1f);
             }
         },
         kJimboFiring},
        {"a cue before his first update was lost or overwritten by the pose",
         [](EnemyFixture& f, CJimboCutscene&) {
             // The cue comes before any update, so it has to survive the first update's change out
             // of the start state.
             f.manager.fireJimboCutscene(0, 0);
             f.manager.update(0.1f);
         },
         kJimboFiring},
        {"the cue was lost while a cutscene froze him",
         [](EnemyFixture& f, CJimboCutscene&) {
             f.manager.update(0.1f);
             // The cue arrives while the manager is in a cutscene, and it must still take effect
             // on the next update.
             f.manager.enterCutscene();
             f.manager.fireJimboCutscene(0, 0);
             f.manager.update(0.1f);
         },
         kJimboFiring},
        {"he left the start state during a cutscene",
         [](EnemyFixture& f, CJimboCutscene&) {
             // Expecting -1 means he keeps the state he was spawned in, because the flag holds him
             // there through the update.
             f.manager.setAlienInCutscene(0, 0, true);
             f.manager.update(0.1f);
         },
         -1},
        {"a hit moved him",
         [](EnemyFixture& f, CJimboCutscene& jimbo) {
             f.manager.update(0.1f);
             const Vec3 from(1.0f, 0.0f, 0.0f);
             // A blow of 100 from +x must report 1, and the row's checks then require his life,
             // position and posing state to stay as they were.
             EXPECT_EQ(jimbo.hit(100, &from), 1) << "not killed, whatever the blow";
             f.manager.update(0.1f);
         },
         kJimboPosing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EnemyFixture f;
        CJimboCutscene* jimbo = spawnJimbo(f);
        ASSERT_NE(jimbo, nullptr);
        // Life is sampled before the script so any loss in it shows up, whatever his starting
        // value.
        const int life = jimbo->life;
        r.script(f, *jimbo);
        ASSERT_EQ(f.manager.findAlien(0, 0), jimbo);
        EXPECT_EQ(jimbo->state, r.state);
        EXPECT_EQ(jimbo->life, life) << "nothing but the script ends him";
        EXPECT_EQ(jimbo->position, Vec3(0.0f)) << "he stands where the script put him";
    }
}

// Slot (1,2) checks that removal follows the given group and index. One update runs first so he is
// out of his start state when killed.
TEST(JimboCutsceneTest, KillingHimRemovesHimAtOnce) {
    EnemyFixture f;
    CJimboCutscene* jimbo = spawnJimbo(f, 1, 2);
    ASSERT_NE(jimbo, nullptr);
    f.manager.update(0.1f);
    f.manager.killAlien(1, 2);
    EXPECT_EQ(f.manager.findAlien(1, 2), nullptr);
    EXPECT_EQ(f.manager.getGroupAliveCount(1), 0);
    EXPECT_TRUE(f.manager.noAliensAlive());
    EXPECT_TRUE(f.wasForgotten(jimbo));
    EXPECT_TRUE(f.effects.empty()) << "he has no burst of his own";
}

// The cue is his alone: another alien in the slot keeps its state.
TEST(JimboCutsceneTest, TheShotCueLeavesOtherKindsAlone) {
    EnemyFixture f;
    CAlienMelee* melee = f.melee(0, 0);
    IIAAlien* meon = f.manager.spawnMeonCutscene("", "", "meon", "0, 0, 0, 0", 0, 1);
    ASSERT_NE(melee, nullptr);
    ASSERT_NE(meon, nullptr);
    // One short update moves both aliens past spawning, so the saved states are the ones the cues
    // must not disturb.
    f.manager.update(0.01f);
    const int meleeState = melee->state, meonState = meon->state;
    f.manager.fireJimboCutscene(0, 0);
    f.manager.fireJimboCutscene(0, 1);
    // Slots with no alien, another group and negative indices must also be ignored without
    // touching either alien.
    f.manager.fireJimboCutscene(0, 7);
    f.manager.fireJimboCutscene(5, 0);
    f.manager.fireJimboCutscene(-1, -1);
    EXPECT_EQ(melee->state, meleeState);
    EXPECT_EQ(meon->state, meonState);
}

}  // namespace

// The menu barrel: select and rest through its short moves, pinned in place.

#include "characters/BarrilMenu.h"
#include "tests/characters/ActorFixture.h"

#include <gtest/gtest.h>

namespace {

// Each row deselects at a different time after select and lists the exact run of distinct states
// the barrel must go through in 100 frames of 0.02 s, which is 2 s in all. The first row's 100 s
// is never reached, so that barrel must stay selected.
TEST(BarrilMenuTest, SelectAndRestRunTheirMovesAndTheBarrelStaysPut) {
    struct Row {
        const char* fault;
        float deselectAfter;  // seconds after the selection
        std::vector<int> states;
    };
    const Row rows[] = {
        {"held selected", 100.0f, {kBarrelResting, kBarrelToSelected, kBarrelSelected}},
        {"deselected the frame after still reaches the selected pose first",
         0.02f,
         {kBarrelResting, kBarrelToSelected, kBarrelSelected, kBarrelToRest, kBarrelResting}},
        {"deselected later goes back to rest",
         0.5f,
         {kBarrelResting, kBarrelToSelected, kBarrelSelected, kBarrelToRest, kBarrelResting}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        CActorManager manager;
        manager.createMenuBarrel(Vec3(1.0f, 0.0f, -2.0f), 0.3f);
        barril_menu* barrel = manager.getMenuBarrel();
        ASSERT_NE(barrel, nullptr);
        manager.update(0.02f);
        // The list starts from the state after one settling update and then records only changes,
        // so a state held for many frames appears once.
        std::vector<int> states{barrel->state};
        barrel->select();
        float t = 0.0f;
        float toSelectedStart = -1.0f;
        float toSelectedEnd = -1.0f;
        for (int f = 0; f < 100; ++f) {
            // Once t reaches deselectAfter, deselect is called again on every later frame. The
            // second row does this from the first frame on, yet the barrel must still reach the
            // selected pose before turning back.
            if (t >= r.deselectAfter) {
                barrel->deselect();
            }
            manager.update(0.02f);
            t += 0.02f;
            if (barrel->state != states.back()) {
                if (barrel->state == kBarrelToSelected) {
                    toSelectedStart = t;
                }
                if (barrel->state == kBarrelSelected) {
                    toSelectedEnd = t;
                }
                states.push_back(barrel->state);
            }
            // The barrel must not move in any state, on any frame.
            EXPECT_EQ(barrel->position, Vec3(1.0f, 0.0f, -2.0f));
        }
        EXPECT_EQ(states, r.states);
        // The move lasts just past 8 frames at 30 a second.
        EXPECT_GT(toSelectedEnd - toSelectedStart, barril_menu::kMoveTime - 1e-4f);
        EXPECT_LT(toSelectedEnd - toSelectedStart, barril_menu::kMoveTime + 0.03f);
    }
}

// Creating a second menu barrel must leave the manager pointing at the new one, the one placed at
// x = 5.
TEST(BarrilMenuTest, NewBarrelReplacesTheOld) {
    CActorManager manager;
    manager.createMenuBarrel(Vec3(0.0f), 0.0f);
    manager.createMenuBarrel(Vec3(5.0f, 0.0f, 0.0f), 0.0f);
    ASSERT_NE(manager.getMenuBarrel(), nullptr);
    EXPECT_EQ(manager.getMenuBarrel()->position.x, 5.0f);
}

}  // namespace

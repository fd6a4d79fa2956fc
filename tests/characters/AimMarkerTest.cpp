// The revolver crosshair: the ring it drifts on, its drift each update and
// the ray that decides a marked shot.

#include "characters/AimMarker.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The eye sits at the origin with right along +x and up along +y, and every target is placed on
// +z, so the line of sight is the z axis and ring offsets show up directly as x and y.
const Vec3 kEye(0.0f, 0.0f, 0.0f);
const Vec3 kRight(1.0f, 0.0f, 0.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The ring sits 5 units along the line toward a target 20 ahead, and both half-widths equal
// spread; start picks the ring point the marker begins on.
TAimMarker aimedMarker(int start, float spread = 1.0f) {
    TAimMarker m;
    m.configure(5.0f, spread, spread, nullptr, nullptr, nullptr);
    m.aimAt(kEye, Vec3(0.0f, 0.0f, 20.0f), kRight, kUp, start);
    return m;
}

TEST(AimMarkerTest, RingStandsAroundTheLineToTheTarget) {
    TAimMarker m;
    m.configure(5.0f, 2.0f, 1.0f, nullptr, nullptr, nullptr);
    m.aimAt(kEye, Vec3(0.0f, 0.0f, 20.0f), kRight, kUp, 0);
    // Eight points run around a rectangle at depth 5, starting at the (+right, +up) corner and
    // alternating corners and edge midpoints; x comes from right times 2 and y from up times 1,
    // which matches the second and third configure arguments.
    const Vec3 expected[8] = {{2, 1, 5},   {0, 1, 5},  {-2, 1, 5}, {-2, 0, 5},
                              {-2, -1, 5}, {0, -1, 5}, {2, -1, 5}, {2, 0, 5}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m.ring[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(m.ring[i].y, expected[i].y, 1e-5f);
        EXPECT_NEAR(m.ring[i].z, expected[i].z, 1e-5f);
    }
    // Start 0 gives goal 4: the point four steps on, across the ring.
    EXPECT_EQ(m.goalIndex, 4) << "it starts drifting to the opposite point";
    EXPECT_FLOAT_EQ(m.position.x, 2.0f);
}

TEST(AimMarkerTest, DriftPerUpdate) {
    struct Row {
        const char* fault;
        float dt;
        float expectX;  // from ring point 7 (2, 0, 5) toward point 3 (-2, 0, 5)
    };
    const Row rows[] = {
        // 0.93 * 2 + 0.07 * -2 = 1.72; a move of 0.28 stays under 6 * 0.1.
        {"the blend is fixed per update, not scaled by dt", 0.1f, 1.72f},
        {"a larger dt blends the same", 0.5f, 1.72f},
        // 6 * 0.01 = 0.06 is the most it may move.
        {"a short frame limits the move to 6 units a second", 0.01f, 1.94f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // A spread of 2 puts point 7 at x = 2 and its opposite, point 3, at x = -2, so each move
        // shows up in x alone.
        TAimMarker m = aimedMarker(7, 2.0f);
        m.update(r.dt, nullptr);
        EXPECT_NEAR(m.position.x, r.expectX, 1e-5f);
        // The sprite turns 5.5 radians a second, scaled by dt even where the position blend is
        // not.
        EXPECT_NEAR(m.spriteAngle, 5.5f * r.dt, 1e-6f);
    }
}

// 100 frames of 1/30 s make 3.33 s. From goal 4 the goal steps +3, +4, +3, +4 around the eight
// points: 4+3 = 7, 7+4 = 11 mod 8 = 3, then 6, then 2.
TEST(AimMarkerTest, GoalMovesEveryQuarterSecondsAlternatelyThreeAndFourPoints) {
    TAimMarker m = aimedMarker(0);
    std::vector<int> goals;
    for (int frame = 0; frame < 100; ++frame) {
        const int before = m.goalIndex;
        m.update(1.0f / 30.0f, nullptr);
        if (m.goalIndex != before) {
            goals.push_back(m.goalIndex);
        }
    }
    // 3.33 s: changes past 0.75, 1.5, 2.25 and 3.0 s.
    const std::vector<int> expected = {7, 3, 6, 2};
    EXPECT_EQ(goals, expected);
}

TEST(AimMarkerTest, DepthFollowsTheGoalWithoutLimit) {
    TAimMarker m;
    m.configure(5.0f, 1.0f, 1.0f, nullptr, nullptr, nullptr);
    m.aimAt(kEye, Vec3(0.0f, 0.0f, 20.0f), kRight, kUp, 0);
    // The goal is pushed 100 units deeper than the ring. The 0.07 blend moves z from 5 to 12,
    // which is 7 units in 0.001 s, far past the 6-units-a-second cap that holds for x.
    m.goal.z = 105.0f;
    m.update(0.001f, nullptr);
    EXPECT_NEAR(m.position.z, 0.93f * 5.0f + 0.07f * 105.0f, 1e-4f);
}

TEST(AimMarkerTest, AResolvedMarkerStaysPutAndDrawsItsResult) {
    TTexture* const aiming = reinterpret_cast<TTexture*>(0x10);
    TTexture* const missed = reinterpret_cast<TTexture*>(0x20);
    TTexture* const hit = reinterpret_cast<TTexture*>(0x30);
    TAimMarker m;
    // Zero spread collapses every ring point onto the line of sight at (0, 0, 5), so the shot ray
    // runs straight down the z axis.
    m.configure(5.0f, 0.0f, 0.0f, aiming, missed, hit);
    m.aimAt(kEye, Vec3(0.0f, 0.0f, 20.0f), kRight, kUp, 3);
    std::vector<const TTexture*> drawn;
    auto draw = [&drawn](const TTexture* t, const Vec3&, float) { drawn.push_back(t); };
    // Not shown yet, so this update draws nothing.
    m.update(0.1f, draw);
    EXPECT_TRUE(drawn.empty()) << "hidden until shown";
    m.show();
    m.update(0.1f, draw);

    // A sphere of radius 0.5 on the target lies across the ray from the eye through the marker, so
    // resolve reports a hit.
    CObjeto_colision_LOD sphere(0);
    sphere.makeSphere(0.5f);
    sphere.setPosition(0.0f, 0.0f, 20.0f);
    EXPECT_TRUE(m.resolve(kEye, &sphere));
    const Vec3 at = m.position;
    // Once resolved, an update leaves the position where it was, and draws the result texture
    // instead of the aiming one.
    m.update(0.1f, draw);
    EXPECT_FLOAT_EQ(m.position.x, at.x);
    EXPECT_FLOAT_EQ(m.position.y, at.y);
    const std::vector<const TTexture*> expected = {aiming, hit};
    EXPECT_EQ(drawn, expected);

    // At x = 3 the sphere is 2.5 units clear of a ray along z, so the same marker resolves as a
    // miss.
    sphere.setPosition(3.0f, 0.0f, 20.0f);
    EXPECT_FALSE(m.resolve(kEye, &sphere)) << "the target moved off the line";
    EXPECT_EQ(m.result, TAimMarker::kMissed);
    EXPECT_FALSE(m.resolve(kEye, nullptr)) << "no volume is a miss";
    // After reset, the marker is hidden and back to aiming, which is the same state the marker was
    // in before show.
    m.reset();
    EXPECT_FALSE(m.visible);
    EXPECT_EQ(m.result, TAimMarker::kAiming);
}

}  // namespace

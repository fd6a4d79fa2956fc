// Thrown dynamite and missiles: the arc that lands on the target at the
// flight time, the explosion or the smoke in its place, the landing marker,
// and the list that empties once the last stick has landed.

#include "characters/Tnt.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Blast {
    Vec3 at;
    std::string name;
    int a, b, c;
};

struct TntFixture : EnemyFixture {
    explicit TntFixture(bool explosionsKept) {
        TEnemyServices s = manager.services();
        s.spawnExplosion = [this, explosionsKept](const Vec3& at, const std::string& name, int a,
                                                  int b, int c) {
            blasts.push_back({at, name, a, b, c});
            return explosionsKept;
        };
        s.createMarker = [this](const Vec3& at) {
            markers.push_back(at);
            return static_cast<int>(markers.size());
        };
        s.removeMarker = [this](int id) { removedMarkers.push_back(id); };
        manager.setServices(s);
    }
    std::vector<Blast> blasts;
    std::vector<Vec3> markers;
    std::vector<int> removedMarkers;
};

TEST(TntTest, DynamiteLandsOnItsTargetAfterItsFlightPeakingAsGravitySays) {
    TntFixture f(true);
    const Vec3 from(0.0f, 1.0f, 0.0f);
    const Vec3 to(0.0f, 1.0f, 10.0f);
    TTnt* tnt = f.manager.createTnt(from, to, 5, 3.0f);
    const float t = tnt->flightTime;
    EXPECT_GE(t, 2.0f);
    EXPECT_LE(t, 3.0f);
    ASSERT_EQ(f.markers.size(), 1u);
    EXPECT_NEAR(f.markers[0].y, 1.1f, 1e-5f) << "the marker sits just above the target";

    const float half = t * 0.5f;
    tnt->update(half);
    EXPECT_NEAR(tnt->position.y - 1.0f, 1.225f * t * t, 1e-3f);
    EXPECT_NEAR(tnt->position.z, 5.0f, 1e-3f);
    tnt->update(half - 1e-4f);
    EXPECT_NEAR(tnt->position.z, 10.0f, 1e-2f);
    EXPECT_NEAR(tnt->position.y, 1.0f, 1e-2f);
    EXPECT_EQ(f.manager.getLiveTntCount(), 1) << "not past its flight time yet";

    f.manager.update(0.01f);
    EXPECT_EQ(f.manager.getLiveTntCount(), 0);
    EXPECT_EQ(f.manager.getTntListSize(), 0u) << "emptied in the update the last one landed";
    ASSERT_EQ(f.blasts.size(), 1u);
    EXPECT_EQ(f.blasts[0].name, "tnt");
    EXPECT_EQ(f.blasts[0].a, 3);
    EXPECT_EQ(f.blasts[0].b, 3);
    EXPECT_EQ(f.blasts[0].c, 5);
    EXPECT_EQ(f.removedMarkers, std::vector<int>{1});
    EXPECT_TRUE(f.effects.empty()) << "a kept explosion needs no smoke";
}

// The stick tumbles about its own Z axis at 5 radians a second, one way or
// the other by its spin direction: what the renderer draws (its world
// matrix) turns, not only the fuse. The missile flies straight.
TEST(TntTest, DynamiteStickTumblesInItsWorldMatrixAndTheMissileDoesNot) {
    struct Row {
        const char* fault;
        bool missile;
        int spinDirection;
        float side;  // sign of the stick's up axis along its own X, 0 for none
    };
    const Row rows[] = {
        {"the stick drawn upright", false, 0, -1.0f},
        {"the other spin direction turns the same way", false, 1, 1.0f},
        {"the missile tumbles", true, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TntFixture f(true);
        const Vec3 from(0.0f, 1.0f, 0.0f);
        const Vec3 to(10.0f, 1.0f, 0.0f);  // heading +x: yaw pi/2
        TTnt* tnt = r.missile ? f.manager.createMissile(from, to, 5, 3.0f)
                              : f.manager.createTnt(from, to, 5, 3.0f);
        ASSERT_NE(tnt, nullptr);
        tnt->spinDirection = r.spinDirection;
        tnt->update(0.2f);  // 1 radian of spin
        const float angle = r.side == 0.0f ? 0.0f : 1.0f;
        const Vec3 up = transformNormal(Vec3(0.0f, 1.0f, 0.0f), tnt->world);
        EXPECT_NEAR(up.y, std::cos(angle), 1e-4f);
        // Heading +x, the stick's own X axis is world -z.
        EXPECT_NEAR(-up.z, r.side * std::sin(angle), 1e-4f);
        EXPECT_NEAR(up.x, 0.0f, 1e-4f) << "the tumble is about the stick's own Z axis";
        const Vec3 at(tnt->world[3][0], tnt->world[3][1], tnt->world[3][2]);
        EXPECT_NEAR(glm::length(at - tnt->position), 0.0f, 1e-5f);
        EXPECT_NEAR(tnt->position.x, 10.0f * 0.2f / tnt->flightTime, 1e-4f) << "still on its arc";
    }
}

TEST(TntTest, MissileAlwaysLandsAfterOneAndAHalfSeconds) {
    TntFixture f(true);
    f.manager.createMissile(Vec3(0.0f, 10.0f, 0.0f), Vec3(5.0f, 0.0f, 5.0f), 20, 2.0f);
    for (int i = 0; i < 12; ++i) {
        f.manager.update(0.125f);
    }
    EXPECT_EQ(f.manager.getLiveTntCount(), 1) << "1.5 s is not yet past its flight";
    f.manager.update(0.125f);
    EXPECT_EQ(f.manager.getLiveTntCount(), 0);
    ASSERT_EQ(f.blasts.size(), 1u);
    EXPECT_EQ(f.blasts[0].name, "impacto_misil");
    EXPECT_LT(glm::length(f.blasts[0].at - Vec3(5.0f, 1.0f, 5.0f)), 1e-3f)
        << "the frame that steps past the flight time carries the blast on along the arc";
}

TEST(TntTest, RefusedExplosionShowsSmokeAndTheStickStillGoes) {
    TntFixture f(false);
    f.manager.createTnt(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f), 5, 3.0f);
    for (int i = 0; i < 40 && f.manager.getLiveTntCount() > 0; ++i) {
        f.manager.update(0.1f);
    }
    EXPECT_EQ(f.manager.getLiveTntCount(), 0);
    EXPECT_EQ(f.effects, std::vector<std::string>{"humo_suelo.xml"});
}

TEST(TntTest, PurgeDropsTheMarkersOfSticksStillFlying) {
    TntFixture f(true);
    f.manager.createTnt(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f), 5, 3.0f);
    f.manager.createTnt(Vec3(0.0f), Vec3(0.0f, 0.0f, 8.0f), 5, 3.0f);
    f.manager.update(0.5f);
    f.manager.purgeTnts();
    EXPECT_EQ(f.manager.getLiveTntCount(), 0);
    EXPECT_EQ(f.removedMarkers, (std::vector<int>{1, 2}));
    EXPECT_TRUE(f.blasts.empty());
}

}  // namespace

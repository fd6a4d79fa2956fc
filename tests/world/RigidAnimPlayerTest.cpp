/*
 * Plays a three-key rigid path through the player in 0.25 s updates. After each update it checks
 * the key, the time, the play state, and the owner's position and world translation, both for a
 * single play that stops and for a loop that wraps. Further tests check that a long step moves one
 * key only, that q and -q do not turn the object, and that a record the player cannot walk stops
 * it without moving the owner.
 */
#include "world/Entity.h"
#include "world/RigidAnimData.h"
#include "world/RigidAnimPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts deactivations, then forwards to the base so the entity's own handling still runs.
struct CountingEntity : TEntity {
    void deactivate() override {
        ++deactivations;
        TEntity::deactivate();
    }
    int deactivations = 0;
};

// Builds a key at (x, y, z) with rotation q; the frame field keeps its default.
TRigidKey key(float x, float y, float z, const Quat& q) {
    TRigidKey k;
    k.x = x;
    k.y = y;
    k.z = z;
    k.qx = q.x;
    k.qy = q.y;
    k.qz = q.z;
    k.qw = q.w;
    return k;
}

// Three keys half a second apart: along +X, then along +Z.
TRigidAnimData threeKeys() {
    TRigidAnimData data;
    data.NumSamples = 3;
    // Each segment lasts 0.5 s, so two 0.25 s updates cross one key.
    data.DurationPerTick = 0.5f;
    data.keys = {key(0, 0, 0, quatIdentity()), key(2, 0, 0, quatIdentity()),
                 key(2, 0, 4, quatIdentity())};
    return data;
}

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

TEST(RigidAnimPlayerTest, PlaysSegmentsInOrderAndEndsOrWraps) {
    struct Step {
        int key;
        float time;
        int state;
        Vec3 position;  // the owner's position after the step
    };
    struct Case {
        const char* fault;
        bool loop;
        std::vector<Step> steps;
        int deactivations;
    };
    const int once = CRigidAnimPlayer::kPlayingOnce;
    const int looping = CRigidAnimPlayer::kLooping;
    const int stopped = CRigidAnimPlayer::kStopped;
    // Traced for the single play: 0.25 s is half the first segment, at (1, 0, 0); at 0.5 s key 1
    // is reached with time 0, at (2, 0, 0); then half the second segment, at (2, 0, 2). The fourth
    // update ends the last segment. The state becomes stopped at key 0 while the owner stays at
    // (2, 0, 2), and the fifth update changes nothing and deactivates no more. The loop instead
    // returns to (0, 0, 0).
    const Case cases[] = {
        {"a play once ends after the last segment without showing the last key",
         false,
         {{0, 0.25f, once, {1, 0, 0}},
          {1, 0.0f, once, {2, 0, 0}},
          {1, 0.25f, once, {2, 0, 2}},
          {0, 0.0f, stopped, {2, 0, 2}},
          {0, 0.0f, stopped, {2, 0, 2}}},
         1},
        {"a loop wraps to the first key's pose",
         true,
         {{0, 0.25f, looping, {1, 0, 0}},
          {1, 0.0f, looping, {2, 0, 0}},
          {1, 0.25f, looping, {2, 0, 2}},
          {0, 0.0f, looping, {0, 0, 0}},
          {0, 0.25f, looping, {1, 0, 0}}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TRigidAnimData data = threeKeys();
        CountingEntity owner;
        // A start position off the path, so the test can see that the first update places the
        // owner.
        owner.position = Vec3(9.0f);
        CRigidAnimPlayer player(&data, &owner);
        player.loop = c.loop;
        // With true, the single play deactivates the owner once at its end; the loop never does.
        player.play(true);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            player.update(0.25f);
            EXPECT_EQ(player.getKey(), c.steps[i].key);
            EXPECT_FLOAT_EQ(player.getTime(), c.steps[i].time);
            EXPECT_EQ(player.getPlayState(), c.steps[i].state);
            expectNear(owner.position, c.steps[i].position);
            // world[3] holds the matrix's translation, which must follow the position.
            expectNear(Vec3(owner.world[3]), c.steps[i].position);
        }
        EXPECT_EQ(owner.deactivations, c.deactivations);
    }
}

TEST(RigidAnimPlayerTest, LongStepAdvancesOneKeyAndDropsTheRemainder) {
    TRigidAnimData data = threeKeys();
    TEntity owner;
    CRigidAnimPlayer player(&data, &owner);
    player.loop = true;
    player.play(false);
    // 0.7 s exceeds the 0.5 s segment: the player moves to key 1 with time 0, and the 0.2 s
    // remainder is dropped.
    player.update(0.7f);
    EXPECT_EQ(player.getKey(), 1);
    EXPECT_FLOAT_EQ(player.getTime(), 0.0f);
    expectNear(owner.position, Vec3(2, 0, 0));
}

TEST(RigidAnimPlayerTest, RotationTakesTheShortArc) {
    const Quat turn = quatRotationAxis(Vec3(0, 1, 0), kHalfPi);
    TRigidAnimData data;
    data.NumSamples = 2;
    data.DurationPerTick = 1.0f;
    // The same rotation written as q and -q must not spin the object round.
    data.keys = {key(0, 0, 0, turn), key(0, 0, 0, -turn)};
    TEntity owner;
    CRigidAnimPlayer player(&data, &owner);
    player.loop = true;
    player.play(false);
    // Both keys describe the same rotation, so +z turned by it is the expected forward at every
    // point between them.
    const Vec3 forward = transformCoord(Vec3(0, 0, 1), matrixRotationQuaternion(turn));
    for (int i = 0; i < 3; ++i) {
        player.update(0.25f);
        expectNear(transformCoord(Vec3(0, 0, 1), owner.world), forward);
    }
}

TEST(RigidAnimPlayerTest, RecordsPlaybackCannotWalkStopIt) {
    struct Case {
        const char* fault;
        int numSamples;
        std::size_t keys;
        float tick;
    };
    // Each record lacks something playback needs: a segment, keys for its samples, a positive
    // step, or its header values. After two 0.3 s updates the player must be stopped and the owner
    // left at (5, 5, 5).
    const Case cases[] = {
        {"one sample has no segment", 1, 2, 0.5f},
        {"fewer keys than samples", 4, 2, 0.5f},
        {"zero time step", 2, 2, 0.0f},
        {"missing header values", -1, 2, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TRigidAnimData data = threeKeys();
        data.NumSamples = c.numSamples;
        data.keys.resize(c.keys);
        data.DurationPerTick = c.tick;
        TEntity owner;
        owner.position = Vec3(5.0f);
        CRigidAnimPlayer player(&data, &owner);
        player.loop = true;
        player.play(false);
        player.update(0.3f);
        player.update(0.3f);
        EXPECT_EQ(player.getPlayState(), CRigidAnimPlayer::kStopped);
        expectNear(owner.position, Vec3(5.0f));
    }
}

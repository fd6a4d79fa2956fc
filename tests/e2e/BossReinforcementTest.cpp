// A reinforcement that drops in behind the felled robot gets round its body to
// the hero instead of waiting at the arena's mouth: the real game on the
// shipped data, the fight started by the level's own arena entry, the robot
// felled with the revolver and the alien brought in by the level's own
// reinforcement call.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/BossMesh.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sphere {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};
struct Alien {
    int state = -1;
    Vec3 place{0.0f};
    float reach = 0.0f;
};
struct Frame {
    int bossState = -1;
    bool hasHero = false;
    Vec3 hero{0.0f};
    std::vector<Sphere> spheres;          // the body's and the stuck fist's
    std::map<std::string, Alien> aliens;  // by "group slot"
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int state = 0;
        int group = 0;
        int slot = 0;
        Vec3 p{0.0f};
        Sphere s;
        Alien a;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f", &f, &state, &p.x, &p.y,
                        &p.z) == 5) {
            frames[f].hasHero = true;
            frames[f].hero = p;
        } else if (std::sscanf(line.c_str(), "frame %d boss %d", &f, &state) == 2 &&
                   line.find(" boss ") != std::string::npos) {
            frames[f].bossState = state;
        } else if (std::sscanf(line.c_str(), "frame %d boss-volume sphere %f %f %f %f", &f,
                               &s.centre.x, &s.centre.y, &s.centre.z, &s.radius) == 5) {
            frames[f].spheres.push_back(s);
        } else if (std::sscanf(line.c_str(), "frame %d alien %d %d %d %f %f %f %f", &f, &group,
                               &slot, &a.state, &a.place.x, &a.place.y, &a.place.z,
                               &a.reach) == 8) {
            frames[f].aliens[std::to_string(group) + " " + std::to_string(slot)] = a;
        }
    }
    return frames;
}

// The straight line along the ground from one's feet to the other's, which
// the aliens look along, runs through one of the robot's spheres.
bool bodyBetween(const Frame& frame, const Vec3& from, const Vec3& to) {
    return std::any_of(frame.spheres.begin(), frame.spheres.end(), [&](const Sphere& s) {
        return e2e::distanceToSegment(s.centre, from, to) < s.radius;
    });
}

// The fight's melee aliens measure their reach along x plus along z.
float reachDistance(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.z - b.z);
}

constexpr int kRobotFalling = 17;
constexpr int kRobotLying = 18;
constexpr int kRobotDownLast = 20;  // falling, lying, getting up, hit while lying

// Where the reinforcement drops (the call's place below): before the head of the robot as it will
// lie, on the arena mouth's side, with the hero beyond its feet.
const Vec3 kDropPlace(-5.0f, 48.87f, 256.5f);

// The hero stands beyond where the robot's feet will lie, a little to its
// left, and fells it with six revolver shots at its weak points; the
// reinforcement is called during the shots' slow motion so that it stands
// up as the robot lands between it and the hero. The robot lies about three
// seconds: long enough to go round it, too short to wait it out at the
// arena's mouth and still come in time.
TEST(BossReinforcementTest, DISABLED_AnAlienBehindTheFelledRobotGetsRoundItToTheHero) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 500 --step 0.05 --draw-every 20 --boss --boss-mesh --player "
        "--aliens --bullets 6 "
        "--lua '2:mover_player(-8.5, 48.87, 278, 0) onFirstEnterVol0_3()' "
        "--lua '160:instanciarEnemigoCombateBoss(\"-5, 48.87, 256.5, 0\", 15, \"refuerzos_boss\")' "
        "--press 190:8 --press 225:9 --press 229:9 --press 233:9 --press 237:9 --press 241:9 "
        "--press 245:9 --press 252:8",
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, Frame> frames = readFrames(run.out);

    // The reinforcement: the alien that stood where it was dropped.
    std::string key;
    for (const auto& [number, frame] : frames) {
        for (const auto& [id, alien] : frame.aliens) {
            if (key.empty() && glm::length(alien.place - kDropPlace) < 0.1f) {
                key = id;
            }
        }
    }
    ASSERT_FALSE(key.empty()) << "no alien dropped in";

    int firstLying = -1;
    int lastLying = -1;
    int robotUp = -1;
    for (const auto& [number, frame] : frames) {
        if (frame.bossState == kRobotLying) {
            firstLying = firstLying < 0 ? number : firstLying;
            lastLying = number;
        } else if (firstLying >= 0 && robotUp < 0 &&
                   (frame.bossState < kRobotFalling || frame.bossState > kRobotDownLast)) {
            robotUp = number;
        }
    }
    ASSERT_GT(firstLying, 0) << "the robot was not felled";
    ASSERT_GT(robotUp, 0) << "the robot did not get up in the run";

    auto alienAt = [&](int number) -> const Alien* {
        const auto frame = frames.find(number);
        if (frame == frames.end()) {
            return nullptr;
        }
        const auto alien = frame->second.aliens.find(key);
        return alien != frame->second.aliens.end() ? &alien->second : nullptr;
    };

    // As the robot lands, its body stands between the alien and the hero.
    {
        const Frame& frame = frames.at(firstLying);
        const Alien* alien = alienAt(firstLying);
        ASSERT_NE(alien, nullptr);
        ASSERT_TRUE(frame.hasHero);
        EXPECT_TRUE(bodyBetween(frame, alien->place, frame.hero))
            << "the robot lands without blocking the alien's way (alien at " << alien->place.x
            << ", " << alien->place.z << ")";
    }
    // By its last moment on the ground the alien has come round it.
    {
        const Frame& frame = frames.at(lastLying);
        const Alien* alien = alienAt(lastLying);
        ASSERT_NE(alien, nullptr) << "the alien is gone";
        EXPECT_FALSE(bodyBetween(frame, alien->place, frame.hero))
            << "the alien is still behind the robot when it gets up (at " << alien->place.x << ", "
            << alien->place.z << ")";
    }
    // Going round, it never stands inside the robot as drawn.
    const e2e::BossMeshRun mesh = e2e::readBossMesh(run.out);
    for (int number = firstLying; number < robotUp; ++number) {
        const Alien* alien = alienAt(number);
        const auto vertices = mesh.vertices.find(number);
        if (alien == nullptr || vertices == mesh.vertices.end()) {
            continue;
        }
        const e2e::DrawnBody body(vertices->second, mesh.triangles);
        EXPECT_FALSE(e2e::axisInside(body, alien->place))
            << "the alien stands inside the felled robot at (" << alien->place.x << ", "
            << alien->place.z << "), frame " << number;
    }
    // It comes within its reach of the hero at the latest a second and a
    // half after the robot is back on its feet, having gone round the whole
    // drawn body, its arms too: one that waited at the mouth for the body to
    // rise would still be on its way across the arena (some four seconds of
    // it).
    const int deadline = robotUp + 30;
    int reached = -1;
    for (int number = firstLying; number <= deadline && reached < 0; ++number) {
        SCOPED_TRACE("frame " + std::to_string(number));
        const auto frame = frames.find(number);
        ASSERT_NE(frame, frames.end());
        const Alien* alien = alienAt(number);
        ASSERT_NE(alien, nullptr) << "the alien is gone";
        ASSERT_TRUE(frame->second.hasHero);
        if (reachDistance(alien->place, frame->second.hero) <= alien->reach) {
            reached = number;
        }
    }
    EXPECT_GT(reached, 0) << "the alien did not reach the hero by frame " << deadline
                          << " (the robot got up at frame " << robotUp << ")";
}

}  // namespace

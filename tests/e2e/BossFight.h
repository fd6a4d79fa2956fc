#pragma once

// The robot's fight as the boss tests start it in a new game through the
// driver, and the driver's --player and --boss lines they read it by.

#include "base/Math.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace e2e {

// The frame `seconds` into a run at `framesASecond`, as the driver counts
// frames from the load.
inline int frameAfter(float seconds, int framesASecond) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(framesASecond)));
}

// The arena's own entry starts the fight, with the hero put at `place`
// ("X, Y, Z", facing the robot) on the first frame of play.
inline std::string heroEntersTheArenaAt(const std::string& place) {
    return "--lua '2:mover_player(" + place + ", 0) onFirstEnterVol0_3()'";
}

// The hero waits at the arena's mouth, where the robot punches first. The
// entry starts the fight four seconds after he walks in; a second later the
// queue it left (the reinforcements') is emptied, so no alien drops in on
// him.
inline std::string heroAtTheArenasMouth(int framesASecond) {
    return heroEntersTheArenaAt("-4.5, 48.87, 264") + " --lua '" +
           std::to_string(frameAfter(5.0f, framesASecond)) + ":limpiarCola()'";
}

// The robot felled by the revolver: the hero, six bullets in it, enters the
// arena at `place`; once the robot's weak points open he draws the revolver,
// marks six shots and fires, then holsters it.
inline std::string revolverFellsTheRobot(const std::string& place, int framesASecond) {
    constexpr int kDrawOrHolster = 8;
    constexpr int kMarkAShot = 9;
    const auto press = [framesASecond](float seconds, int action) {
        return " --press " + std::to_string(frameAfter(seconds, framesASecond)) + ":" +
               std::to_string(action);
    };
    std::string args = "--bullets 6 " + heroEntersTheArenaAt(place);
    args += press(10.0f, kDrawOrHolster);
    for (int shot = 0; shot < 6; ++shot) {
        args += press(15.35f + 0.2f * static_cast<float>(shot), kMarkAShot);
    }
    args += press(16.7f, kDrawOrHolster);
    return args;
}

// "frame N player STATE X Y Z YAW LIFE BULLETS", as --player prints it.
struct PlayerLine {
    int state = -1;
    Vec3 place{0.0f};
    float yaw = 0.0f;
    int life = -1;
};
inline bool readPlayerLine(const std::string& line, int& frame, PlayerLine& player) {
    return std::sscanf(line.c_str(), "frame %d player %d %f %f %f %f %d", &frame, &player.state,
                       &player.place.x, &player.place.y, &player.place.z, &player.yaw,
                       &player.life) == 7;
}

// "frame N boss STATE OPEN X Y Z YAW", as --boss prints it (OPEN 1 while the
// weak points are open).
struct BossLine {
    int state = -1;
    bool open = false;
    Vec3 place{0.0f};
    float yaw = 0.0f;
};
inline bool readBossLine(const std::string& line, int& frame, BossLine& boss) {
    int open = 0;
    if (std::sscanf(line.c_str(), "frame %d boss %d %d %f %f %f %f", &frame, &boss.state, &open,
                    &boss.place.x, &boss.place.y, &boss.place.z, &boss.yaw) != 7) {
        return false;
    }
    boss.open = open == 1;
    return true;
}

}  // namespace e2e

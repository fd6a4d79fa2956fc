#pragma once

#include <map>
#include <string>
#include <vector>

class CApp;

// What a benchmark run plays. A named scenario fills in the rest: "menu"
// (the main menu over its blurred scene), "wave" (play with melee aliens
// around the hero), "boss" (the fight in the robot's arena). Without a
// name the run is the menu, or play when startGame is set, with the aliens
// and Lua given.
struct BenchOptions {
    std::string scenario;
    int frames = 0;  // measured frames; 0 means the default
    float step = 1.0f / 60.0f;
    bool startGame = false;
    int bullets = -1;
    std::vector<std::string> aliens;      // "X Y Z YAW" of melee aliens
    std::multimap<int, std::string> lua;  // frame (the load is frame 1) -> chunk
};

bool isBenchScenario(const std::string& name);

// Loads, plays the scenario's lead-in, then measures: prints the frame
// rate, the CPU per frame of the update and of the render submission, and
// per pass of the frame the GPU time, draw calls and triangles (means over
// the measured frames). 0 on success.
int runBench(CApp& app, const BenchOptions& options);

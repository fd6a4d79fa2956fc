#include "tools/driver/Bench.h"

#include "characters/Boss.h"
#include "game/App.h"
#include "game/Globals.h"
#include "platform/IRenderDevice.h"
#include "tools/driver/NewGame.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSettleFrames = 20;
constexpr int kDefaultFrames = 300;
// Frames of the pass table, after the measured ones.
constexpr int kMaxProfiledFrames = 60;

// The wave: melee aliens in a ring around the hero, close enough to fight.
constexpr int kWaveAliens = 8;
constexpr float kWaveRadius = 5.0f;

// The boss: the hero is put in the arena and the fight runs this long (at
// 0.1 s steps, without drawing) before the measured frames. The entrance
// box's own event is called: a player put straight into the box on the
// first frames of a game is not seen entering it.
const char* const kBossArena = "mover_player(-4.5, 48.87, 264, 0) onFirstEnterVol0_3()";
constexpr int kBossLeadInFrames = 300;
constexpr float kBossLeadInStep = 0.1f;

struct Scenario {
    const char* name;
    bool startGame;
};
const Scenario kScenarios[] = {{"menu", false}, {"wave", true}, {"boss", true}};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU time of the software rasteriser's worker threads (Mesa names
// them "llvmpipe-N"): with the game thread's own CPU it shows how much of
// the wall time each side spends working and how much waiting on the other.
// Linux only; no threads are found elsewhere or with a GPU driver.
struct WorkerCpu {
    int threads = 0;
    double seconds = 0.0;  // summed over the threads
};

WorkerCpu rasteriserCpu() {
    WorkerCpu cpu;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return cpu;
    }
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    while (const dirent* entry = readdir(tasks)) {
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(dir + "/comm"), name);
        if (name.rfind("llvmpipe", 0) != 0) {
            continue;
        }
        std::string stat;
        std::getline(std::ifstream(dir + "/stat"), stat);
        // The name in parentheses may hold spaces: the fields count from
        // after it. utime and stime are the 14th and 15th fields, 12th and
        // 13th after the name.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || ticksPerSecond <= 0.0) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        double user = 0.0;
        double system = 0.0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12) {
                user = std::strtod(field.c_str(), nullptr);
            } else if (i == 13) {
                system = std::strtod(field.c_str(), nullptr);
            }
        }
        ++cpu.threads;
        cpu.seconds += (user + system) / ticksPerSecond;
    }
    closedir(tasks);
    return cpu;
}

// Sums of one pass over the measured frames.
struct PassTotals {
    std::string name;
    double gpuMs = 0.0;
    double drawCalls = 0.0;
    double triangles = 0.0;
};

class PassTable {
public:
    void add(const std::vector<PassStats>& frame) {
        ++frames_;
        for (const PassStats& pass : frame) {
            PassTotals& totals = find(pass.name);
            totals.gpuMs += pass.gpuMs;
            totals.drawCalls += pass.drawCalls;
            totals.triangles += static_cast<double>(pass.triangles);
        }
    }

    void print() const {
        std::printf("bench: %-14s %9s %7s %10s\n", "pass", "ms", "draws", "triangles");
        PassTotals sum;
        const double n = frames_ > 0 ? frames_ : 1;
        for (const PassTotals& pass : passes_) {
            std::printf("bench: %-14s %9.3f %7.1f %10.0f\n", pass.name.c_str(), pass.gpuMs / n,
                        pass.drawCalls / n, pass.triangles / n);
            sum.gpuMs += pass.gpuMs;
            sum.drawCalls += pass.drawCalls;
            sum.triangles += pass.triangles;
        }
        std::printf("bench: %-14s %9.3f %7.1f %10.0f\n", "total", sum.gpuMs / n, sum.drawCalls / n,
                    sum.triangles / n);
        std::printf("bench: pass timings from %d frames, each pass waited for\n", frames_);
    }

private:
    PassTotals& find(const char* name) {
        for (PassTotals& pass : passes_) {
            if (pass.name == name) {
                return pass;
            }
        }
        passes_.push_back(PassTotals{name});
        return passes_.back();
    }

    std::vector<PassTotals> passes_;  // in the order first seen
    int frames_ = 0;
};

std::vector<std::string> waveAround(const Vec3& centre) {
    std::vector<std::string> places;
    for (int i = 0; i < kWaveAliens; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kWaveAliens;
        const float x = centre.x + kWaveRadius * std::cos(angle);
        const float z = centre.z + kWaveRadius * std::sin(angle);
        // Facing the hero.
        const float yaw = std::atan2(centre.x - x, centre.z - z) * 57.29578f;
        places.push_back(std::to_string(x) + " " + std::to_string(centre.y) + " " +
                         std::to_string(z) + " " + std::to_string(yaw));
    }
    return places;
}

bool runLua(const BenchOptions& options, int frame) {
    bool ok = true;
    for (auto [it, end] = options.lua.equal_range(frame); it != end; ++it) {
        if (!g_game.logic.runScriptText(it->second, "bench")) {
            std::fprintf(stderr, "drovanta_driver: the Lua of frame %d failed\n", frame);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool isBenchScenario(const std::string& name) {
    for (const Scenario& s : kScenarios) {
        if (name == s.name) {
            return true;
        }
    }
    return false;
}

int runBench(CApp& app, const BenchOptions& options) {
    const int frames = options.frames > 0 ? options.frames : kDefaultFrames;
    bool play = options.startGame;
    for (const Scenario& s : kScenarios) {
        play = play || (options.scenario == s.name && s.startGame);
    }
    int frame = 1;
    if (!app.runLoadFrame()) {
        return 1;
    }
    if (play) {
        if (!startNewGameFromMenu(app, options.step)) {
            return 1;
        }
        std::vector<std::string> aliens = options.aliens;
        if (options.scenario == "wave") {
            const std::vector<std::string> ring = waveAround(g_player.position);
            aliens.insert(aliens.end(), ring.begin(), ring.end());
        }
        setUpPlay(options.bullets, aliens);
    }
    if (!runLua(options, frame)) {
        return 1;
    }
    app.renderFrame({});
    if (options.scenario == "boss") {
        ++frame;
        g_game.logic.runScriptText(kBossArena, "bench");
        for (int i = 0; i < kBossLeadInFrames && app.pumpEvents() && !g_game.quit; ++i) {
            g_game.frameUpdate(kBossLeadInStep);
            g_timer.clear();
        }
        if (g_enemyManager.getBoss() == nullptr) {
            std::fprintf(stderr, "drovanta_driver: no boss in the arena to measure\n");
            return 1;
        }
    }
    for (int i = 0; i < kSettleFrames && app.pumpEvents(); ++i) {
        ++frame;
        app.runFrame(options.step);
        if (!runLua(options, frame)) {
            return 1;
        }
    }

    // The plain frames give the frame rate and the CPU; the profiled ones
    // after them, which wait for the GPU at every pass, give the passes.
    double updateSeconds = 0.0;
    double renderSeconds = 0.0;
    const WorkerCpu workersBefore = rasteriserCpu();
    const auto start = std::chrono::steady_clock::now();
    int measured = 0;
    for (; measured < frames && !g_game.quit; ++measured) {
        if (!app.pumpEvents()) {
            std::fprintf(stderr, "drovanta_driver: stopped at measured frame %d\n", measured);
            return 1;
        }
        ++frame;
        const double t0 = threadCpuSeconds();
        g_game.frameUpdate(options.step);
        const double t1 = threadCpuSeconds();
        app.renderFrame({});
        const double t2 = threadCpuSeconds();
        g_timer.clear();
        updateSeconds += t1 - t0;
        renderSeconds += t2 - t1;
        if (!runLua(options, frame)) {
            return 1;
        }
    }
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // Waits for the last frame, so the wall time holds all of its work.
    app.readBackBuffer(rgba, width, height);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const WorkerCpu workersAfter = rasteriserCpu();
    if (measured == 0 || wall <= 0.0) {
        std::fprintf(stderr, "drovanta_driver: no frame was measured\n");
        return 1;
    }

    PassTable table;
    if (g_device != nullptr) {
        g_device->setProfiling(true);
        std::vector<PassStats> stats;
        const int profiledFrames = std::min(frames, kMaxProfiledFrames);
        for (int i = 0; i < profiledFrames && !g_game.quit && app.pumpEvents(); ++i) {
            ++frame;
            app.runFrame(options.step);
            if (!runLua(options, frame)) {
                return 1;
            }
            while (g_device->takeFrameStats(stats)) {
                table.add(stats);
            }
        }
        g_device->setProfiling(false);
    }
    std::printf("bench: %d frames at %dx%d in state %d\n", measured, width, height, g_game.state);
    std::printf("bench: update %.3f ms/frame CPU\n", 1000.0 * updateSeconds / measured);
    std::printf("bench: render submission %.3f ms/frame CPU\n", 1000.0 * renderSeconds / measured);
    std::printf("bench: %.1f frames per second (%.3f ms/frame wall)\n", measured / wall,
                1000.0 * wall / measured);
    if (workersAfter.threads > 0) {
        const double each =
            (workersAfter.seconds - workersBefore.seconds) / workersAfter.threads / measured;
        std::printf("bench: rasteriser %d threads, %.3f ms/frame CPU each (%.0f%% of the wall)\n",
                    workersAfter.threads, 1000.0 * each, 100.0 * each * measured / wall);
    }
    table.print();
    return 0;
}

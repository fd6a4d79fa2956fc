#pragma once

#include "game/GameSystems.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConfig;
class CRenderer;
class CSDLInputSource;
class CShader;
class CTextureManager;
class IRenderDevice;
struct LoadIssue;
class TRenderTarget;

// Creates the device from the configuration, at its antialiasing level
// (which the device lowers to the highest it supports). After a first failure the
// configuration is rewritten with the first resolution and no antialiasing,
// read back, and creation is tried once more. Then the start render states
// are set and the multisample levels are probed into the configuration.
// False when both attempts fail.
bool createGameDevice(IRenderDevice& device, CConfig& config);

// The one line that stops the game when its effect lost techniques it
// draws with (CShader::getLoss): the file and line where the loss starts,
// what is wrong there and every technique lost.
std::string effectLossLine(const LoadIssue& loss);

// Starts the renderer on the device. False, with the target named on
// stderr, when a render target of the frame cannot be created: the game
// cannot draw a frame without them, so start-up stops. A missing effect is
// only logged (the game runs and draws nothing, as with any failed load).
bool startRenderer(CRenderer& renderer, IRenderDevice& device, CTextureManager& textures,
                   CShader* effect);

// One frame's render: clear, the loading state's sprites or the renderer's
// frame (plus the debug render behind its switch), beforePresent while the
// back buffer holds the frame, present, then the sprite queue is emptied.
void frameRender(IRenderDevice& device, IGameSystems& systems, int gameState, bool debugRender,
                 const std::function<void()>& beforePresent);

// The timed screenshots' countdown (seconds) falls by dt; once it reaches 0
// save runs and the countdown starts again at a random 5 to 15 s.
void stepTimedScreenshot(float& countdown, float dt, const std::function<void()>& save);
// One timed screenshot of the target into the folder; a save that fails is
// logged once, with the file and the reason. True when the file was written.
bool saveTimedScreenshot(const TRenderTarget& target, const std::string& folder);

// The folder every data file is read from, relative to where the game runs.
inline constexpr const char* kDataFolder = "./data/";

// The files under the data folder the game cannot start without: its
// effect, catalogue and logic file, the first level's files, and the scripts
// and cutscene file that folder's logic file names.
std::vector<std::string> requiredDataFiles(const std::string& folder = kDataFolder);

// "" when the folder is there and holds every required file and a logic
// file that reads whole; otherwise the one line to show a player: what
// cannot be found, the folder the program was started from, and how to
// start it, or where the logic file is wrong.
std::string checkDataFolder(const std::string& folder);

// The one line that stops the game when its level scripts failed to load or
// run (CLogic::init's script faults): Lua's message, with the file and the
// line, of the first. "" for none.
std::string scriptFaultLine(const std::vector<LoadIssue>& faults);

// The program's life: start-up in order, the frame, the real-time loop and
// the shutdown. The game and the test driver both run through it.
class CApp {
public:
    CApp() = default;
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Configuration, window, device and services. False, with the reason on
    // stderr, when the game cannot run.
    bool startUp();
    // The first frame: the update with a step of 0 that loads everything.
    // The next frame is measured from its end. False, with the reason on
    // stderr, when the level's scripts lack a function the game reaches in
    // them by name (the game cannot run then).
    bool runLoadFrame();
    // False once the window was closed or the process asked to stop.
    bool pumpEvents();
    // Update with this step, render (beforePresent runs just before the
    // frame is presented, when the back buffer holds it), reset the timer.
    void runFrame(float dt, const std::function<void()>& beforePresent = {});
    void renderFrame(const std::function<void()>& beforePresent = {});
    // Real time until the quit flag or the window closes.
    void runLoop();
    // Releases in reverse order while the context and audio device exist;
    // safe to call twice.
    void shutDown();

    // The antialiasing level start-up uses in place of the configuration's
    // (for the test driver: the player's file is neither read for it nor
    // written); -1 keeps the configuration's.
    void setAntialiasOverride(int level) { antialiasOverride_ = level; }
    // Queues a key press or release as if typed (for the test driver).
    void injectKey(int virtualKey, bool down);
    bool readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height);

private:
    CGameSystems systems_;
    CSDLInputSource* sdlInput_ = nullptr;
    bool started_ = false;
    int antialiasOverride_ = -1;
};

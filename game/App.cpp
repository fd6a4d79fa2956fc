/*
 * Starts, runs and stops the game around the shared globals. startUp checks the data folder, loads
 * the configuration, opens the window and input, creates the graphics device, wires the caches,
 * renderer and scripts, and on the first failure prints one line to stderr and returns false.
 * runLoadFrame then runs one zero-length frame and checks that the scripts define every function
 * the level's triggers and cutscenes call. runLoop steps frames until the window stops pumping or
 * the game sets quit. shutDown is guarded by started_, so after one call further calls, the
 * destructor's included, do nothing.
 */
#include "game/App.h"

#include "base/Log.h"
#include "base/Random.h"
#include "game/Globals.h"
#include "game/Nivel.h"
#include "platform/GLRenderDevice.h"
#include "platform/Platform.h"
#include "platform/SDLAudioBackend.h"
#include "platform/SDLInputSource.h"
#include "platform/SDLWindow.h"
#include "render/DebugDraw.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scripting/LevelScriptCheck.h"
#include "scripting/XML_LUA_functions.h"
#include "world/XMLAnimation.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool createGameDevice(IRenderDevice& device, CConfig& config) {
    DeviceDesc desc;
    desc.width = config.getScreen().width;
    desc.height = config.getScreen().height;
    desc.fullScreen = config.getScreen().fullscreen;
    desc.multisampleLevel = config.getAntialias();
    if (!device.create(desc)) {
        // On failure the configuration file is rewritten with defaults and reloaded, and the
        // device is tried once more with that size and antialiasing; desc.fullScreen keeps the
        // first request.
        LOG_WARNING("render", "device: %s; retrying at the first resolution",
                    device.lastError().c_str());
        config.saveDefaults();
        config.load();
        desc.width = config.getScreen().width;
        desc.height = config.getScreen().height;
        desc.multisampleLevel = config.getAntialias();
        if (!device.create(desc)) {
            return false;
        }
    }
    device.setRenderState(RenderState::CullMode, kCullClockwise);
    device.setRenderState(RenderState::Lighting, 0);
    device.setRenderState(RenderState::ZEnable, 1);
    // Levels are probed upward from 0 and the loop stops at the first unsupported one, so the
    // maximum is the top of the unbroken run: with 0, 1 and 2 supported and 3 not, it is 2 even if
    // 4 would pass. If level 0 fails, setMaxAntialias is never called.
    for (int level = 0; level < kMultisampleLevelCount; ++level) {
        if (!device.checkMultisample(level)) {
            break;
        }
        config.setMaxAntialias(level);
    }
    return true;
}

std::string effectLossLine(const LoadIssue& loss) {
    return loss.file + ":" + std::to_string(loss.line) + ": " + loss.text +
           "; the game cannot start without them";
}

bool startRenderer(CRenderer& renderer, IRenderDevice& device, CTextureManager& textures,
                   CShader* effect) {
    renderer.init(device, textures, effect);
    // With no effect the renderer is accepted without checking its targets.
    if (effect == nullptr) {
        return true;
    }
    struct Needed {
        const char* name;
        const TRenderTarget* target;
    };
    const Needed needed[] = {
        {"scene", &renderer.getSceneTarget()},
        {"accumulation", &renderer.getAccumulationTarget()},
        {"depth map", &renderer.getDepthMapTarget()},
    };
    // Only the first target without a valid handle is reported, with its size.
    for (const Needed& n : needed) {
        if (!n.target->getHandle().valid()) {
            std::fprintf(stderr, "drovanta: cannot create the %s render target (%dx%d)\n", n.name,
                         n.target->getWidth(), n.target->getHeight());
            return false;
        }
    }
    return true;
}

void frameRender(IRenderDevice& device, IGameSystems& systems, int gameState, bool debugRender,
                 const std::function<void()>& beforePresent) {
    device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    // While loading, only sprites are drawn, and the debug layer is skipped too.
    if (gameState == kStateLoading) {
        systems.renderSpritesOnly();
    } else {
        systems.renderFrame();
        if (debugRender) {
            systems.renderDebug();
        }
    }
    // Runs after drawing and before present, so it sees the finished frame; sprites are reset
    // after present so each frame queues its own.
    if (beforePresent) {
        beforePresent();
    }
    device.present();
    systems.resetSprites();
}

CApp::~CApp() {
    shutDown();
}

namespace {

// What the logic file names, read without a word: its faults are said in
// the data check's one line, and the script host reads it again at start.
struct LogicFileNames {
    std::vector<std::string> files;  // under the data folder
    std::string fault;               // "file:line: what"; "" when it reads whole
};

LogicFileNames readLogicFileNames(const std::string& folder) {
    LogicFileNames names;
    const std::string path = folder + "xml/logica.xml";
    XML_LUA_functions reader;
    // The reader's own log lines are silenced while parsing and the earlier sink is restored right
    // after; faults go into names.fault instead.
    const LogSink before = setLogSink([](const LogRecord&) {});
    const bool parsed = reader.parseFile(path);
    setLogSink(before);
    // Script names get "lua/" and the cutscene file "xml/", so every entry is relative to the data
    // folder.
    for (const std::string& script : reader.scriptFiles) {
        names.files.push_back("lua/" + script);
    }
    if (!reader.cutsceneFile.empty()) {
        names.files.push_back("xml/" + reader.cutsceneFile);
    }
    // A recorded issue wins over the parse result: the first issue is reported even when parseFile
    // returned true.
    if (!reader.getIssues().empty()) {
        const LoadIssue& first = reader.getIssues().front();
        names.fault = first.file + ":" + std::to_string(first.line) + ": " + first.text;
    } else if (!parsed) {
        names.fault = path + ": " + reader.getError();
    }
    return names;
}

}  // namespace

std::vector<std::string> requiredDataFiles(const std::string& folder) {
    std::vector<std::string> files = {
        "shaders/render_cartoon.fx",  // every frame is drawn with it
        "xml/inventario.xml",         // everything the game makes, the hero included
        "xml/logica.xml",             // the scripts that run the menu's game and its levels
    };
    // The level the game starts in.
    std::string level = CNivel().getPath();
    const std::string data = kDataFolder;
    // The level path loses its data-folder prefix so it joins the other relative names:
    // kDataFolder + "lvl/" becomes "lvl/". A path without the prefix is kept whole.
    if (level.compare(0, data.size(), data) == 0) {
        level.erase(0, data.size());
    }
    for (const char* file : CNivel::kRequiredFiles) {
        files.push_back(level + file);
    }
    // The level's scripts and cutscenes, as the logic file names them:
    // without them it would load and play with no waves, no train and no
    // boss, and no way to end.
    for (const std::string& file : readLogicFileNames(folder).files) {
        files.push_back(file);
    }
    return files;
}

// Returns "" when the folder is usable, else one message. The checks run in order: the folder
// opens, every required file exists, the logic file reads whole.
std::string checkDataFolder(const std::string& folder) {
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    if (error) {
        here = "an unknown folder";
    }
    const std::string howToStart = "start the game from the repository root, or with ./run.sh";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        const std::string reason = std::strerror(errno);
        return "cannot find " + folder + " in " + here + " (" + reason + "); " + howToStart;
    }
    ::closedir(dir);
    std::string missing;
    int count = 0;
    for (const std::string& file : requiredDataFiles(folder)) {
        // The error_code overload does not throw; a file that cannot be checked counts as missing.
        // All missing files are gathered into one list, and the count picks "it" or "them".
        if (!std::filesystem::is_regular_file(folder + file, error)) {
            missing += (missing.empty() ? "" : ", ") + folder + file;
            ++count;
        }
    }
    if (count > 0) {
        return "cannot find " + missing + " in " + here + " (the game cannot start without " +
               (count == 1 ? "it" : "them") + "); " + howToStart;
    }
    // A logic file the game cannot read whole leaves it not knowing its
    // level's scripts.
    const std::string fault = readLogicFileNames(folder).fault;
    if (!fault.empty()) {
        return fault + "; the game cannot start without the scripts it names";
    }
    return {};
}

std::string scriptFaultLine(const std::vector<LoadIssue>& faults) {
    if (faults.empty()) {
        return {};
    }
    // Lua's message names the file and line itself; a later file's
    // failure often follows from the first one's.
    const LoadIssue& first = faults.front();
    // When Lua's text already starts with the file name it is used as it stands; otherwise the
    // file is put in front. Only the first fault is reported.
    const bool placed = first.text.compare(0, first.file.size(), first.file) == 0;
    return (placed ? first.text : first.file + ": " + first.text) +
           "; the game cannot start without its level scripts";
}

bool CApp::startUp() {
    // A repeated startUp first tears down the earlier run. started_ is set before any check, so
    // shutDown also cleans up after a failed start.
    shutDown();
    started_ = true;
    // Without its data the game would log a warning per file and show a
    // black window for ever.
    const std::string missing = checkDataFolder(kDataFolder);
    if (!missing.empty()) {
        std::fprintf(stderr, "drovanta: %s\n", missing.c_str());
        return false;
    }
    // Its problems were logged once each by the reader.
    g_game.config.loadOrCreate();
    // A negative override means none; the configuration's own value stands.
    if (antialiasOverride_ >= 0) {
        g_game.config.setAntialias(antialiasOverride_);
    }
    const ScreenMode& mode = g_game.config.getScreen();

    auto window = std::make_unique<CSDLWindow>();
    auto input = std::make_unique<CSDLInputSource>();
    // Input is made the window's sink before the window opens. sdlInput_ keeps a raw pointer for
    // injectKey while ownership moves to g_inputSource.
    window->setInputSink(input.get());
    WindowDesc wd;
    wd.width = mode.width;
    wd.height = mode.height;
    wd.fullScreen = mode.fullscreen;
    if (!window->open(wd)) {
        std::fprintf(stderr, "drovanta: %s\n", window->lastError().c_str());
        return false;
    }
    input->init();
    sdlInput_ = input.get();
    // The device refers to the window object. Moving the unique_ptr into g_window moves only the
    // pointer, so that reference stays valid.
    auto device = std::make_unique<CGLRenderDevice>(*window);
    // Window and input go into the globals before the device is tried, so shutDown releases them
    // even when device creation fails.
    g_window = std::move(window);
    g_inputSource = std::move(input);
    if (!createGameDevice(*device, g_game.config)) {
        std::fprintf(stderr, "drovanta: cannot create the graphics device: %s\n",
                     device->lastError().c_str());
        return false;
    }
    // The device becomes global only once created; on failure the local unique_ptr destroys it on
    // return.
    g_device = std::move(device);
    g_debugDraw = std::make_unique<CDebugDraw>(g_device.get());
    g_game.meshes.setDevice(g_device.get());
    g_game.skeletalModels.setLoader([](const std::string& name, CAnimationSet& set) {
        XMLAnimation loader;
        loader.load(name, set, &g_game.meshes);
    });
    g_game.textures.setDevice(g_device.get());
    g_game.effects.configure(g_device.get(), "./data/shaders/", g_game.nivel.getPath());
    // The effect cache learns which techniques the renderer draws with, so a lost one shows up as
    // the effect's loss below.
    g_game.effects.setRequiredTechniques(g_renderer.techniquesDrawnWith());

    g_game.particleCores.setPoolListener(
        [](TParticlePool* pool) { g_renderer.addParticlePool(pool); });
    g_game.particleCores.setTextureLookup([](const std::string& name) {
        const TTexture* texture = g_game.textures.getTexture(name);
        return texture != nullptr ? texture->handle : TextureHandle{};
    });
    g_renderer.setParticleCores(&g_game.particleCores);
    // Effects emit into the pools the renderer draws.
    g_entityManager.effects.setCoreCache(g_game.particleCores);
    CShader* effect = g_game.effects.get("render_cartoon");
    // Without one of its techniques the game would run on drawing nothing,
    // or a frame without its ground.
    if (const LoadIssue* loss = effect->getLoss()) {
        std::fprintf(stderr, "drovanta: %s\n", effectLossLine(*loss).c_str());
        return false;
    }
    if (!startRenderer(g_renderer, *g_device, g_game.textures, effect)) {
        return false;
    }
    g_debugText.init();
    g_game.logic.setWorld(&g_game.logicWorld);
    g_scene.train.setHost(&g_game.trenHost);
    std::vector<LoadIssue> scriptFaults;
    // Script faults are collected rather than logged, and any one of them stops the start.
    g_game.logic.init("logica.xml", &scriptFaults);
    if (!scriptFaults.empty()) {
        std::fprintf(stderr, "drovanta: %s\n", scriptFaultLine(scriptFaults).c_str());
        return false;
    }
    g_audioBackend = std::make_unique<CSDLAudioBackend>();
    g_game.audio.load(*g_audioBackend);
    g_timer.clear();
    // Textures are taken from the folder of the configured resolution.
    g_game.textures.setResolutionFolder(g_game.config.getResolutionIndex());

    g_input.setSource(g_inputSource.get());
    g_game.collisionDebug = g_debugSwitches.collisionDebug;
    g_game.attach(CGame::Services{&systems_, &g_timeScaler, &g_input, &g_debugText});
    return true;
}

bool CApp::runLoadFrame() {
    // The zero-length frame loads the level; the clock restarts after it so loading time is not
    // handed to the first real frame as dt.
    g_game.frameUpdate(0.0f);
    g_frameClock.restart(steadyClock().now());
    // The level's trigger boxes and cutscenes are loaded now; before its
    // first frame calls into the scripts, they must define all it reaches.
    const std::vector<ScriptNeed> needs =
        levelScriptNeeds(g_game.logic, &g_game.cutscenes, g_game.nivel.getPath() + "triggers.xml",
                         g_game.logic.getDataFolder() + "xml/" + g_game.logic.getCutsceneFile());
    const std::string missing = missingScriptFunctions(g_game.logic, needs);
    if (!missing.empty()) {
        std::fprintf(stderr, "drovanta: %s; the game cannot start without them\n", missing.c_str());
        return false;
    }
    return true;
}

bool CApp::pumpEvents() {
    return g_window != nullptr && g_window->pumpEvents();
}

// The countdown falls by dt; once at or below zero, save runs and a new delay of 5 to 15 seconds
// is drawn. From 0.01 with dt 0.016 it saves on this frame.
void stepTimedScreenshot(float& countdown, float dt, const std::function<void()>& save) {
    countdown -= dt;
    if (countdown <= 0.0f) {
        if (save) {
            save();
        }
        countdown = randomFloat(5.0f, 15.0f);
    }
}

bool saveTimedScreenshot(const TRenderTarget& target, const std::string& folder) {
    const TRenderTarget::ScreenshotResult shot = target.saveScreenshot(folder);
    if (!shot.saved()) {
        LOG_WARNING("render", "screenshot %s not saved: %s", shot.path.c_str(), shot.error.c_str());
    }
    return shot.saved();
}

void CApp::runFrame(float dt, const std::function<void()>& beforePresent) {
    g_game.frameUpdate(dt);
    // The accumulation target is kept only while timed screenshots are on, so a save sees the
    // composed frame the last render left.
    g_renderer.setKeepAccumulation(g_debugSwitches.timedScreenshots);
    if (g_debugSwitches.timedScreenshots) {
        // The composed frame before its post effects, as the last render
        // left it.
        stepTimedScreenshot(g_debugSwitches.screenshotCountdown, dt, [] {
            saveTimedScreenshot(g_renderer.getAccumulationTarget(),
                                TRenderTarget::kScreenshotFolder);
        });
    }
    renderFrame(beforePresent);
    // Cleared after rendering, so the next frame's timings start from zero.
    g_timer.clear();
}

void CApp::renderFrame(const std::function<void()>& beforePresent) {
    if (g_device != nullptr) {
        frameRender(*g_device, systems_, g_game.state, g_debugSwitches.debugRender, beforePresent);
    }
}

void CApp::runLoop() {
    // Ends when there is no window, the window reports it should close, or the game sets quit.
    while (pumpEvents() && !g_game.quit) {
        runFrame(g_frameClock.tick(steadyClock().now()));
    }
}

void CApp::shutDown() {
    if (!started_) {
        return;
    }
    started_ = false;
    // Input stops rumbling and lets go of its source before that source is destroyed below.
    g_input.stopRumble();
    g_input.setSource(nullptr);
    g_game.audio.shutdown();
    g_audioBackend.reset();
    g_game.logic.shutdown();
    // The actors hold render items and effects: they go while the caches
    // and the device they use still exist.
    g_actorManager.killAll();
    g_actorManager.destroyMenuBarrel();
    // Renderer, particle cores, effects, textures and meshes go before the device they were
    // created on.
    g_renderer.release();
    g_game.particleCores.clear();
    g_game.effects.clear();
    g_game.textures.releaseAll();
    g_game.textures.setDevice(nullptr);
    g_game.meshes.clear();
    g_game.meshes.setDevice(nullptr);
    g_debugDraw.reset();
    if (g_device != nullptr) {
        g_device->release();
    }
    g_device.reset();
    // Nulled before the input object is destroyed, so injectKey does nothing from then on.
    sdlInput_ = nullptr;
    g_inputSource.reset();
    // The window goes after the device, which refers to it; platform shutdown and the log flush
    // come last.
    g_window.reset();
    platformShutdown();
    flushLog();
}

void CApp::injectKey(int virtualKey, bool down) {
    if (sdlInput_ != nullptr) {
        sdlInput_->injectKey(virtualKey, down);
    }
}

bool CApp::readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // Without a device this returns false and leaves the buffer and sizes untouched.
    return g_device != nullptr && g_device->readPixels(RenderTargetHandle{}, rgba, width, height);
}

/*
 * Loads levels through IGameSystems. load wraps loadLevel with a log line counting the warnings
 * raised during the load, and loadLevel runs the fixed sequence of system calls. requestLoad and
 * loadRequested defer a level change asked for by a script to a fixed point in the frame, and
 * check the target folder's required files before anything of the current level is dropped.
 */
#include "game/Nivel.h"

#include "base/Log.h"
#include "game/IGameSystems.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

void callScript(IGameSystems& systems, const char* name) {
    // A script error ends that call only; the load goes on.
    try {
        systems.callScriptFunction(name);
    } catch (const std::exception& e) {
        LOG_ERROR("lua", "script %s: %s", name, e.what());
    } catch (...) {
        LOG_ERROR("lua", "script %s: unknown error", name);
    }
}

}  // namespace

std::string CNivel::getPath() const {
    // With prefix ./data/nivel_ and level 1 this gives ./data/nivel_1/.
    return prefix_ + std::to_string(level_) + "/";
}

void CNivel::load() {
    // The count is taken before the load so the logged number covers only this load's warnings.
    const int warningsBefore = getLogWarningCount();
    if (loadLevel()) {
        logLoaded(warningsBefore);
    }
}

void CNivel::logLoaded(int warningsBefore) const {
    LOG_INFO("core", "level %d loaded (%s), %d warnings", level_, getPath().c_str(),
             getLogWarningCount() - warningsBefore);
}

bool CNivel::loadLevel() {
    if (systems_ == nullptr) {
        return false;
    }
    IGameSystems& s = *systems_;
    s.loadLevelTextures();
    s.refreshLoadingScreen();
    s.dropTemporaryCollision();
    s.loadGround("objetos_colision_suelo.xml");
    s.resetRenderer();
    s.reloadEntityManagers();
    s.reloadPlayerModel();
    s.killAllActors();
    s.loadScene("scene.xml");
    s.loadTriggers("triggers.xml");
    ++loadCount_;
    // The first load makes loadCount_ 1 and skips this; any later load of level 0 runs the
    // game-start script.
    if (level_ == 0 && loadCount_ > 1) {
        callScript(s, "TAREAS_INICIO_JUEGO");
        // The start call leaves the first trigger spent.
        s.disarmTrigger(1);
    }
    return true;
}

bool CNivel::requestLoad(int level) {
    // With kLevelCount 2, a request for 2 or -1 is refused and any earlier request stays in place.
    if (level < 0 || level >= kLevelCount) {
        LOG_WARNING("core", "level change to %d refused: the levels are 0 to %d", level,
                    kLevelCount - 1);
        return false;
    }
    requestedLevel_ = level;
    return true;
}

bool CNivel::loadRequested() {
    if (requestedLevel_ < 0) {
        return false;
    }
    const int level = requestedLevel_;
    // The request is cleared before the checks, so a failed check drops it instead of retrying
    // every frame.
    requestedLevel_ = -1;
    const std::string folder = prefix_ + std::to_string(level) + "/";
    for (const char* file : kRequiredFiles) {
        std::error_code error;
        // The error_code overload returns false on a filesystem error instead of throwing, so such
        // an error is reported as a missing file.
        if (!std::filesystem::is_regular_file(folder + file, error)) {
            LOG_ERROR("core", "level %d cannot be loaded: %s%s not found; level %d goes on", level,
                      folder.c_str(), file, level_);
            return false;
        }
    }
    if (systems_ == nullptr) {
        return false;
    }
    // The cutscene belongs to the level left: its calls must not run on
    // into the new one, nor keep the player locked there.
    systems_->cancelCutscene();
    // level_ changes only after the checks pass and the cutscene is cancelled, so a refused change
    // leaves the current level as it was.
    level_ = level;
    load();
    systems_->restartPlayer();
    return true;
}

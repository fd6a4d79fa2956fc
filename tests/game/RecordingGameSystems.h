/*
 * Gives game tests an IGameSystems whose effects can be compared line by line against an expected
 * call list. Every void override funnels into one of the private add overloads, which turn the
 * name and any argument into one string in calls; queries instead return public fields set by the
 * test and leave calls untouched. Two fields inject trouble: scriptError makes callScriptFunction
 * throw after recording, and warnAt makes add log a warning for matching names. Tests clear calls
 * after their setup so only later calls are compared.
 */
#pragma once

#include "base/Log.h"
#include "game/IGameSystems.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// Records every call the game makes into the other systems as text, with the
// time step where there is one ("camera 0.06"); queries answer from fields a
// test sets and are not recorded.
class CRecordingGameSystems : public IGameSystems {
public:
    // Kept in call order and never cleared here; tests compare it whole, so one added, missing or
    // reordered call fails the comparison.
    std::vector<std::string> calls;
    // Answers for the query overrides below, read on every call; all start false, so a test sets
    // only the ones its path needs.
    bool startGame = false;
    bool controlLocked = false;
    bool pauseDone = false;
    bool pauseExit = false;
    bool tutorialIsDone = false;
    bool creditsAreDone = false;
    // Thrown by callScriptFunction when not empty.
    std::string scriptError;
    // Calls (as recorded, "catalogue.load") that log a warning, as a loader
    // of theirs does for a broken file.
    std::vector<std::string> warnAt;

    void presentBlackFrame() override { add("presentBlackFrame"); }
    void loadLoadingScreen() override { add("loadingScreen.load"); }
    void refreshLoadingScreen() override { add("loadingScreen.refresh"); }
    void resetSprites() override { add("sprites.reset"); }
    void loadCatalogue() override { add("catalogue.load"); }
    void loadBoundingSpheres() override { add("boundingSpheres.load"); }
    void loadEntityManager() override { add("entityManager.load"); }
    void loadPlayer(const std::string& file) override { add("player.load " + file); }
    void initCameraManager() override { add("camera.init"); }
    void initMenus() override { add("menus.init"); }
    void loadPauseMenu() override { add("pauseMenu.init"); }
    void loadTutorial() override { add("tutorial.init"); }
    void setCollisionDebugDraw(bool on) override { add("collisionWorld.debugDraw", on); }
    // Formatted here rather than through add because it carries a string and two floats, and so it
    // never consults warnAt; %g gives the short form, so ("exit", 0.5f, 2.0f) reads
    // "signs.showHoldOut exit 0.5 2".
    void showSignHoldOut(const std::string& name, float fadeIn, float tintTime) override {
        char text[128];
        std::snprintf(text, sizeof text, "signs.showHoldOut %s %g %g", name.c_str(),
                      static_cast<double>(fadeIn), static_cast<double>(tintTime));
        calls.push_back(text);
    }

    void loadLevelTextures() override { add("textures.loadLevel"); }
    void dropTemporaryCollision() override { add("scene.dropTemporaryCollision"); }
    void loadGround(const std::string& file) override { add("collisionWorld.loadGround " + file); }
    void resetRenderer() override { add("renderer.reset"); }
    void reloadEntityManagers() override { add("entityManager.reloadLevel"); }
    void reloadPlayerModel() override { add("player.reloadModel"); }
    void killAllActors() override { add("actors.killAll"); }
    void loadScene(const std::string& file) override { add("scene.load " + file); }
    void loadTriggers(const std::string& file) override { add("scriptHost.loadTriggers " + file); }
    // The call is recorded before the throw, so a test sees it in calls even when the script
    // fails.
    void callScriptFunction(const std::string& name) override {
        add("scriptHost.call " + name);
        if (!scriptError.empty()) {
            throw std::runtime_error(scriptError);
        }
    }
    void disarmTrigger(int id) override { add("scriptHost.disarmTrigger", id); }
    void restartPlayer() override { add("player.restart"); }
    void cancelCutscene() override { add("cutscenes.cancel"); }

    void updateMenuController(float dt) override { add("menuController.update", dt); }
    void renderMenuController() override { add("menuController.render"); }
    // Queries such as this one are not recorded, so the expected lists hold no entries for them.
    bool startGameRequested() override { return startGame; }
    void updateCamera(float dt) override { add("camera", dt); }
    void updateEnemies(float dt) override { add("enemies", dt); }
    void updateActors(float dt) override { add("actors", dt); }
    void updateScene(float dt) override { add("scene", dt); }
    void updateLight(float dt) override { add("light", dt); }
    void placeLightForView() override { add("light.place"); }
    void updatePlayer(float dt) override { add("player", dt); }
    void parkPlayer() override { add("player.park"); }
    void activatePlayer() override { add("player.activate"); }
    void deactivatePlayer() override { add("player.deactivate"); }
    bool playerControlLocked() override { return controlLocked; }
    // Always the origin, whatever the player calls before it.
    Vec3 playerPosition() override { return Vec3(0.0f); }
    void updateCollisionWorld() override { add("collisionWorld"); }
    void updateParticles(float dt) override { add("particles", dt); }
    void updateScriptHost(float dt) override { add("scriptHost", dt); }
    void updateCutscenes(float dt) override { add("cutscenes", dt); }
    void showCameraCut() override { add("camera.cut"); }
    void updateEntityManager(float dt) override { add("entityManager", dt); }
    void setHudVisible(bool visible) override { add("hud.visible", visible); }
    void renderHud() override { add("hud.render"); }
    void updateHud(float dt) override { add("hud.update", dt); }
    void updateSigns(float dt) override { add("signs", dt); }
    void beginSprites() override { add("sprites.begin"); }
    void endSprites() override { add("sprites.end"); }
    void setMenuBlur(bool on) override { add("menuBlur", on); }
    void setMenuBoardsShown(bool shown) override { add("menuBoards", shown); }

    void setPauseMenuMode(int mode) override { add("pauseMenu.mode", mode); }
    bool pauseMenuDone() override { return pauseDone; }
    bool pauseMenuExitChosen() override { return pauseExit; }
    void updatePauseMenu(float dt) override { add("pauseMenu.update", dt); }
    void renderPauseMenu() override { add("pauseMenu.render"); }
    void resetPauseMenu() override { add("pauseMenu.reset"); }

    void setTutorialMode(int mode) override { add("tutorial.mode", mode); }
    void updateTutorial(float dt) override { add("tutorial.update", dt); }
    bool tutorialDone() override { return tutorialIsDone; }
    void resetTutorial() override { add("tutorial.reset"); }
    void renderTutorial() override { add("tutorial.render"); }

    void updateCredits(float dt) override { add("credits.update", dt); }
    bool creditsDone() override { return creditsAreDone; }
    void renderCredits() override { add("credits.render"); }

    void renderSpritesOnly() override { add("renderer.spritesOnly"); }
    void renderFrame() override { add("renderer.frame"); }
    void renderDebug() override { add("renderer.debug"); }
    // A value-initialized RendererDebugInfo, whatever has been drawn.
    RendererDebugInfo rendererDebugInfo() override { return {}; }

private:
    // Only this overload checks warnAt, so warnings can be attached only to calls recorded without
    // an argument; the match is on the whole string, and a name listed twice logs twice.
    void add(const std::string& name) {
        calls.push_back(name);
        for (const std::string& call : warnAt) {
            if (call == name) {
                // The message carries the recorded name, so a log capture can tell which call the
                // warning came from.
                LOG_WARNING("xml", "%s: a broken file", name.c_str());
            }
        }
    }
    // %g keeps six significant digits and drops trailing zeros, so a dt of 0.06f, stored as
    // 0.0599999986, prints as "camera 0.06".
    void add(const std::string& name, float dt) {
        char text[32];
        std::snprintf(text, sizeof text, " %g", static_cast<double>(dt));
        calls.push_back(name + text);
    }
    // disarmTrigger(7) becomes "scriptHost.disarmTrigger 7".
    void add(const std::string& name, int value) {
        calls.push_back(name + " " + std::to_string(value));
    }
    // Booleans go through the int overload, so setHudVisible(true) records "hud.visible 1".
    void add(const std::string& name, bool value) { add(name, value ? 1 : 0); }
};

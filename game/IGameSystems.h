#pragma once

#include "base/Math.h"

#include <string>

// Everything the game states and the level load call in the other systems
// (renderer, world, characters, scripts, front end), one operation per call.
// The game (CGame) drives the frame through this seam only, so the order
// and the time steps of a frame can be checked with a recording
// implementation; CGameSystems forwards each call to the game's objects.
class IGameSystems {
public:
    virtual ~IGameSystems() = default;

    // --- the load of state 0 ---
    // Clear to black, draw the queued sprites, present.
    virtual void presentBlackFrame() = 0;
    virtual void loadLoadingScreen() = 0;
    virtual void refreshLoadingScreen() = 0;
    virtual void resetSprites() = 0;
    virtual void loadCatalogue() = 0;
    virtual void loadBoundingSpheres() = 0;
    virtual void loadEntityManager() = 0;
    virtual void loadPlayer(const std::string& file) = 0;
    virtual void initCameraManager() = 0;
    virtual void initMenus() = 0;
    virtual void loadPauseMenu() = 0;
    virtual void loadTutorial() = 0;
    virtual void setCollisionDebugDraw(bool on) = 0;
    // The sign stays until hidden; the tint blends over tintTime.
    virtual void showSignHoldOut(const std::string& name, float fadeIn, float tintTime) = 0;

    // --- the level load (files are names inside the level folder) ---
    virtual void loadLevelTextures() = 0;
    virtual void dropTemporaryCollision() = 0;
    virtual void loadGround(const std::string& file) = 0;
    virtual void resetRenderer() = 0;
    virtual void reloadEntityManagers() = 0;
    virtual void reloadPlayerModel() = 0;
    virtual void killAllActors() = 0;
    virtual void loadScene(const std::string& file) = 0;
    virtual void loadTriggers(const std::string& file) = 0;
    // May throw what the script binding throws; the caller catches.
    virtual void callScriptFunction(const std::string& name) = 0;
    virtual void disarmTrigger(int id) = 0;
    // After a level change: the player re-enters its initial state and stops.
    virtual void restartPlayer() = 0;
    // Before a level change: a cutscene playing is abandoned (no ending
    // function) and the player and the aliens leave cutscene mode.
    virtual void cancelCutscene() = 0;

    // --- per frame ---
    virtual void updateMenuController(float dt) = 0;
    virtual void renderMenuController() = 0;
    virtual bool startGameRequested() = 0;
    virtual void updateCamera(float dt) = 0;
    virtual void updateEnemies(float dt) = 0;
    virtual void updateActors(float dt) = 0;
    virtual void updateScene(float dt) = 0;
    virtual void updateLight(float dt) = 0;
    // The shadow light's box placed for the game camera's view as it now
    // stands (its extent as the light's update left it).
    virtual void placeLightForView() = 0;
    virtual void updatePlayer(float dt) = 0;
    // Back to the origin facing pi, world matrix rebuilt (the menus' pose).
    virtual void parkPlayer() = 0;
    virtual void activatePlayer() = 0;
    virtual void deactivatePlayer() = 0;
    // Either of the player's control locks is set (no pausing then).
    virtual bool playerControlLocked() = 0;
    virtual Vec3 playerPosition() = 0;
    virtual void updateCollisionWorld() = 0;
    virtual void updateParticles(float dt) = 0;
    virtual void updateScriptHost(float dt) = 0;
    virtual void updateCutscenes(float dt) = 0;
    // The camera is updated first in a frame, so a cut that a later phase
    // makes (a script placing a fixed or panned camera with a jump) would
    // show only in the next frame's picture: this puts it in this one's.
    virtual void showCameraCut() = 0;
    virtual void updateEntityManager(float dt) = 0;
    virtual void setHudVisible(bool visible) = 0;
    virtual void renderHud() = 0;
    virtual void updateHud(float dt) = 0;
    virtual void updateSigns(float dt) = 0;
    virtual void beginSprites() = 0;
    virtual void endSprites() = 0;
    // The gaussian blur over the frame: on while the main menu shows.
    virtual void setMenuBlur(bool on) = 0;
    // The boards over the menu's cows and barrel, naming the menu's
    // entries: shown only while the main menu is up.
    virtual void setMenuBoardsShown(bool shown) = 0;

    // Pause menu: mode 0 hidden, 1 fading out, 2 fading in, 3 shown.
    virtual void setPauseMenuMode(int mode) = 0;
    virtual bool pauseMenuDone() = 0;
    virtual bool pauseMenuExitChosen() = 0;
    virtual void updatePauseMenu(float dt) = 0;
    virtual void renderPauseMenu() = 0;
    virtual void resetPauseMenu() = 0;

    // Tutorial sign (same modes).
    virtual void setTutorialMode(int mode) = 0;
    virtual void updateTutorial(float dt) = 0;
    virtual bool tutorialDone() = 0;
    virtual void resetTutorial() = 0;
    virtual void renderTutorial() = 0;

    virtual void updateCredits(float dt) = 0;
    virtual bool creditsDone() = 0;
    virtual void renderCredits() = 0;

    // --- frame render ---
    virtual void renderSpritesOnly() = 0;
    virtual void renderFrame() = 0;
    virtual void renderDebug() = 0;

    // Values the debug lines show.
    struct RendererDebugInfo {
        float glowStrength = 3.1f;
        int sortFunction = 0;
        bool zPrepass = false;
    };
    virtual RendererDebugInfo rendererDebugInfo() = 0;
};

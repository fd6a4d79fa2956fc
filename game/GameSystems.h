/*
 * Adapts the game's frame and load sequence to the concrete systems: the game calls only the
 * IGameSystems operations, and this class implements each one by passing it on to the global
 * object that handles it. Because the game reaches the systems only through this seam, another
 * implementation can take its place without changing the game. The only state it keeps is the
 * camera's eye and target as the camera update last left them, which lets a view change made later
 * in the frame be told apart from that update's own view.
 */
#pragma once

#include "game/IGameSystems.h"

// The game's systems as the game object calls them: each operation forwards
// to the global object that owns it.
class CGameSystems : public IGameSystems {
public:
    // The operations of state 0's load, grouped as in IGameSystems.
    void presentBlackFrame() override;
    void loadLoadingScreen() override;
    void refreshLoadingScreen() override;
    void resetSprites() override;
    void loadCatalogue() override;
    void loadBoundingSpheres() override;
    void loadEntityManager() override;
    void loadPlayer(const std::string& file) override;
    void initCameraManager() override;
    void initMenus() override;
    void loadPauseMenu() override;
    void loadTutorial() override;
    void setCollisionDebugDraw(bool on) override;
    void showSignHoldOut(const std::string& name, float fadeIn, float tintTime) override;

    // CNivel::loadLevel calls these in the order declared here, with a loading-screen refresh
    // right after the textures; the file arguments are names inside the level folder.
    void loadLevelTextures() override;
    void dropTemporaryCollision() override;
    void loadGround(const std::string& file) override;
    void resetRenderer() override;
    void reloadEntityManagers() override;
    void reloadPlayerModel() override;
    void killAllActors() override;
    void loadScene(const std::string& file) override;
    void loadTriggers(const std::string& file) override;
    void callScriptFunction(const std::string& name) override;
    void disarmTrigger(int id) override;
    void restartPlayer() override;
    void cancelCutscene() override;

    // The per-frame operations: those taking dt get the step the game passes, and the others act
    // on the state as it stands.
    void updateMenuController(float dt) override;
    void renderMenuController() override;
    bool startGameRequested() override;
    void updateCamera(float dt) override;
    void updateEnemies(float dt) override;
    void updateActors(float dt) override;
    void updateScene(float dt) override;
    void updateLight(float dt) override;
    void placeLightForView() override;
    void updatePlayer(float dt) override;
    void parkPlayer() override;
    void activatePlayer() override;
    void deactivatePlayer() override;
    bool playerControlLocked() override;
    Vec3 playerPosition() override;
    void updateCollisionWorld() override;
    void updateParticles(float dt) override;
    void updateScriptHost(float dt) override;
    void updateCutscenes(float dt) override;
    // Pairs with updatedEye_ and updatedTarget_: a view that differs from them after the frame's
    // later phases counts as a cut to show now.
    void showCameraCut() override;
    void updateEntityManager(float dt) override;
    void setHudVisible(bool visible) override;
    void renderHud() override;
    void updateHud(float dt) override;
    void updateSigns(float dt) override;
    void beginSprites() override;
    void endSprites() override;
    void setMenuBlur(bool on) override;
    void setMenuBoardsShown(bool shown) override;

    // The pause and tutorial modes share one scheme: 0 hidden, 1 fading out, 2 fading in, 3 shown.
    void setPauseMenuMode(int mode) override;
    bool pauseMenuDone() override;
    bool pauseMenuExitChosen() override;
    void updatePauseMenu(float dt) override;
    void renderPauseMenu() override;
    void resetPauseMenu() override;

    void setTutorialMode(int mode) override;
    void updateTutorial(float dt) override;
    bool tutorialDone() override;
    void resetTutorial() override;
    void renderTutorial() override;

    void updateCredits(float dt) override;
    bool creditsDone() override;
    void renderCredits() override;

    void renderSpritesOnly() override;
    void renderFrame() override;
    void renderDebug() override;
    RendererDebugInfo rendererDebugInfo() override;

private:
    // Where the camera's update left the view; a jump since then is a cut.
    Vec3 updatedEye_{0.0f};
    Vec3 updatedTarget_{0.0f};
};

/*
 * Runs the game's per-frame state machine. frameUpdate tells the time scaler whether the pause or
 * tutorial state holds, rebuilds the debug lines, then hands the frame to the current state's
 * update. After that the level applies any load it was asked for, the light is placed and input is
 * polled. Each state calls the systems in its own order, with real time or one of the scaler's
 * player, world and effect steps. Loading runs once and moves to the menu, the menu moves to play
 * and play to pause, while pause or credits can set the quit flag.
 */
#include "game/Game.h"

#include "base/DebugText.h"
#include "base/Log.h"
#include "base/TimeScaler.h"
#include "game/IGameSystems.h"
#include "platform/Input.h"

namespace {

// Input action numbers read while playing; a press of either one opens the pause.
constexpr int kActionPause = 10;
constexpr int kActionEscape = 11;
// Seconds of real time the pause waits after its menu finishes, counted in pauseTimer_, before it
// resumes or quits.
constexpr float kPauseExitDelay = 0.15f;

}  // namespace

// The services are stored by value, and the level gets the same systems pointer, so both work on
// one IGameSystems.
void CGame::attach(const Services& services) {
    services_ = services;
    nivel.setSystems(services.systems);
}

void CGame::enterPause() {
    if (state == kStatePlaying) {
        state = kStatePaused;
    }
}

void CGame::leavePause() {
    if (state == kStatePaused) {
        state = kStatePlaying;
    }
}

// Outside play nothing happens; the tutorial mode is set on the systems before the state changes.
void CGame::enterTutorial() {
    if (state == kStatePlaying) {
        services_.systems->setTutorialMode(2);
        state = kStateTutorial;
    }
}

void CGame::leaveTutorial() {
    // Unlike leavePause, this sets play from whatever state holds.
    state = kStatePlaying;
}

void CGame::frameUpdate(float raw) {
    // The scaler learns of pause or tutorial before any state reads its steps this frame.
    services_.timeScaler->update(raw, state == kStatePaused || state == kStateTutorial);
    addDebugLines(raw);
    switch (state) {
        case kStateLoading:
            updateLoading(raw);
            break;
        case kStateMenu:
            updateMenu(raw);
            break;
        case kStatePlaying:
            updatePlaying(raw);
            break;
        case kStatePaused:
            updatePause(raw);
            break;
        case kStateTutorial:
            updateTutorial(raw);
            break;
        case kStateCredits:
            updateCredits(raw);
            break;
        default:
            break;
    }
    // The fixed point of a level change: nothing of the frame's update is
    // walking the boxes, queues or entities the load replaces.
    nivel.loadRequested();
    // The shadows are drawn for the view the frame shows: the light's update
    // comes early in the frame, and the frame's scripts, a continue or a
    // level change may cut the view after it.
    if (state != kStateLoading) {
        // This is checked after the state's update, and updateLoading has already switched to the
        // menu by here, so the loading frame places the light too.
        services_.systems->placeLightForView();
    }
    // The states above read the presses of the previous frame's poll.
    services_.input->poll(raw);
    const IGameSystems::RendererDebugInfo info = services_.systems->rendererDebugInfo();
    CDebugText& text = *services_.debugText;
    text.addLinef(0xFF00FF00, true, "GLOW_STRENGTH: %4.2f", static_cast<double>(info.glowStrength));
    // Shown one-based.
    text.addLinef(0xFFFF00FF, true, "SORT_FUNCTION: %i", info.sortFunction + 1);
    if (info.zPrepass) {
        text.addLine("ENABLE_Z-PREPASS", 0xFF0000FF);
    }
}

void CGame::addDebugLines(float raw) {
    // Once more than a second has gathered, fps_ becomes frames over elapsed time; the time past
    // the second carries over and the count restarts at 1. At a steady 1/60 s, the 61st frame
    // brings about 1.017 s, giving 61 / 1.017 ≈ 60.
    fpsElapsed_ += raw;
    fpsFrames_ += 1.0f;
    if (fpsElapsed_ > 1.0f) {
        fps_ = fpsFrames_ / fpsElapsed_;
        fpsFrames_ = 1.0f;
        fpsElapsed_ -= 1.0f;
        // Min and max change only when fps_ is recomputed, and their start values make the first
        // reading set both.
        fpsMax_ = fps_ > fpsMax_ ? fps_ : fpsMax_;
        fpsMin_ = fps_ < fpsMin_ ? fps_ : fpsMin_;
    }
    CDebugText& text = *services_.debugText;
    // The text is emptied here each frame, so the renderer lines that frameUpdate adds after the
    // state's update come last.
    text.clear();
    text.addLine("DROVANTA - DEBUG");
    text.addLinef(CDebugText::kDefaultColour, true,
                  "%4.2f FPS            %4.2f FPSS_MIN           %4.2f FPSS_MAX",
                  static_cast<double>(fps_), static_cast<double>(fpsMin_),
                  static_cast<double>(fpsMax_));
    text.addLine("");
    const Vec3 p = services_.systems->playerPosition();
    text.addLinef(CDebugText::kDefaultColour, true, "PLAYER POS: (%4.2f, %4.2f, %4.2f)",
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
}

void CGame::updateLoading(float) {
    IGameSystems& s = *services_.systems;
    // Everything loads inside this one frame, with loadAll refreshing the loading screen between
    // its stages.
    s.presentBlackFrame();
    s.loadLoadingScreen();
    loadAll();
    s.deactivatePlayer();
    // The loading state runs only once, because the next frame belongs to the menu.
    state = kStateMenu;
    s.setMenuBlur(true);
    s.setMenuBoardsShown(true);
    audio.fadeMusicVolume(0.5f, 0.5f);
    audio.playSong(XMLAudio::kMenuSong, 0.25f, true);
    s.showSignHoldOut("quitar_tinte", 0.1f, 0.15f);
    s.updateEntityManager(services_.timeScaler->getWorldStep());
}

void CGame::loadAll() {
    IGameSystems& s = *services_.systems;
    // The load's line counts what each of its steps said, the catalogue's
    // and the player's before the level and the menus' after it.
    const int warningsBefore = getLogWarningCount();
    s.resetSprites();
    s.refreshLoadingScreen();
    s.loadCatalogue();
    s.loadBoundingSpheres();
    s.loadEntityManager();
    s.loadPlayer("player.xml");
    s.initCameraManager();
    s.refreshLoadingScreen();
    // A level that fails to load still gets the menus, pause menu and tutorial built; only its
    // summary line is skipped.
    const bool loaded = nivel.loadLevel();
    s.refreshLoadingScreen();
    s.initMenus();
    s.loadPauseMenu();
    s.loadTutorial();
    s.refreshLoadingScreen();
    s.setCollisionDebugDraw(collisionDebug);
    if (loaded) {
        nivel.logLoaded(warningsBefore);
    }
}

void CGame::updateMenu(float raw) {
    IGameSystems& s = *services_.systems;
    const CTimeScaler& t = *services_.timeScaler;
    // The menu controller runs on real time, while the camera, light, scripts and cutscenes take
    // the player step and the world takes the world step.
    s.updateMenuController(raw);
    s.renderMenuController();
    s.updateCamera(t.getPlayerStep());
    s.updateEnemies(t.getWorldStep());
    s.updateActors(t.getWorldStep());
    s.updateScene(t.getWorldStep());
    s.updateLight(t.getPlayerStep());
    s.updatePlayer(raw);
    s.parkPlayer();
    s.updateCollisionWorld();
    s.updateParticles(t.getEffectStep());
    s.updateScriptHost(t.getPlayerStep());
    s.updateCutscenes(t.getPlayerStep());
    // Starting the game switches to play within this frame, and the entity manager still updates
    // afterwards with this frame's world step.
    if (s.startGameRequested()) {
        s.activatePlayer();
        s.setHudVisible(true);
        s.setMenuBlur(false);
        s.setMenuBoardsShown(false);
        state = kStatePlaying;
    }
    s.updateEntityManager(t.getWorldStep());
}

void CGame::updatePlaying(float) {
    IGameSystems& s = *services_.systems;
    const CTimeScaler& t = *services_.timeScaler;
    const CInput& input = *services_.input;
    // A control-locked player cannot pause. The pause shows only from the next frame, and the rest
    // of this play update still runs.
    if ((input.isPressed(kActionPause) || input.isPressed(kActionEscape)) &&
        !s.playerControlLocked() && state != kStatePaused && state != kStateTutorial) {
        enterPause();
    }
    s.updateCamera(t.getPlayerStep());
    s.updateEnemies(t.getWorldStep());
    s.updateActors(t.getWorldStep());
    s.updatePlayer(t.getPlayerStep());
    s.updateLight(t.getPlayerStep());
    s.updateScene(t.getWorldStep());
    s.renderHud();
    s.updateCollisionWorld();
    s.updateParticles(t.getEffectStep());
    s.updateScriptHost(t.getPlayerStep());
    s.updateCutscenes(t.getPlayerStep());
    s.showCameraCut();
    s.updateEntityManager(t.getWorldStep());
}

void CGame::updatePause(float raw) {
    IGameSystems& s = *services_.systems;
    const CTimeScaler& t = *services_.timeScaler;
    // Phase 0 opens the menu and phase 1 waits for it to finish. Phase 2 waits kPauseExitDelay
    // before quitting or resuming, then resets phase, timer and menu for the next pause.
    switch (pausePhase_) {
        case 0:
            s.setHudVisible(false);
            s.setPauseMenuMode(2);
            pausePhase_ = 1;
            break;
        case 1:
            if (s.pauseMenuDone()) {
                s.setPauseMenuMode(1);
                if (!s.pauseMenuExitChosen()) {
                    // The HUD returns only on resume; choosing exit leaves it hidden until the
                    // game quits.
                    s.setHudVisible(true);
                }
                pausePhase_ = 2;
            }
            break;
        default:
            // Counted in raw time, not in any of the scaler's steps.
            pauseTimer_ += raw;
            if (pauseTimer_ >= kPauseExitDelay) {
                if (s.pauseMenuExitChosen()) {
                    quit = true;
                } else {
                    leavePause();
                }
                pauseTimer_ = 0.0f;
                s.resetPauseMenu();
                pausePhase_ = 0;
            }
            break;
    }
    s.updatePauseMenu(raw);
    s.updatePlayer(t.getPlayerStep());
    s.updateScene(t.getWorldStep());
    s.renderHud();
    s.updateLight(raw);
    s.updateSigns(raw);
    s.updateHud(raw);
    s.beginSprites();
    s.renderPauseMenu();
    s.endSprites();
    s.updateScriptHost(t.getPlayerStep());
    s.updateCutscenes(t.getPlayerStep());
}

void CGame::updateTutorial(float raw) {
    IGameSystems& s = *services_.systems;
    const CTimeScaler& t = *services_.timeScaler;
    // The player is updated with no time passing while the tutorial screen is up.
    s.updatePlayer(0.0f);
    s.updateScene(t.getWorldStep());
    s.updateTutorial(raw);
    // Finishing the tutorial returns to play within this frame.
    if (s.tutorialDone()) {
        s.resetTutorial();
        leaveTutorial();
    }
    s.updateSigns(raw);
    s.updateLight(raw);
    // The HUD goes on with real time, as under the pause menu: a bullet
    // load under way when the screen opened finishes instead of showing a
    // count the player no longer holds for as long as he reads.
    s.updateHud(raw);
    s.beginSprites();
    s.renderTutorial();
    s.endSprites();
    s.renderHud();
    s.updateScriptHost(t.getPlayerStep());
    s.updateCutscenes(t.getPlayerStep());
}

void CGame::updateCredits(float raw) {
    IGameSystems& s = *services_.systems;
    const CTimeScaler& t = *services_.timeScaler;
    s.updatePlayer(0.0f);
    s.updateScene(t.getWorldStep());
    s.updateCredits(raw);
    if (s.creditsDone()) {
        // The credits end the program, because runLoop stops once the quit flag is set.
        quit = true;
    }
    s.updateSigns(raw);
    s.updateHud(raw);
    s.updateLight(raw);
    s.beginSprites();
    s.renderCredits();
    s.endSprites();
    s.renderHud();
}

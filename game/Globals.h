#pragma once

// The game's global objects, one each. They are defined in game/Globals.cpp
// in the order below, which is the order they are built in; destruction runs
// in reverse after main returns. No constructor reads files or can fail:
// start-up (CApp) initialises them explicitly and shuts them down in reverse
// while the GL context and the audio device still exist.

#include "base/DebugText.h"
#include "base/FrameClock.h"
#include "base/TimeScaler.h"
#include "base/Timer.h"
#include "characters/ActorManager.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/XMLTiposIA.h"
#include "frontend/Creditos.h"
#include "frontend/GuiHud.h"
#include "frontend/MenuManager.h"
#include "frontend/MenuPause.h"
#include "frontend/Tutorial.h"
#include "game/Game.h"
#include "game/LoadingScreen.h"
#include "platform/Input.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "render/Renderer.h"
#include "world/EntityManager.h"
#include "world/Scene.h"

#include <memory>

class CDebugDraw;
class IAudioBackend;
class IInputSource;
class IRenderDevice;
class IWindow;

// Developer switches: all off in the game, nothing turns them on at run time.
struct DebugSwitches {
    bool debugRender = false;
    bool timedScreenshots = false;
    bool collisionDebug = false;
    bool logicDebug = false;
    // The renderer's developer scene stands in for the level's scenery (the
    // test driver's view of every render feature at once).
    bool testView = false;
    float screenshotCountdown = 0.0f;
};

extern CGame g_game;
extern CRenderer g_renderer;
extern CEntityManager g_entityManager;
// The entity manager runs it (init, steps); the game wires the two.
extern CGuiHud g_hud;
extern CInput g_input;
extern CTimeScaler g_timeScaler;
extern TEntityPlayer g_player;
extern CEnemyManager g_enemyManager;
extern CActorManager g_actorManager;
extern CScene g_scene;
extern XMLTiposIA g_tiposIA;
extern CCameraManager g_cameraManager;
extern TLight g_light;
extern CMenuManager g_menuManager;
extern CMenuPause g_menuPause;
extern CCreditos g_creditos;
extern CTutorial g_tutorial;
extern CLoadingScreen g_loadingScreen;
extern CTimer g_timer;
extern CDebugText g_debugText;

// Start-up's own state: the frame-time ring, the developer switches, and
// the platform services (null until start-up makes them, null again after
// shutdown).
extern CFrameClock g_frameClock;
extern DebugSwitches g_debugSwitches;
extern std::unique_ptr<IWindow> g_window;
extern std::unique_ptr<IRenderDevice> g_device;
extern std::unique_ptr<IInputSource> g_inputSource;
extern std::unique_ptr<IAudioBackend> g_audioBackend;
// The developer views' wire drawer over the device (null without one).
extern std::unique_ptr<CDebugDraw> g_debugDraw;

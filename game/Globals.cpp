/*
 * Defines the game's global objects, with the platform service pointers starting empty for
 * start-up to fill and shutdown to reset.
 */
#include "game/Globals.h"

#include "platform/IAudioBackend.h"
#include "platform/IInputSource.h"
#include "platform/IRenderDevice.h"
#include "platform/IWindow.h"
#include "render/DebugDraw.h"

// Statics in this file are built in the order of these definitions; their order relative to
// globals in other files is unspecified.
CGame g_game;
CRenderer g_renderer;
CEntityManager g_entityManager;
CGuiHud g_hud;
CInput g_input;
CTimeScaler g_timeScaler;
TEntityPlayer g_player;
XMLTiposIA g_tiposIA;
CEnemyManager g_enemyManager;
CActorManager g_actorManager;
CScene g_scene;
CCameraManager g_cameraManager;
TLight g_light;
CMenuManager g_menuManager;
CMenuPause g_menuPause;
CCreditos g_creditos;
CTutorial g_tutorial;
CLoadingScreen g_loadingScreen;
CTimer g_timer;
CDebugText g_debugText;

CFrameClock g_frameClock;
DebugSwitches g_debugSwitches;
std::unique_ptr<IWindow> g_window;
std::unique_ptr<IRenderDevice> g_device;
std::unique_ptr<IInputSource> g_inputSource;
std::unique_ptr<IAudioBackend> g_audioBackend;
std::unique_ptr<CDebugDraw> g_debugDraw;

#pragma once

#include "base/Config.h"
#include "game/GameLogicWorld.h"
#include "game/GameTrenHost.h"
#include "game/Nivel.h"
#include "platform/XMLAudio.h"
#include "render/BoundingSphereTable.h"
#include "render/CoreParticleCache.h"
#include "render/EffectCache.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "world/CollisionWorld.h"
#include "world/DebugScene.h"
#include "world/Inventario.h"
#include "world/RigidAnimCache.h"
#include "world/SkeletalModelCache.h"

class CDebugText;
class CInput;
class CTimeScaler;
class IGameSystems;

enum GameState {
    kStateLoading = 0,
    kStateMenu = 1,
    kStatePlaying = 2,
    kStatePaused = 3,
    kStateTutorial = 4,
    kStateCredits = 5,
};

// The game object: owns most managers and holds the game state and the quit
// flag. frameUpdate runs one frame of the state machine; every call into the
// other systems goes through IGameSystems, in the order and with the time
// step each state gives it.
class CGame {
public:
    struct Services {
        IGameSystems* systems = nullptr;
        CTimeScaler* timeScaler = nullptr;
        CInput* input = nullptr;
        CDebugText* debugText = nullptr;
    };

    // Members in the order they are built.
    CMeshManager meshes;
    CTextureManager textures;
    CSkeletalModelCache skeletalModels;
    CRigidAnimCache rigidAnims;
    CEffectCache effects;
    // The script host's boxes live in the collision world, so the host is
    // built after it and destroyed before it.
    CCollisionWorld collisionWorld;
    CGameLogicWorld logicWorld;
    CGameTrenHost trenHost;
    CLogic logic;
    // Particle pools by core file; each new pool joins the renderer's list.
    CCoreParticleCache particleCores;
    CInventario inventario;
    // Built after the script host it calls, destroyed before it.
    CCutscenePlayer cutscenes;
    XMLAudio audio;
    CBoundingSphereTable boundingSpheres;
    CNivel nivel;
    CGrassManager grass;
    // The renderer's developer scene, drawn instead of the level's scenery
    // only in the test view (a developer switch).
    CDebugScene debugScene;
    CConfig config;
    bool quit = false;
    int state = kStateLoading;

    // Must be called before the first frame; every service must outlive the
    // game's use of it.
    void attach(const Services& services);

    // One frame: time scaler, debug lines, the state's update, a level
    // change the frame asked for, input poll.
    void frameUpdate(float raw);

    void enterPause();
    void leavePause();
    // Only while playing.
    void enterTutorial();
    void leaveTutorial();

    // Collision debug drawing for the load (a developer switch).
    bool collisionDebug = false;

private:
    void updateLoading(float raw);
    void loadAll();
    void updateMenu(float raw);
    void updatePlaying(float raw);
    void updatePause(float raw);
    void updateTutorial(float raw);
    void updateCredits(float raw);
    void addDebugLines(float raw);

    Services services_;
    int pausePhase_ = 0;
    float pauseTimer_ = 0.0f;
    // FPS counter of the debug lines.
    float fpsElapsed_ = 0.0f;
    float fpsFrames_ = 0.0f;
    float fps_ = 0.0f;
    float fpsMin_ = 99999992.0f;
    float fpsMax_ = -99999992.0f;
};

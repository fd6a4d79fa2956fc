/*
 * Implements CGameSystems, the game-side layer the main loop calls to load, connect, update and
 * draw the global subsystems. The loading methods fill service structs of pointers and callbacks
 * into the globals and give them to each subsystem before it loads, so the subsystems reach one
 * another only through these structs. The update and render methods mostly forward to one global
 * each. The class's own state is the camera eye and target recorded after the last update, which
 * showCameraCut compares against. connectScene rewires the scene before it loads or drops its
 * temporary collision.
 */
#include "game/GameSystems.h"

#include "characters/Boss.h"
#include "game/GameCameraHost.h"
#include "game/GameFrontendServices.h"
#include "game/GamePlayerRevolver.h"
#include "game/Globals.h"
#include "platform/IRenderDevice.h"
#include "render/DebugDraw.h"
#include "world/Efecto.h"
#include "world/Objeto_colision_LOD.h"
#include "world/WorldServices.h"

namespace {

// Lives for the whole program at namespace scope. initCameraManager gives the camera manager its
// address.
CGameCameraHost g_cameraHost;

// What the scene reaches of the game; set before each use that needs it.
void connectScene() {
    // Built anew on each call from the current globals and passed to the scene before the caller's
    // next scene call.
    CScene::Services services;
    services.collisionWorld = &g_game.collisionWorld;
    services.effects = &g_entityManager.effects;
    services.grass = &g_game.grass;
    services.renderer = &g_renderer;
    services.debugText = &g_debugText;
    // Lets the scene keep the loading screen refreshed while it does long work.
    services.refresh = [] { g_loadingScreen.refresh(); };
    services.killActors = [] { g_actorManager.killAll(); };
    g_scene.setServices(services);
}

// The final boss's tuning and what it reaches of the game.
void connectBoss() {
    // The tuning file is loaded from ./data/xml/ plus XMLBoss::kFileName before the boss's
    // services are set.
    g_enemyManager.loadBossTuning("./data/xml/" + std::string(XMLBoss::kFileName));
    TBossServices boss;
    boss.playSound = [](const std::string& name, bool restart) {
        g_game.audio.playSound(name, restart);
    };
    boss.spawnEffect = [](const std::string& name, const Vec3& where) {
        g_entityManager.effects.spawnEffect(name, where);
    };
    boss.createEffect = [](const std::string& name) -> std::unique_ptr<IEntity> {
        return g_entityManager.effects.createEffect(name);
    };
    // The boss's own explosions are a show: they hurt nobody.
    boss.spawnExplosion = [](const Vec3& where, const std::string& name) {
        g_entityManager.explosiones.spawn(where, name, kDamageNone, 0, 0);
    };
    boss.queueExplosion = [](const Vec3& where, const std::string& name, float delay) {
        g_entityManager.explosiones.queueExplosion(where, name, kDamageNone, 0, 0, delay);
    };
    boss.explosionDefinition = [](const std::string& name) {
        return g_entityManager.explosiones.getDefinition(name);
    };
    // Shares the entity manager's explosion services by address, not as a copy of the struct.
    boss.explosionServices = &g_entityManager.explosiones.getServices();
    boss.showSign = [](const std::string& name, float fadeIn, float stay, float tintTime) {
        g_entityManager.carteles.showCartelInStayOut(name, fadeIn, stay, tintTime);
    };
    boss.hideSign = [](const std::string& name) { g_entityManager.carteles.hideCartel(name); };
    boss.setHudVisible = [](bool visible) { g_hud.setVisible(visible); };
    // Writes the game state directly; nothing here checks the value.
    boss.setGameState = [](int state) { g_game.state = state; };
    boss.queueScript = [](const std::string& function, float delay) {
        g_game.logic.enqueueFunction(delay, function);
    };
    boss.clearScriptQueue = [] { g_game.logic.clearQueue(); };
    boss.setCameraMode = [](int mode) { g_cameraManager.setMode(mode); };
    boss.cameraShake = [] { g_cameraManager.startShake(); };
    boss.startRumble = [](float seconds, float strength) { g_input.startRumble(seconds, strength); };
    boss.disableInput = [] { g_input.disable(); };
    boss.addDebugLine = [](const std::string& text, std::uint32_t colour) {
        g_debugText.addLine(text, colour);
    };
    // Handed over only after every callback above is filled.
    g_enemyManager.setBossServices(boss);
}

}  // namespace

void CGameSystems::presentBlackFrame() {
    // Without a device, nothing is cleared or presented. With one, target and depth are cleared,
    // only sprites are drawn, and the frame is presented at once.
    if (g_device != nullptr) {
        g_device->clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        g_renderer.renderSpritesOnly();
        g_device->present();
    }
}
void CGameSystems::loadLoadingScreen() {
    CLoadingScreen::Services services;
    services.textures = &g_game.textures;
    services.sprites = &g_renderer.sprites;
    // The device pointer is copied even when null. The screen size is set only when a device
    // exists; otherwise the struct's own defaults remain.
    services.device = g_device.get();
    services.renderSpritesOnly = [] { g_renderer.renderSpritesOnly(); };
    if (g_device != nullptr) {
        services.screenWidth = g_device->backBufferWidth();
        services.screenHeight = g_device->backBufferHeight();
    }
    g_loadingScreen.load(services);
}
void CGameSystems::refreshLoadingScreen() {
    g_loadingScreen.refresh();
}
void CGameSystems::resetSprites() {
    g_renderer.sprites.reset();
}
void CGameSystems::loadCatalogue() {
    // Entities reach these from their first initialisation on.
    TWorldServices& services = worldServices();
    // worldServices() returns a reference, so the shared struct is filled in place, and
    // inventario.load() runs only after all of it is set.
    services.renderer = &g_renderer;
    services.trackers = &g_entityManager.trackers;
    services.catalogue = &g_game.inventario;
    services.boundingSpheres = &g_game.boundingSpheres;
    services.skeletalModels = &g_game.skeletalModels;
    services.rigidAnims = &g_game.rigidAnims;
    services.renderSources.effect = g_renderer.getEffect();
    services.renderSources.textures = &g_game.textures;
    services.renderSources.meshes = &g_game.meshes;
    services.createEffect = [](const std::string& name) -> std::unique_ptr<IEntity> {
        return g_entityManager.effects.createEffect(name);
    };
    g_game.inventario.load();
}
void CGameSystems::loadBoundingSpheres() {
    g_game.boundingSpheres.load();
}
void CGameSystems::loadEntityManager() {
    // The signs get textures, sprites, tint callbacks and, when a device exists, the back-buffer
    // size.
    CCartelManager::Services signs;
    signs.textures = &g_game.textures;
    signs.sprites = &g_renderer.sprites;
    signs.setTint = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        g_renderer.setTint(r, g, b);
    };
    signs.resetTint = [] { g_renderer.resetTint(); };
    if (g_device != nullptr) {
        signs.screenWidth = g_device->backBufferWidth();
        signs.screenHeight = g_device->backBufferHeight();
    }
    g_entityManager.carteles.setServices(signs);
    g_entityManager.trackers.setCollisionWorld(&g_game.collisionWorld);
    // Filled in place through the reference. loadPlayer and connectBoss hand out the address of
    // this same struct.
    TExplosionServices& explosions = g_entityManager.explosiones.getServices();
    explosions.collision = &g_game.collisionWorld;
    explosions.camera = &g_cameraManager;
    explosions.input = &g_input;
    explosions.postEffects = &g_renderer.postEffects;
    explosions.view = &g_cameraManager.getCamera();
    explosions.playSound = [](const std::string& sound) { g_game.audio.playSound(sound); };
    // A barrel goes off when the player's body touches it while he deals
    // damage (a blow struck standing against it).
    TBarrilServices& barrels = g_entityManager.barriles.getServices();
    barrels.collision = &g_game.collisionWorld;
    // Returns the player's body volume for the barrels' contact test, read on each call.
    barrels.playerBody = []() -> CObjeto_colision* { return g_player.getBodyCollision(); };
    barrels.playerDealingDamage = [] { return g_player.isDealingDamage(); };
    barrels.forgetEntity = [](IEntity* barrel) { g_player.forgetTarget(barrel); };
    g_entityManager.setTimeScaler(&g_timeScaler);
    // When the entity manager forgets an entity, the hook also removes it from the camera manager
    // and the collision world.
    g_entityManager.addForgetHook([](IEntity* entity) {
        g_cameraManager.forgetEntity(entity);
        g_game.collisionWorld.forgetEntity(entity);
    });
    // The HUD gets the front-end context before the entity manager takes it and loads.
    g_hud.setContext(&gameFrontendContext());
    g_entityManager.setHud(&g_hud);
    // Loading comes last, after signs, trackers, explosions, barrels, time scaler, forget hook and
    // HUD are all set.
    g_entityManager.load();
}
void CGameSystems::loadPlayer(const std::string& file) {
    TPlayerServices services;
    services.input = &g_input;
    services.debugText = &g_debugText;
    services.hud = &g_hud;
    services.gameState = [] { return g_game.state; };
    services.cameraYaw = [] { return g_cameraManager.getController().getYaw(); };
    services.playSound = [](const std::string& name, bool restart) {
        g_game.audio.playSound(name, restart);
    };
    services.cameraShake = [] { g_cameraManager.startShake(); };
    services.spawnEffect = [](const std::string& name, const Vec3& where, float yaw) {
        g_entityManager.effects.spawnEffectYaw(name, where, yaw);
    };
    services.createEffect = [](const std::string& name) -> std::unique_ptr<IEntity> {
        return g_entityManager.effects.createEffect(name);
    };
    services.explosionServices = &g_entityManager.explosiones.getServices();
    services.explosionDefinition = [](const std::string& name) {
        return g_entityManager.explosiones.getDefinition(name);
    };
    services.setCameraMode = [](int mode) { g_cameraManager.setMode(mode); };
    services.setCameraBone = [](const std::string& bone) { g_cameraManager.setBone(bone); };
    services.cameraTransitionTime = [] { return g_cameraManager.getTransitionTime(); };
    services.setCameraTransitionTime = [](float time) { g_cameraManager.setTransitionTime(time); };
    services.cutsceneInterruptible = [] { return g_game.cutscenes.isInterruptible(); };
    services.stopCutscene = [] { g_game.cutscenes.stop(); };
    services.strikeBoss = [](CObjeto_colision& volume, int damage, const Vec3& from,
                             std::vector<CObjeto_colision*>& hitList) {
        CFinal_Boss* boss = g_enemyManager.getBoss();
        // With no boss present, the strike reports 0; otherwise the boss's own result is returned.
        return boss != nullptr ? boss->takeMeleeStrikes(volume, damage, from, hitList) : 0;
    };
    // The revolver callbacks go into the same struct before setServices, so the player receives
    // all of them in one call.
    addRevolverServices(services);
    g_player.setServices(services);
    g_player.setCollisionWorld(&g_game.collisionWorld);
    // The XML loads only after the services and collision world are set.
    g_player.loadFromXml(file);

    // The aliens' types and what they reach of the game.
    g_tiposIA.load("./data/xml/" + std::string(XMLTiposIA::kFileName));
    TEnemyServices enemies;
    enemies.player = &g_player;
    enemies.collisionWorld = &g_game.collisionWorld;
    enemies.aiTypes = &g_tiposIA;
    enemies.spawnEffect = [](const std::string& name, const Vec3& position) {
        g_entityManager.effects.spawnEffect(name, position);
    };
    // Always passes true for restart, unlike the player's and the actors' playSound, which take it
    // as an argument.
    enemies.playSound = [](const std::string& name) { g_game.audio.playSound(name, true); };
    // The boss's weak points are revolver targets that have no body in the
    // collision world: the player hears of them here.
    enemies.forgetEntity = [](IEntity* entity) {
        g_cameraManager.forgetEntity(entity);
        g_player.forgetTarget(entity);
    };
    enemies.settleTrackers = [] { g_entityManager.trackers.update(1e-7f); };
    enemies.createEffect = [](const std::string& name) {
        return g_entityManager.effects.createEffect(name);
    };
    enemies.spawnExplosion = [](const Vec3& position, const std::string& name, int kind,
                                int radius, int damage) {
        return g_entityManager.explosiones.spawn(position, name, kind, radius, damage);
    };
    enemies.createMarker = [](const Vec3& position) {
        return g_entityManager.indicadores.create(position);
    };
    enemies.removeMarker = [](int id) { g_entityManager.indicadores.remove(id); };
    enemies.createBarrel = [](int variant) { g_entityManager.barriles.create(variant); };
    enemies.enqueueScript = [](float delay, const std::string& name) {
        g_game.logic.enqueueFunction(delay, name);
    };
    g_enemyManager.setServices(enemies);
    // Runs after the enemy manager has its services, and loads the boss tuning itself.
    connectBoss();

    // The cows, saucers and menu barrel load with the player: their tuning
    // is fixed for the whole run.
    TActorServices actors;
    actors.collisionWorld = &g_game.collisionWorld;
    actors.forgetEntity = [](IEntity* entity) { g_cameraManager.forgetEntity(entity); };
    actors.createEffect = [](const std::string& name) {
        return g_entityManager.effects.createEffect(name);
    };
    actors.playSound = [](const std::string& name, bool restart) {
        g_game.audio.playSound(name, restart);
    };
    actors.updateTrackers = [](float dt) { g_entityManager.trackers.update(dt); };
    actors.effectStep = [] { return g_timeScaler.getEffectStep(); };
    g_actorManager.setServices(actors);
    // Passes only the data folder; the actor manager chooses the file names.
    g_actorManager.loadParameters("./data/xml/");
}
void CGameSystems::initCameraManager() {
    // Hands the camera manager this file's camera host, the player and the light.
    g_cameraManager.init(&g_cameraHost, &g_player, &g_light);
}
void CGameSystems::initMenus() {
    g_menuManager.init(gameFrontendContext());
    // The credits load their pictures only when they begin.
    g_creditos.setContext(&gameFrontendContext());
}
void CGameSystems::loadPauseMenu() {
    g_menuPause.init(gameFrontendContext());
}
void CGameSystems::loadTutorial() {
    g_tutorial.init(gameFrontendContext());
}
void CGameSystems::setCollisionDebugDraw(bool on) {
    CCollisionWorld& world = g_game.collisionWorld;
    world.setDebugDrawGround(on);
    world.setDebugDrawCharacters(on);
    world.setDebugDrawScenery(on);
    world.setDebugDrawExtra(on);
}
void CGameSystems::showSignHoldOut(const std::string& name, float fadeIn, float tintTime) {
    g_entityManager.carteles.showCartelInHoldOut(name, fadeIn, tintTime);
}

void CGameSystems::loadLevelTextures() {
    // The callback redraws the loading screen while the level's textures load.
    g_game.textures.loadLevelTextures(g_game.nivel.getPath(), [] { g_loadingScreen.refresh(); });
}
void CGameSystems::dropTemporaryCollision() {
    // The scene is connected first, so the removal runs with the current services.
    connectScene();
    g_scene.removeTemporaryCollision();
}
void CGameSystems::loadGround(const std::string& file) {
    // The previous level's collision is cleared before the new ground is read from the level's
    // folder.
    g_game.collisionWorld.clearLevel();
    g_game.collisionWorld.loadGround(g_game.nivel.getPath(), file,
                                     [] { g_loadingScreen.refresh(); });
}
void CGameSystems::resetRenderer() {
    CRenderer::FrameSources sources;
    sources.camera = &g_cameraManager.getCamera();
    sources.light = &g_light;
    sources.grass = &g_game.grass;
    // The lambdas read the time scaler and the player when the renderer calls them, not at this
    // point.
    sources.gameTime = [] { return g_timeScaler.getGameTime(); };
    sources.playerPosition = [] { return g_player.position; };
    sources.debugText = &g_debugText;
    g_renderer.setFrameSources(sources);
    g_renderer.setLevelFolder(g_game.nivel.getPath());
    // Reset runs after the frame sources and the level folder are in place.
    g_renderer.reset();
}
void CGameSystems::reloadEntityManagers() {
    g_entityManager.reloadLevel([] { g_loadingScreen.refresh(); });
}
void CGameSystems::reloadPlayerModel() {
    g_player.reloadModel();
}
void CGameSystems::killAllActors() {
    // Besides the actors, the aliens, their projectiles and TNTs are cleared.
    g_actorManager.killAll();
    // The aliens and shots of the level that ends go with it.
    g_enemyManager.destroyAll();
    g_enemyManager.purgeProjectiles();
    g_enemyManager.purgeTnts();
}
void CGameSystems::loadScene(const std::string& file) {
    connectScene();
    // Unregistered on every load, so leaving the test view leaves no debug items in the renderer.
    g_game.debugScene.unregisterItems(g_renderer);
    if (!g_debugSwitches.testView) {
        g_scene.load(g_game.nivel.getPath(), file);
        return;
    }
    // The test view: the developer scene and the day sky instead of the
    // level's scenery.
    g_scene.clear();
    TRenderItemSources sources;
    sources.effect = g_renderer.getEffect();
    sources.textures = &g_game.textures;
    sources.meshes = &g_game.meshes;
    CDebugScene::Services services;
    services.skeletalModels = &g_game.skeletalModels;
    services.grass = &g_game.grass;
    services.particleCores = &g_game.particleCores;
    const CDebugScene::Desc desc;
    // The items are registered only if they load. The sky and camera are set either way.
    if (g_game.debugScene.loadItems(sources, desc, services)) {
        g_game.debugScene.registerItems(g_renderer);
    }
    g_renderer.setSkyTexture("sky/cielo_dia.dds");
    // The view's own camera (the level's scripts place the menu's).
    g_cameraManager.setFixed(desc.viewEye, desc.viewTarget, true, 0.5f);
}
void CGameSystems::loadTriggers(const std::string& file) {
    // The test view stands in for the level's scenery: the level's boxes
    // (which place the menu's actors and camera) stay out of it.
    if (g_debugSwitches.testView) {
        return;
    }
    g_game.logic.loadTriggers(g_game.nivel.getPath(), file);
}
void CGameSystems::callScriptFunction(const std::string& name) {
    g_game.logic.callFunction(name);
}
void CGameSystems::disarmTrigger(int id) {
    g_game.logic.disarmTrigger(id);
}
void CGameSystems::cancelCutscene() {
    g_game.cutscenes.cancel();
}
void CGameSystems::restartPlayer() {
    // The new level starts clean even when the game is not playing yet and
    // the player's INIT waits for it.
    g_player.abortCurrentState();
    // The current state is aborted before INIT is entered and movement is stopped, so nothing of
    // the old state survives into the new level.
    g_player.stateInit();
    g_player.stopMovement(false);
}

void CGameSystems::updateMenuController(float dt) {
    g_menuManager.update(dt);
}
void CGameSystems::renderMenuController() {
    g_menuManager.render();
}
bool CGameSystems::startGameRequested() {
    return g_menuManager.startGame;
}
void CGameSystems::updateCamera(float dt) {
    g_cameraManager.update(dt);
    // Recorded right after the update, as the reference point for showCameraCut.
    updatedEye_ = g_cameraManager.getEye();
    updatedTarget_ = g_cameraManager.getTarget();
}
void CGameSystems::showCameraCut() {
    // If neither eye nor target moved since the last update or cut, nothing is applied. Otherwise
    // the controller writes the camera and the new pair is recorded. For example, a script that
    // moves the eye after updateCamera gets one apply, and a second call finds no change.
    if (g_cameraManager.getEye() == updatedEye_ && g_cameraManager.getTarget() == updatedTarget_) {
        return;
    }
    g_cameraManager.getController().applyToCamera(g_cameraManager.getCamera());
    updatedEye_ = g_cameraManager.getEye();
    updatedTarget_ = g_cameraManager.getTarget();
}
void CGameSystems::updateEnemies(float dt) {
    g_enemyManager.update(dt);
}
void CGameSystems::updateActors(float dt) {
    g_actorManager.update(dt);
}
void CGameSystems::updateScene(float dt) {
    g_scene.update(dt);
    if (g_debugSwitches.testView) {
        g_game.debugScene.update(dt);
    }
}
void CGameSystems::updateLight(float dt) {
    // The light follows the camera and the controller's factor, and may write debug text.
    g_light.update(dt, g_cameraManager.getCamera(), g_cameraManager.getController().getFactor(),
                   &g_debugText);
}
void CGameSystems::placeLightForView() {
    g_light.placeFor(g_cameraManager.getCamera());
}
void CGameSystems::updatePlayer(float dt) {
    g_player.update(dt);
}
void CGameSystems::parkPlayer() {
    // Parks the player at the origin facing yaw π. The world matrix is rebuilt, so the rendered
    // transform matches the new position and yaw.
    g_player.position = Vec3(0.0f);
    g_player.yaw = kPi;
    g_player.updateWorldMatrix();
}
void CGameSystems::activatePlayer() {
    g_player.activate();
}
void CGameSystems::deactivatePlayer() {
    g_player.deactivate();
}
bool CGameSystems::playerControlLocked() {
    // Either flag on its own locks control.
    return g_player.noControl || g_player.noPause;
}
Vec3 CGameSystems::playerPosition() {
    return g_player.position;
}
void CGameSystems::updateCollisionWorld() {
    g_game.collisionWorld.update();
}
void CGameSystems::updateParticles(float dt) {
    // Particles advance with dt and with the time scaler's player step.
    g_renderer.updateParticleSystems(dt, g_timeScaler.getPlayerStep());
}
void CGameSystems::updateScriptHost(float dt) {
    g_game.logic.update(dt);
}
void CGameSystems::updateCutscenes(float dt) {
    g_game.cutscenes.update(dt);
}
void CGameSystems::updateEntityManager(float dt) {
    g_entityManager.update(dt);
}
void CGameSystems::setHudVisible(bool visible) {
    g_hud.setVisible(visible);
}
void CGameSystems::renderHud() {
    g_hud.render();
}
void CGameSystems::updateHud(float dt) {
    g_hud.update(dt);
}
void CGameSystems::updateSigns(float dt) {
    g_entityManager.carteles.update(dt);
}
void CGameSystems::beginSprites() {
    g_renderer.sprites.beginRecording();
}
void CGameSystems::endSprites() {
    g_renderer.sprites.endRecording();
}
void CGameSystems::setMenuBlur(bool on) {
    g_renderer.postEffects.blur.enabled = on;
}
void CGameSystems::setMenuBoardsShown(bool shown) {
    g_actorManager.setMenuBoardsShown(shown);
}

void CGameSystems::setPauseMenuMode(int mode) {
    // The mode is written straight into the pause menu's fadeState.
    g_menuPause.fadeState = mode;
}
bool CGameSystems::pauseMenuDone() {
    return g_menuPause.done;
}
bool CGameSystems::pauseMenuExitChosen() {
    // Returns the pause menu's answer flag as it stands; it means something only once
    // pauseMenuDone is true.
    return g_menuPause.answer;
}
void CGameSystems::updatePauseMenu(float dt) {
    g_menuPause.update(dt);
}
void CGameSystems::renderPauseMenu() {
    g_menuPause.render();
}
void CGameSystems::resetPauseMenu() {
    g_menuPause.reset();
}

void CGameSystems::setTutorialMode(int mode) {
    // Written straight into the tutorial's fadeState, as with the pause menu.
    g_tutorial.fadeState = mode;
}
void CGameSystems::updateTutorial(float dt) {
    g_tutorial.update(dt);
}
bool CGameSystems::tutorialDone() {
    return g_tutorial.done;
}
void CGameSystems::resetTutorial() {
    g_tutorial.reset();
}
void CGameSystems::renderTutorial() {
    g_tutorial.render();
}

void CGameSystems::updateCredits(float dt) {
    g_creditos.update(dt);
}
bool CGameSystems::creditsDone() {
    // The credits end the game themselves, through the quit flag.
    return g_creditos.done;
}
void CGameSystems::renderCredits() {
    g_creditos.render();
}

void CGameSystems::renderSpritesOnly() {
    g_renderer.renderSpritesOnly();
}
void CGameSystems::renderFrame() {
    g_renderer.renderFrame();
}
void CGameSystems::renderDebug() {
    CDebugDraw* draw = g_debugDraw.get();
    // The debug shapes are drawn only when the drawer and the device exist and beginScene
    // succeeds. The renderer's debug text below is drawn in every case.
    if (draw != nullptr && g_device != nullptr && g_device->beginScene()) {
        // Everything lands in the drawer in world space and reaches the
        // screen in one draw through the game camera.
        const CCamera& camera = g_cameraManager.getCamera();
        setCurrentDebugDraw(draw);
        // The world matrix is reset to identity before each run of drawing, since the calls before
        // it may leave another matrix set.
        draw->setWorld(matrixIdentity());
        if (g_debugSwitches.logicDebug) {
            g_game.logic.renderDebug();
        }
        if (const CFinal_Boss* boss = g_enemyManager.getBoss()) {
            boss->renderDebugCollision();
        }
        g_game.collisionWorld.renderDebug();
        g_renderer.showDebugViewMode();
        drawFrustum(*draw, g_light);
        drawFrustum(*draw, camera);
        draw->setWorld(matrixIdentity());
        drawWireSphere(*draw, g_player.position, g_player.boundingRadius, 10, 0xFFFF00);
        g_enemyManager.renderDebugTnts();
        g_light.drawDebug(*draw);
        draw->setWorld(matrixIdentity());
        // Everything recorded so far is drawn with the game camera's view-projection.
        draw->flush(camera.getViewProjection());
        // The current drawer is cleared before endScene, so nothing draws through it afterwards.
        setCurrentDebugDraw(nullptr);
        g_device->endScene();
    }
    g_renderer.renderDebug(g_debugText);
}
IGameSystems::RendererDebugInfo CGameSystems::rendererDebugInfo() {
    // Bundles three renderer settings read at the moment of the call.
    return RendererDebugInfo{g_renderer.getGlowStrength(), g_renderer.getSortFunction(),
                             g_renderer.getZPrepass()};
}

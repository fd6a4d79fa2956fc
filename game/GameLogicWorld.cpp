/*
 * Implements the script host's view of the game by forwarding each call to the game's global
 * objects: the game, player, enemy and entity managers, scene, renderer, HUD, input and camera.
 * Most methods are one-line getters or pass-throughs. The only state kept here is checkpointSong_,
 * which saveCheckpointSong writes and restoreCheckpointSong reads. Going back to a checkpoint is
 * split across restorePlayerForCheckpoint, purgeForCheckpoint and restoreCheckpointSong, and the
 * caller chooses the order in which they run.
 */
#include "game/GameLogicWorld.h"

#include "characters/IIAAlien.h"
#include "game/Globals.h"
#include "render/DebugDraw.h"

CCollisionWorld* CGameLogicWorld::collisionWorld() {
    return &g_game.collisionWorld;
}
int CGameLogicWorld::levelNumber() {
    return g_game.nivel.getLevel();
}
bool CGameLogicWorld::isPausedOrTutorial() {
    // Both the paused and the tutorial state count; every other state gives false.
    return g_game.state == kStatePaused || g_game.state == kStateTutorial;
}
bool CGameLogicWorld::isPlayerInRevolverMode() {
    return g_player.isInRevolverMode();
}
void CGameLogicWorld::savePlayerCheckpoint(int checkpoint) {
    g_player.saveCheckpoint(checkpoint);
}
void CGameLogicWorld::restorePlayerForCheckpoint() {
    // The current state is aborted first. Then noPause is cleared, life is set to a full 100, and
    // the bullets and attack slots go back through the player's own checkpoint methods.
    g_player.abortCurrentState();
    g_player.noPause = false;
    g_player.life = 100;
    g_player.restoreCheckpointBullets();
    g_player.resetAttackSlots();
}
int CGameLogicWorld::alienGroupCount() {
    return g_enemyManager.groupCount();
}
bool CGameLogicWorld::isAlienGroupOver(int group) {
    return g_enemyManager.isGroupOver(group);
}
bool CGameLogicWorld::noAliensAlive() {
    return g_enemyManager.noAliensAlive();
}
CEnemyManager* CGameLogicWorld::enemyManager() {
    return &g_enemyManager;
}
void CGameLogicWorld::purgeForCheckpoint() {
    // Clears the projectiles, TNTs, barrel and TNT slots, the entity manager's barrels and the
    // renderer's particle systems, so none of them carry over when play resumes at the checkpoint.
    g_enemyManager.purgeProjectiles();
    g_enemyManager.purgeTnts();
    g_enemyManager.resetBarrelSlots();
    g_enemyManager.resetTntSlots();
    g_entityManager.barriles.clear();
    g_renderer.clearParticleSystems();
}
void CGameLogicWorld::saveCheckpointSong() {
    // Holds the name as a std::string copy, so a later song change does not alter the recorded
    // value.
    checkpointSong_ = g_game.audio.getCurrentSongName();
}
void CGameLogicWorld::restoreCheckpointSong() {
    // The fade runs on every call, even when no song has been recorded and nothing new is played.
    g_game.audio.fadeMusicVolume(0.5f, 1.0f);
    // No checkpoint recorded since start: nothing to go back to.
    if (!checkpointSong_.empty()) {
        g_game.audio.playSong(checkpointSong_, 1.0f, true);
    }
}
void CGameLogicWorld::showCheckpointSign() {
    g_hud.showCheckpoint();
}
void CGameLogicWorld::addDebugLine(const std::string& text, std::uint32_t colour) {
    g_debugText.addLine(text, colour, true);
}
void CGameLogicWorld::drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation,
                                  std::uint32_t colour) {
    ::drawWireBox(centre, size, rotation, colour, 0, false);
}
CCameraManager* CGameLogicWorld::cameraManager() {
    return &g_cameraManager;
}
TLight* CGameLogicWorld::shadowLight() {
    return &g_light;
}
CEffectManager* CGameLogicWorld::effectManager() {
    return &g_entityManager.effects;
}
CActorManager* CGameLogicWorld::actorManager() {
    return &g_actorManager;
}
CCartelManager* CGameLogicWorld::cartelManager() {
    return &g_entityManager.carteles;
}
CGrassManager* CGameLogicWorld::grassManager() {
    return &g_game.grass;
}
XMLAudio* CGameLogicWorld::audio() {
    return &g_game.audio;
}
void CGameLogicWorld::setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    g_renderer.setTint(r, g, b);
}
void CGameLogicWorld::resetTint() {
    g_renderer.resetTint();
}
IEntity* CGameLogicWorld::findAlien(int group, int index) {
    return g_enemyManager.findAlien(group, index);
}
IEntity* CGameLogicWorld::findActor(const std::string& name, int group, int index) {
    // A negative group or index returns null before the cast. Otherwise the cast would turn -1
    // into the largest unsigned value and pass it on as an index.
    if (group < 0 || index < 0) {
        return nullptr;
    }
    return g_actorManager.getActor(name, static_cast<unsigned>(group),
                                   static_cast<unsigned>(index));
}
Vec3 CGameLogicWorld::playerPosition() {
    return g_player.position;
}
bool CGameLogicWorld::isPlayerBossCameraOn() {
    return g_player.bossCameraFar;
}
void CGameLogicWorld::switchPlayerBossCamera(bool forceFar) {
    g_player.switchBossCamera(forceFar);
}
CObjeto_colision* CGameLogicWorld::temporaryCollision() {
    return g_scene.temporaryCollision;
}
void CGameLogicWorld::setTemporaryCollision(CObjeto_colision* box) {
    g_scene.temporaryCollision = box;
}
void CGameLogicWorld::removeTemporaryCollision() {
    g_scene.removeTemporaryCollision();
}

CTren* CGameLogicWorld::train() {
    return &g_scene.train;
}
bool CGameLogicWorld::sceneHasTrain() {
    return g_scene.hasTrain();
}

TEntityPlayer* CGameLogicWorld::playerEntity() {
    return &g_player;
}
void CGameLogicWorld::setInputEnabled(bool on) {
    // Maps the bool onto the input's separate enable and disable calls.
    if (on) {
        g_input.enable();
    } else {
        g_input.disable();
    }
}
void CGameLogicWorld::setHudVisible(bool on) {
    g_hud.setVisible(on);
}
bool CGameLogicWorld::isTutorialOn() {
    return g_game.config.getTutorial();
}
void CGameLogicWorld::openTutorialScreen(const std::string& name) {
    // The name is set before the game enters the tutorial state, so it is in place when the screen
    // opens.
    g_tutorial.setName(name);
    g_game.enterTutorial();
}
CCutscenePlayer* CGameLogicWorld::cutscenePlayer() {
    return &g_game.cutscenes;
}
void CGameLogicWorld::requestLevelChange(int level) {
    // Only hands the level to requestLoad; nothing is loaded in this call.
    g_game.nivel.requestLoad(level);
}
CScene* CGameLogicWorld::scene() {
    return &g_scene;
}

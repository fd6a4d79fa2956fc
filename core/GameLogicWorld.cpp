/*
 * Answers the game logic's questions and carries out its checkpoint steps by reaching into the
 * game's globals: the game state, the player, the enemy manager, the renderer, audio, the HUD and
 * the debug text. Each method forwards to one global or a few. The class itself keeps only the
 * song name taken at the last checkpoint, which restoreCheckpointSong plays again.
 */
#include "core/GameLogicWorld.h"

#include "core/Globals.h"
#include "render/DebugDraw.h"

CCollisionWorld* CGameLogicWorld::collisionWorld() {
    return &g_game.collisionWorld;
}
int CGameLogicWorld::levelNumber() {
    return g_game.nivel.getLevel();
}
bool CGameLogicWorld::isPausedOrTutorial() {
    return g_game.state == kStatePaused || g_game.state == kStateTutorial;
}
bool CGameLogicWorld::isPlayerInRevolverMode() {
    return g_player.isInRevolverMode();
}
void CGameLogicWorld::savePlayerCheckpoint(int checkpoint) {
    g_player.saveCheckpoint(checkpoint);
}
// Sets life back to 100, then restores the bullets saved with the checkpoint and empties the
// player's attack slots.
void CGameLogicWorld::restorePlayerForCheckpoint() {
    // STAND-IN: the player's no-pause lock is the real player's field; the
    // stand-in keeps only the two locks the game state reads.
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
// Empties the live projectiles and TNTs first, then resets the barrel and TNT slots, and last
// clears the renderer's particle systems.
void CGameLogicWorld::purgeForCheckpoint() {
    g_enemyManager.purgeProjectiles();
    g_enemyManager.purgeTnts();
    g_enemyManager.resetBarrelSlots();
    g_enemyManager.resetTntSlots();
    // STAND-IN: no barrel manager yet.
    g_renderer.clearParticleSystems();
}
void CGameLogicWorld::saveCheckpointSong() {
    checkpointSong_ = g_game.audio.getCurrentSongName();
}
void CGameLogicWorld::restoreCheckpointSong() {
    // The music fades on every call, whether or not a recorded song then plays.
    g_game.audio.fadeMusicVolume(0.5f, 1.0f);
    // No checkpoint recorded since start: nothing to go back to.
    if (!checkpointSong_.empty()) {
        g_game.audio.playSong(checkpointSong_, 1.0f, true);
    }
}
void CGameLogicWorld::showCheckpointSign() {
    g_entityManager.hud.showCheckpoint();
}
void CGameLogicWorld::addDebugLine(const std::string& text, std::uint32_t colour) {
    g_debugText.addLine(text, colour, true);
}
void CGameLogicWorld::drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation,
                                  std::uint32_t colour) {
    ::drawWireBox(centre, size, rotation, colour, 0, false);
}

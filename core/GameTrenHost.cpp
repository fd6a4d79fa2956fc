/*
 * Carries out the operations the train asks of the game. Each one is forwarded to the enemy
 * manager, the explosions, the effects, the level script or the loading screen. The TNT alien
 * spawn and lookup return null and the scene mesh calls do nothing, so the train never gets an
 * alien back from them.
 */
#include "core/GameTrenHost.h"

#include "core/Globals.h"
#include "world/Efecto.h"

ITrenAlien* CGameTrenHost::spawnAlienTnt(const std::string&, const std::string&, int, int) {
    return nullptr;
}

ITrenAlien* CGameTrenHost::findAlienTnt(int, int) {
    return nullptr;
}

void CGameTrenHost::destroyAlien(int group, int index) {
    g_enemyManager.destroyAlien(group, index);
}

void CGameTrenHost::killGroup(int group) {
    g_enemyManager.killGroup(group);
}

void CGameTrenHost::purgeProjectiles() {
    g_enemyManager.purgeProjectiles();
}

void CGameTrenHost::purgeTnts() {
    g_enemyManager.purgeTnts();
}

// The damage kind, radius and damage pass through unchanged to the explosion manager.
void CGameTrenHost::spawnExplosion(const Vec3& position, const std::string& name, int damageKind,
                                   int damageRadius, int damage) {
    g_entityManager.explosiones.spawn(position, name, damageKind, damageRadius, damage);
}

void CGameTrenHost::showSceneMesh(const std::string&) {}

void CGameTrenHost::hideSceneMesh(const std::string&) {}

// The new effect is owned by the caller.
std::unique_ptr<TEfecto> CGameTrenHost::createEffect(const std::string& name) {
    return g_entityManager.effects.createEffect(name);
}

void CGameTrenHost::showTaggedEffectNoPath(const std::string& tag) {
    g_entityManager.effects.showTaggedEffectNoPath(tag);
}

void CGameTrenHost::callScriptFunction(const std::string& name) {
    g_game.logic.callFunction(name);
}

void CGameTrenHost::refreshLoadingScreen() {
    g_loadingScreen.refresh();
}

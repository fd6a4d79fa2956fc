/*
 * Implements the train's host interface by passing each call on to one global object. The enemy
 * manager handles aliens, groups and projectiles, the entity manager handles explosions and
 * effects, the scene handles mesh visibility, the game's logic handles script calls and the
 * loading screen handles refreshes. It adds no checks or state of its own.
 */
#include "game/GameTrenHost.h"

#include "characters/AlienTnt.h"
#include "characters/EnemyManager.h"
#include "game/Globals.h"
#include "world/Efecto.h"

ITrenAlien* CGameTrenHost::spawnAlienTnt(const std::string& name, const std::string& second,
                                         int group, int index) {
    return g_enemyManager.spawnAlienTnt(name, second, group, index);
}

ITrenAlien* CGameTrenHost::findAlienTnt(int group, int index) {
    // Null when no alien is found, or when the one at this group and index is not a CAlienTnt,
    // since a pointer dynamic_cast to the wrong type yields null.
    return dynamic_cast<CAlienTnt*>(g_enemyManager.findAlien(group, index));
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

void CGameTrenHost::spawnExplosion(const Vec3& position, const std::string& name, int damageKind,
                                   int damageRadius, int damage) {
    g_entityManager.explosiones.spawn(position, name, damageKind, damageRadius, damage);
}

void CGameTrenHost::showSceneMesh(const std::string& name) {
    g_scene.showMesh(name, true);
}

void CGameTrenHost::hideSceneMesh(const std::string& name) {
    g_scene.hideMesh(name, true);
}

std::unique_ptr<TEfecto> CGameTrenHost::createEffect(const std::string& name) {
    // The new effect's ownership passes to the caller through the unique_ptr.
    return g_entityManager.effects.createEffect(name);
}

void CGameTrenHost::showTaggedEffectNoPath(const std::string& tag) {
    g_entityManager.effects.showTaggedEffectNoPath(tag);
}

void CGameTrenHost::callScriptFunction(const std::string& name) {
    // No try block here, so whatever the script call throws reaches the train's caller.
    g_game.logic.callFunction(name);
}

void CGameTrenHost::refreshLoadingScreen() {
    g_loadingScreen.refresh();
}

/*
 * Builds the revolver's target queries and the player callbacks that connect the player's revolver
 * and abduction code to the game's globals. collectRevolverTargets gathers what can be aimed at
 * now. revolverTargetExists checks later, by address only, whether a marked target is still
 * present. addRevolverServices puts both queries into TPlayerServices, together with camera,
 * time-scaler, HUD gun, sprite, explosion, sign and script callbacks. Both queries walk the aliens
 * through forEachAlien.
 */
#include "game/GamePlayerRevolver.h"

#include "characters/Boss.h"
#include "characters/IIAAlien.h"
#include "characters/Weakness.h"
#include "game/Globals.h"
#include "world/Barril.h"

#include <algorithm>

namespace {

// Every alien of every group that exists, in group and slot order.
template <typename Fn>
void forEachAlien(const CEnemyManager& enemies, Fn&& fn) {
    // Groups are indexed from 0 to groupCount() - 1. A null group and a null slot are both
    // skipped, so fn sees only aliens that exist.
    for (int g = 0; g < enemies.groupCount(); ++g) {
        const TAlienGroup* group = enemies.getGroup(g);
        if (group == nullptr) {
            continue;
        }
        for (const std::unique_ptr<IIAAlien>& alien : group->slots) {
            if (alien != nullptr) {
                fn(alien.get());
            }
        }
    }
}

}  // namespace

std::vector<IObject3D*> collectRevolverTargets(const CEnemyManager& enemies,
                                               const CBarrilManager& barrels) {
    std::vector<IObject3D*> out;
    forEachAlien(enemies, [&out](IIAAlien* alien) {
        // Aliens with life 0 or below still hold their slot, but they are left out of the targets.
        if (alien->life > 0) {
            out.push_back(alien);
        }
    });
    for (const std::unique_ptr<CBarril>& barrel : barrels.getBarrels()) {
        // Only barrels in the kLying state are targets; barrels in any other state are skipped.
        if (barrel->state == CBarril::kLying) {
            out.push_back(barrel.get());
        }
    }
    // The boss's weak points only while it stands still enough to show them.
    const CFinal_Boss* boss = enemies.getBoss();
    if (boss != nullptr && boss->areWeakPointsExposed()) {
        for (const std::unique_ptr<CWeakness>& weakPoint : boss->weakPoints) {
            // Null weak-point entries are skipped, as empty alien slots are.
            if (weakPoint != nullptr) {
                out.push_back(weakPoint.get());
            }
        }
    }
    return out;
}

bool revolverTargetExists(const CEnemyManager& enemies, const CBarrilManager& barrels,
                          const IObject3D* target) {
    bool found = false;
    // Compares pointers and never dereferences target. Dead aliens still count as existing here,
    // unlike in collectRevolverTargets. Once found is true it stays true, but the walk still
    // visits every alien.
    forEachAlien(enemies, [&](IIAAlien* alien) { found = found || alien == target; });
    // A weak point lives as long as its boss, exposed or not: a shot marked
    // on it still lands after the boss has moved on.
    if (const CFinal_Boss* boss = enemies.getBoss()) {
        for (const std::unique_ptr<CWeakness>& weakPoint : boss->weakPoints) {
            found = found || (weakPoint != nullptr && weakPoint.get() == target);
        }
    }
    const auto& list = barrels.getBarrels();
    // Every barrel counts whatever its state. The || skips the barrel scan when an alien or weak
    // point already matched, and any_of stops at the first match.
    return found || std::any_of(list.begin(), list.end(),
                                [target](const std::unique_ptr<CBarril>& barrel) {
                                    return barrel.get() == target;
                                });
}

void addRevolverServices(TPlayerServices& services) {
    // No lambda captures anything. Each reads the globals when it is called, not when it is
    // stored.
    services.cameraMode = [] { return g_cameraManager.getMode(); };
    services.setTimeScalerMode = [](int mode) { g_timeScaler.setMode(mode); };
    services.aimView = [] {
        // Assembled fresh on each call from the follow controller and the camera, so the player
        // gets the view as it is at that moment.
        TAimView view;
        const CCameraController3rdPersonCow& controller = g_cameraManager.getController();
        const CCamera& camera = g_cameraManager.getCamera();
        view.eye = controller.getCurrentEye();
        view.right = camera.getRight();
        view.up = camera.getUp();
        view.yaw = controller.getYaw();
        view.goalYaw = controller.getGoalYaw();
        view.arrived = controller.hasArrived();
        return view;
    };
    services.setCameraGoalYaw = [](float goal) {
        g_cameraManager.getController().setGoalYaw(goal);
    };
    services.sphereVisible = [](const Vec3& centre, float radius) {
        return g_cameraManager.getCamera().getFrustum().isSphereVisible(centre, radius);
    };
    services.collectTargets = [] {
        return collectRevolverTargets(g_enemyManager, g_entityManager.barriles);
    };
    services.targetExists = [](const IObject3D* target) {
        return revolverTargetExists(g_enemyManager, g_entityManager.barriles, target);
    };
    services.loadTexture = [](const std::string& name) { return g_game.textures.getTexture(name); };
    // Each call records this one sprite in its own begin/end pair on the renderer's sprite
    // recorder.
    services.drawWorldSprite = [](const TTexture* texture, const Vec3& where, float angle) {
        CSpriteRenderer& sprites = g_renderer.sprites;
        sprites.beginRecording();
        sprites.addWorldSprite(g_cameraManager.getCamera(), where, texture, angle, true);
        sprites.endRecording();
    };
    services.gunSetBullets = [](int n) { g_hud.gun.setBullets(n); };
    services.gunSetSequence = [](int n) { g_hud.gun.setCurrentSequence(n); };
    services.gunAnimateBullets = [](int n) { g_hud.gun.animateBullets(n); };
    services.gunFire = [] { g_hud.gun.fire(); };
    services.spawnExplosion = [](const std::string& name, const Vec3& where) {
        g_entityManager.explosiones.spawn(where, name, 0, 0, 0);
    };
    services.queueExplosion = [](const std::string& name, const Vec3& where, float delay) {
        g_entityManager.explosiones.queueExplosion(where, name, 0, 0, 0, delay);
    };
    services.swapScriptCameraDistance = [] { g_light.swapGoalExtents(); };
    services.showSignHoldOut = [](const std::string& name, float fadeIn, float fadeOut) {
        g_entityManager.carteles.showCartelInHoldOut(name, fadeIn, fadeOut);
    };
    services.clearSigns = [] { g_entityManager.carteles.clear(); };
    // Runs the named level-script function at once, with no delay or queue.
    services.callScript = [](const std::string& name) { g_game.logic.callFunction(name); };
}

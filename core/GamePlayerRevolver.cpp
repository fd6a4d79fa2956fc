/*
 * Fills the player's service table with lambdas that read and drive the follow camera, the time
 * scaler, targets, textures, sprites, the HUD gun, explosions, signs and the level script through
 * the game's globals. The two helpers walk the enemy manager's groups and the boss's weak points,
 * so collectTargets and targetExists share one traversal. collectTargets keeps live aliens, lying
 * barrels and exposed weak points. targetExists accepts any alien, weak point or barrel that still
 * exists, so a target picked earlier is still recognised after its life runs out or the weak
 * points close.
 */
#include "core/GamePlayerRevolver.h"

#include "characters/Boss.h"
#include "characters/IIAAlien.h"
#include "characters/Weakness.h"
#include "core/Globals.h"
#include "world/Barril.h"

#include <algorithm>

namespace {

// Every alien of every group that exists; with onlyLive, those with life left.
template <typename Fn>
void forEachAlien(Fn&& fn) {
    // Visits every non-null slot of every non-null group in index order, alive or not. Any life
    // check is left to the callback.
    for (int g = 0; g < g_enemyManager.groupCount(); ++g) {
        const TAlienGroup* group = g_enemyManager.getGroup(g);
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

// The boss's weak points: they are aimed at only while the boss stands
// where they can be reached, and they live as long as the boss.
template <typename Fn>
void forEachWeakPoint(bool onlyExposed, Fn&& fn) {
    CFinal_Boss* boss = g_enemyManager.getBoss();
    // With onlyExposed false only the boss's existence matters; a null boss yields no weak points
    // at all.
    if (boss == nullptr || (onlyExposed && !boss->areWeakPointsExposed())) {
        return;
    }
    for (const std::unique_ptr<CWeakness>& weakPoint : boss->weakPoints) {
        if (weakPoint != nullptr) {
            fn(weakPoint.get());
        }
    }
}

}  // namespace

void addRevolverServices(TPlayerServices& services) {
    services.cameraMode = [] { return g_cameraManager.getMode(); };
    services.setTimeScalerMode = [](int mode) { g_timeScaler.setMode(mode); };
    // Copies eye, yaw, goal yaw and arrival from the follow controller, and right and up from the
    // camera, into one value.
    services.aimView = [] {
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
    // The boss's weak points join the list once the boss exists.
    services.collectTargets = [] {
        // The list holds live aliens first, then lying barrels, then exposed weak points.
        std::vector<IObject3D*> out;
        forEachAlien([&out](IIAAlien* alien) {
            if (alien->life > 0) {
                out.push_back(alien);
            }
        });
        for (const std::unique_ptr<CBarril>& barrel : g_entityManager.barriles.getBarrels()) {
            if (barrel->state == CBarril::kLying) {
                out.push_back(barrel.get());
            }
        }
        forEachWeakPoint(true, [&out](CWeakness* weakPoint) { out.push_back(weakPoint); });
        return out;
    };
    services.targetExists = [](const IObject3D* target) {
        bool found = false;
        // Once found is true it stays true, but every alien is still visited, since forEachAlien
        // has no early stop.
        forEachAlien([&](IIAAlien* alien) { found = found || alien == target; });
        // A shot marked on a weak point lands for as long as the boss
        // exists; the boss itself drops a hit that comes too late.
        forEachWeakPoint(false, [&](CWeakness* weakPoint) { found = found || weakPoint == target; });
        const auto& barrels = g_entityManager.barriles.getBarrels();
        // Here a barrel counts in any state, unlike collectTargets, which lists only lying ones.
        return found || std::any_of(barrels.begin(), barrels.end(),
                                    [target](const std::unique_ptr<CBarril>& barrel) {
                                        return barrel.get() == target;
                                    });
    };
    services.loadTexture = [](const std::string& name) { return g_game.textures.getTexture(name); };
    // Each call records, adds and closes its own sprite batch holding a single world sprite.
    services.drawWorldSprite = [](const TTexture* texture, const Vec3& where, float angle) {
        CSpriteRenderer& sprites = g_renderer.sprites;
        sprites.beginRecording();
        sprites.addWorldSprite(g_cameraManager.getCamera(), where, texture, angle, true);
        sprites.endRecording();
    };
    services.gunSetBullets = [](int n) { g_entityManager.hud.gun.setBullets(n); };
    services.gunSetSequence = [](int n) { g_entityManager.hud.gun.setCurrentSequence(n); };
    services.gunAnimateBullets = [](int n) { g_entityManager.hud.gun.animateBullets(n); };
    services.gunFire = [] { g_entityManager.hud.gun.fire(); };
    services.spawnExplosion = [](const std::string& name, const Vec3& where) {
        // The zeros fill the damage kind, radius and damage arguments, the ones the train host
        // passes through.
        g_entityManager.explosiones.spawn(where, name, 0, 0, 0);
    };
    services.queueExplosion = [](const std::string& name, const Vec3& where, float delay) {
        // The same zero damage arguments, with the explosion held back by delay.
        g_entityManager.explosiones.queueExplosion(where, name, 0, 0, 0, delay);
    };
    services.swapScriptCameraDistance = [] { g_light.swapGoalExtents(); };
    services.showSignHoldOut = [](const std::string& name, float fadeIn, float fadeOut) {
        g_entityManager.carteles.showCartelInHoldOut(name, fadeIn, fadeOut);
    };
    services.clearSigns = [] { g_entityManager.carteles.clear(); };
    services.callScript = [](const std::string& name) { g_game.logic.callFunction(name); };
}

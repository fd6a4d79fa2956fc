/*
 * Flies a dynamite stick or a missile on a ballistic arc that takes a fixed time. The constructor
 * solves the launch velocity that reaches the target at flightTime, and each update places the
 * body from the time elapsed. On arrival the body snaps to the target, removes the landing marker,
 * asks for an explosion (or ground smoke if none was made) and hands itself to the manager for
 * deletion. The marker and the effect come from the manager's service hooks and are skipped when a
 * hook is absent.
 */
#include "characters/Tnt.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "world/Efecto.h"

#include <cmath>

TTnt::TTnt(const Vec3& startIn, const Vec3& targetIn, int damageIn, float explosionValueIn,
           bool missileIn, int listIndexIn, CEnemyManager* managerIn)
    : start(startIn),
      target(targetIn),
      damage(damageIn),
      explosionValue(explosionValueIn),
      listIndex(listIndexIn),
      flightTime(missileIn ? kMissileFlightTime
                           : randomFloat(kDynamiteFlightMin, kDynamiteFlightMax)),
      manager(managerIn),
      missile(missileIn) {
    const TEnemyServices* services = manager != nullptr ? &manager->services() : nullptr;
    // The marker is set 0.1 above the target point.
    if (services != nullptr && services->createMarker) {
        marker = services->createMarker(target + Vec3(0.0f, 0.1f, 0.0f));
    }
    if (services != nullptr && services->createEffect) {
        effect = services->createEffect(missile ? kTrailEffect : kFuseEffect);
    }
    const float t = flightTime;
    // The horizontal parts cover the distance in t, and the vertical part adds 0.5·g·t to cancel
    // gravity's drop. For example, with start and target both at y 0 and t 2, vy = (0 +
    // 0.5·9.8·4)/2 = 9.8, and at t 2 the height is 9.8·2 − 19.6 = 0.
    launchSpeed = Vec3((target.x - start.x) / t, (target.y - start.y + 0.5f * kGravity * t * t) / t,
                       (target.z - start.z) / t);
    yaw = yawFromDirection(launchSpeed);
    spinDirection = randomInt(0, 1);
    position = start;
    updateWorldMatrix();
}

TTnt::~TTnt() {
    TTnt::deactivate();
}

void TTnt::activate() {
    if (effect != nullptr) {
        effect->activate();
    }
    TEntity::activate();
}

void TTnt::deactivate() {
    if (effect != nullptr) {
        effect->deactivate();
    }
    TEntity::deactivate();
}

void TTnt::dropMarker() {
    // A landed stick has already removed its marker in update. The marker is reset in every case,
    // so a second call does nothing.
    if (!arrived && marker != kNoMarker && manager != nullptr && manager->services().removeMarker) {
        manager->services().removeMarker(marker);
    }
    marker = kNoMarker;
}

void TTnt::place(float t) {
    position =
        Vec3(start.x + launchSpeed.x * t, start.y + launchSpeed.y * t - 0.5f * kGravity * t * t,
             start.z + launchSpeed.z * t);
    // The horizontal velocity never changes, so the yaw stays the same for the whole flight.
    yaw = yawFromDirection(launchSpeed);
    updateWorldMatrix();
    if (!missile) {
        // The stick tumbles about its own Z axis as it flies.
        world = matrixMultiply(matrixRotationZ(spinDirection == 1 ? -spin : spin), world);
        // Position is read back from the matrix's translation row after the spin is applied.
        position = Vec3(world[3][0], world[3][1], world[3][2]);
    }
    if (effect == nullptr) {
        return;
    }
    if (missile) {
        effect->setPosition(position);
        return;
    }
    // The fuse's burning end turns with the stick about its own Z axis.
    const float angle = spinDirection == 1 ? spin : -spin;
    // At spin 0 the fuse's end sits 0.45 units above the centre. The offset turns only in world X
    // and Y, not with the yaw.
    effect->setPosition(position + Vec3(-std::sin(angle) * 0.45f, std::cos(angle) * 0.45f, 0.0f));
}

void TTnt::update(float dt) {
    elapsed += dt;
    if (!missile) {
        spin += kSpinSpeed * dt;
    }
    place(elapsed);
    // The flight ends strictly after flightTime. Until then, only the effect advances.
    arrived = elapsed > flightTime;
    if (!arrived) {
        if (effect != nullptr) {
            effect->update(dt);
        }
        return;
    }
    // The arc ends on the target at the flight time: a frame that steps past
    // it must not carry the blast on along the arc (at 20 frames a second a
    // missile would burst some units beyond its marker).
    place(flightTime);
    const TEnemyServices* services = manager != nullptr ? &manager->services() : nullptr;
    if (services != nullptr) {
        if (marker != kNoMarker && services->removeMarker) {
            services->removeMarker(marker);
        }
        marker = kNoMarker;
        const Vec3 blast = position + Vec3(0.0f, 1.0f, 0.0f);
        // explosionValue is truncated to int. If the hook is missing or returns false, smoke marks
        // the landing instead.
        const bool exploded = services->spawnExplosion &&
                              services->spawnExplosion(blast, missile ? "impacto_misil" : "tnt", 3,
                                                       static_cast<int>(explosionValue), damage);
        if (!exploded && services->spawnEffect) {
            services->spawnEffect("humo_suelo.xml", blast);
        }
    }
    if (manager != nullptr) {
        // This must be the last use of the object: after this call `this` no longer exists.
        manager->tntEnded(listIndex, this);  // deletes this stick
    }
}

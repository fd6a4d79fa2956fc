/*
 * Turns the melee alien into a gunman by replacing three steps of its fight. The decision measures
 * with manhattanDistance over the whole positions instead of the base's |dx| + |dz|, and it plays
 * the loading sound when it ends in an attack. Both attack kinds run one shot routine that fires a
 * projectile through the enemy manager and then returns to the alarm state.
 */
#include "characters/AlienPistolero.h"

#include "base/MathHelpers.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"

CAlienPistolero::CAlienPistolero(bool patrolsIn, const std::vector<Vec3>& waypointsIn,
                                 CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                                 const std::string& aiType)
    : CAlienMelee(patrolsIn, waypointsIn, managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienPistolero;
}

float CAlienPistolero::fightDistance() const {
    return manhattanDistance(position, playerPosition());
}

void CAlienPistolero::decide() {
    CAlienMelee::decide();
    if (state == kMeleeAttack || state == kMeleeSpecialAttack) {
        sound("cargar_p");
    }
}

void CAlienPistolero::shoot(float impactMoment, float duration, int damage, bool fromMuzzle) {
    stateTimer += scaledDt;
    turnTowardPoint(playerPosition(), 0.2f);
    // Impact and duration are in frames at 30 per second, so an impact moment of 15 fires at 0.5
    // s. Losing sight before then gives the slot back and drops to the alarm without a shot.
    if (stateTimer < impactMoment / 30.0f) {
        if (!canSeePlayer()) {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleeAlarm);
        }
        return;
    }
    // hitDone lets the shot fire once per attack. It is cleared only when the motion ends.
    if (!hitDone) {
        hitDone = true;
        if (!canSeePlayer()) {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleeAlarm);
            return;
        }
        // The normal attack fires from the muzzle, with its heading turned by the muzzle's
        // direction. A special attack fires straight along the yaw, kMuzzleY above the position.
        const float heading =
            fromMuzzle ? yaw + yawFromDirection(Vec3(kMuzzleX, kMuzzleY, kMuzzleZ)) : yaw;
        const Vec3 muzzle = fromMuzzle
                                ? position + directionFromYaw(heading) + Vec3(0.0f, kMuzzleY, 0.0f)
                                : position + Vec3(0.0f, kMuzzleY, 0.0f);
        if (manager != nullptr) {
            manager->createProjectile(muzzle, heading, damage);
        }
        sound("bang_alien");
        releaseSlot();
    }
    if (stateTimer >= duration / 30.0f) {
        hitDone = false;
        stateTimer = 0.0f;
        setAnimState(kMeleeAlarm);
    }
}

void CAlienPistolero::updateAttack() {
    shoot(params.attackImpactMoment, params.attackDuration, static_cast<int>(params.attackDamage),
          true);
}

void CAlienPistolero::updateSpecialAttack() {
    // An attack index outside the special attack list falls back to the normal shot.
    if (attackIndex < 0 || attackIndex >= static_cast<int>(params.specialAttacks.size())) {
        updateAttack();
        return;
    }
    const TSpecialAttack& attack = params.specialAttacks[static_cast<std::size_t>(attackIndex)];
    shoot(attack.impactMoment, attack.totalDuration, static_cast<int>(attack.damage), false);
}

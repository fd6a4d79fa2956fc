/*
 * Shared machinery for alien enemies. Construction draws a per-alien time factor and per-alien AI
 * values from the named type. update scales each frame's step by that factor, then runs the
 * subclass dispatcher, movement, skeleton and collision placement. Both removal paths end in the
 * manager's removeAlien with the alien's group, slot and type id. The header says the alien is
 * deleted there, so nothing may touch members after it.
 */
#include "characters/IIAAlien.h"

#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

float randomAround(float value, float delta) {
    // A zero spread returns the value exactly and skips the draw; e.g. speed 4 with spread 1 draws
    // within 3..5.
    return delta == 0.0f ? value : randomFloat(value - delta, value + delta);
}

float randomAroundUnit(float value) {
    return randomFloat(value - 0.5f, value + 0.5f);
}

IIAAlien::IIAAlien(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                   const std::string& aiType, bool collidesWithSceneryFlag)
    : IPersonaje(false, collidesWithSceneryFlag, 0.0f),
      manager(managerIn),
      slotIndex(slotIndexIn),
      group(groupIn) {
    forwardInertia = 0.91f;
    sideInertia = 0.91f;
    untouchable = false;
    timeFactor = randomFloat(kTimeFactorMin, kTimeFactorMax);
    loadAIParameters(aiType);
    // Runs after loadAIParameters, so the starting life comes from the type's params just loaded.
    IIAAlien::reset();
}

IIAAlien::~IIAAlien() = default;

void IIAAlien::loadAIParameters(const std::string& aiType) {
    aiTypeName = aiType;
    attackIndex = -1;
    const XMLTiposIA* types = manager != nullptr ? manager->services().aiTypes : nullptr;
    const TAITypeParams* type = types != nullptr ? types->find(aiType) : nullptr;
    if (type == nullptr) {
        params = TAITypeParams();
        // The table kept outside any type serves a type the file lacks.
        const TAITypeParams* fallback = types != nullptr ? types->find("") : nullptr;
        setStateTable(fallback != nullptr ? fallback->states : TStateTable());
        return;
    }
    params = *type;
    // Each spread field is redrawn per alien so aliens of one type differ; all other fields stay
    // as copied from the type.
    params.speed = randomAround(type->speed, type->speedSpread);
    params.waypointWait = randomAround(type->waypointWait, type->waypointWaitSpread);
    params.maxDistanceToPlayer = randomAround(type->maxDistanceToPlayer, type->maxDistanceSpread);
    params.weaponReach = randomAround(type->weaponReach, type->weaponReachSpread);
    params.minAttackDistance = randomAround(type->minAttackDistance, type->minAttackDistanceSpread);
    setStateTable(type->states);
}

void IIAAlien::reset() {
    stateTimer = 0.0f;
    state = -1;
    currentAnim = "idle";
    life = static_cast<int>(params.life);
}

bool IIAAlien::dispatchState() {
    if (!inCutscene && state == -1) {
        setAnimState(0);
    }
    return true;
}

void IIAAlien::update(float dt) {
    scaledDt = timeFactor * dt;
    if (!dispatchState()) {
        return;  // deleted by its own removal
    }
    applyMovement(scaledDt);
    updateSkeleton(scaledDt);
    placeCollision();
}

void IIAAlien::placeCollision() {
    placeBody();
    if (hitObject != nullptr) {
        // The hit volume is centred half its height above the feet, so its bottom rests at
        // position.y.
        hitObject->setPosition(position.x, position.y + hitObject->getSizeY() * 0.5f, position.z);
    }
}

void IIAAlien::removeAtOnce() {
    stateTimer = 0.0f;
    // The alien leaves the world and drops its body before the manager frees its slot, because the
    // alien no longer exists once removeAlien returns.
    destroyAttachedCollision();
    IPersonaje::deactivate();
    dropBody();
    if (manager != nullptr) {
        manager->removeAlien(group, slotIndex, typeId);
    }
}

void IIAAlien::removeWhenDead() {
    if (manager != nullptr) {
        manager->removeAlien(group, slotIndex, typeId);
    }
}

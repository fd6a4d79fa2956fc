/*
 * Makes a weak point on one of the boss's calves. Each update it follows the named calf bone.
 * While the boss exposes its weak points, it pulses a glow shader parameter; otherwise it holds
 * that parameter at the shut value. It also orients its model with the bone and carries its hit
 * box along. A hit notifies the boss and spawns an effect at the point.
 */
#include "characters/Weakness.h"

#include "characters/Boss.h"
#include "render/BoundingSphereTable.h"
#include "world/Objeto_colision_LOD.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

CWeakness::CWeakness(CFinal_Boss* boss, int side)
    : owner(boss), boneName(side == 0 ? "Bip02 L Calf" : "Bip02 R Calf") {
    auto box =
        std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody, CObjeto_colision_LOD::kBox);
    box->makeBox(kBoxSize, kBoxSize, kBoxSize);
    // The box starts at the default position; the first update moves it onto the bone.
    box->setPosition(position.x, position.y, position.z);
    box->setOwner(this);
    hitObject = std::move(box);
    initFromCatalogue(kCatalogueName, kCatalogueName);
    renderProxy.addShaderParam(&glowLevel);
    activate();
}

CWeakness::~CWeakness() {
    commonDeactivate();
}

// Unlike a character, the weak point loads no skeleton model and enters no body into a collision
// world.
void CWeakness::initFromCatalogue(const std::string& catalogueName, const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record == nullptr) {
        return;  // no catalogue (tests) or no such record: an invisible weak point
    }
    buildRenderItems(*record);
    CBoundingSphereTable* spheres = worldServices().boundingSpheres;
    boundingRadius = spheres != nullptr && !name.empty() ? spheres->getRadius(name) : 1.0f;
    createTrackers(*record);
}

void CWeakness::update(float dt) {
    if (owner != nullptr) {
        position = owner->bonePosition(boneName);
    }
    if (owner != nullptr && owner->areWeakPointsExposed()) {
        // fmod keeps the phase in [0, 2π). Through the sine, the level swings from kGlowLow at sin
        // −1 to kGlowHigh at sin 1, for example at a phase of π/2.
        glowPhase = std::fmod(glowPhase + dt * kGlowPulseHz * kTwoPi, kTwoPi);
        glowLevel.value =
            kGlowLow + (kGlowHigh - kGlowLow) * 0.5f * (1.0f + std::sin(glowPhase));
    } else {
        glowPhase = 0.0f;
        glowLevel.value = kGlowShut;
    }
    placeOnCalf();
    if (hitObject != nullptr) {
        hitObject->setPosition(position.x, position.y, position.z);
    }
}

void CWeakness::placeOnCalf() {
    // The model is the calf's own part: it turns with the bone, which the
    // skeleton poses in the world (the rig has no bind rotations, so the
    // model's axes are the bone's).
    Quat rotation;
    Vec3 knee;
    const int bone = owner != nullptr ? owner->findBoneId(boneName) : -1;
    // With no boss, no such bone or no absolute pose, the ordinary world matrix from position and
    // yaw is used instead.
    if (bone < 0 || !owner->getBoneAbsolute(bone, rotation, knee)) {
        updateWorldMatrix();
        return;
    }
    world = matrixRotationQuaternion(rotation);
    // The rotation comes from the bone, and the translation is the bone position set in update.
    world[3] = Vec4(position, 1.0f);
}

void CWeakness::setHighlight(bool on) {
    IObject3D::setHighlight(on);
    keepGlowParam();
}

void CWeakness::keepGlowParam() {
    for (const TRenderItem& item : renderProxy.items) {
        // After the base highlight change, the glow parameter is added again only if no render
        // item still carries it. The proxy is refreshed only while the point is active and a
        // renderer exists.
        if (std::find(item.params.begin(), item.params.end(), &glowLevel) != item.params.end()) {
            return;
        }
    }
    renderProxy.addShaderParam(&glowLevel);
    CRenderer* renderer = worldServices().renderer;
    if (active && renderer != nullptr) {
        renderProxy.refresh(*renderer);
    }
}

// The damage and hit point are ignored, and the call always returns 0.
int CWeakness::hit(int, const Vec3*) {
    if (owner != nullptr) {
        owner->onWeakPointHit();
        if (owner->services().spawnEffect) {
            owner->services().spawnEffect("boss_hit.xml", position);
        }
    }
    return 0;
}

#include "characters/Personaje.h"

#include "base/MathHelpers.h"
#include "render/BoundingSphereTable.h"
#include "world/CollisionWorld.h"
#include "world/Inventario.h"
#include "world/Objeto_colision_LOD.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

IPersonaje::IPersonaje(bool isPlayerFlag, bool collidesWithSceneryFlag, float height)
    : ICollisionCharacter(isPlayerFlag, collidesWithSceneryFlag, height) {}

IPersonaje::~IPersonaje() {
    IPersonaje::deactivate();
    dropBody();
}

void IPersonaje::dropBody() {
    if (bodyCollision != nullptr && bodyRegistered_ && collisionWorld_ != nullptr) {
        collisionWorld_->removeCharacter(bodyCollision.get());
    }
    bodyRegistered_ = false;
    bodyCollision.reset();
}

void IPersonaje::update(float dt) {
    applyMovement(dt);
    updateSkeleton(dt);
}

void IPersonaje::activate() {
    commonActivate();
}

void IPersonaje::deactivate() {
    commonDeactivate();
}

void IPersonaje::placeBody() {
    if (bodyCollision != nullptr) {
        bodyCollision->setPosition(position.x, position.y + bodyCollision->getRadius(), position.z);
    }
}

void IPersonaje::initFromCatalogue(const std::string& catalogueName, const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record != nullptr) {
        loadModel(record->animacion);
        currentAnim = "idle";
        if (!modelFailed()) {
            buildRenderItems(*record);
        } else {
            name = record->mesh;
        }
    }

    dropBody();
    bodyCollision = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
    bodyCollision->makeCapsule(kBodyRadius, kBodyLength);
    bodyCollision->setOwner(this);
    placeBody();
    if (!isPlayer) {
        auto box = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
        box->makeBox(1.0f, kBodyLength, 1.0f);
        box->setPosition(position.x, position.y + kBodyLength * 0.5f, position.z);
        box->setOwner(this);
        hitObject = std::move(box);
    }
    if (collisionWorld_ != nullptr) {
        collisionWorld_->addCharacter(bodyCollision.get());
        bodyRegistered_ = true;
    }

    CBoundingSphereTable* spheres = worldServices().boundingSpheres;
    boundingRadius = spheres != nullptr && !name.empty() ? spheres->getRadius(name) : 1.0f;
    if (record != nullptr && !modelFailed()) {
        createTrackers(*record);
    }
}

void IPersonaje::setStateTable(const TStateTable& table) {
    stateNames = table.names;
    stateAnims = table.anims;
}

const std::string& IPersonaje::stateName(int s) const {
    static const std::string kNone;
    const long index = static_cast<long>(s) + 1;
    if (index < 0 || index >= static_cast<long>(stateNames.size())) {
        return kNone;
    }
    return stateNames[static_cast<std::size_t>(index)];
}

void IPersonaje::setAnimState(int n) {
    // A state the table does not cover has no name and so no animation; the
    // number still changes, so a short table cannot stall a state machine.
    const std::string& name = stateName(n);
    if (!name.empty()) {
        auto it = stateAnims.find(name);
        if (it != stateAnims.end() && !it->second.empty()) {
            const std::string anim = it->second;
            applyTransition(currentAnim, anim);
            currentAnim = anim;
        }
    }
    state = n;
}

void IPersonaje::applyMovement(float dt) {
    const float k = forwardInertia;
    const float j = sideInertia;
    speed = (1.0f - k) * forwardRequest + k * speed;
    if (std::fabs(speed) > kMinSpeed) {
        moveForward(speed * dt);
    }
    forwardRequest = 0.0f;

    sideSpeed = (1.0f - j) * sideRequest + j * sideSpeed;
    if (std::fabs(sideSpeed) > kMinSpeed) {
        moveSideways(sideSpeed * dt);
    }
    sideRequest = 0.0f;

    // Only upward: a negative request never lowers the character (the
    // ground snap keeps the feet on the ground). The ground snap puts the
    // feet at groundHeight above the ground under them, so the rise is added
    // to it: taking the new y itself would count the ground's own height
    // again at every snap, and a saucer over the climb would shoot upwards.
    verticalSpeed = (1.0f - j) * verticalRequest + j * verticalSpeed;
    if (verticalSpeed > kMinSpeed) {
        position.y += verticalSpeed * dt;
        updateWorldMatrix();
        groundHeight += verticalSpeed * dt;
    }
    verticalRequest = 0.0f;
}

void IPersonaje::turnTowards(float dt, float goalYaw, float halfTurnTime) {
    targetYaw = goalYaw;
    const float diff = angleDifference(yaw, goalYaw);
    const float limit = isPlayer ? kPlayerTurnLimit : kCharacterTurnLimit;
    float step = sign(diff) * std::min(std::fabs(diff), limit);
    const float cap = dt * kPi / halfTurnTime;
    if (cap < std::fabs(step)) {
        step = sign(diff) * cap;
    }
    yaw += step;
    if (yaw > kPi) {
        yaw -= 2.0f * kPi;
    } else if (yaw < -kPi) {
        yaw += 2.0f * kPi;
    }
    updateWorldMatrix();
}

/*
 * Moves a shot straight along its yaw each update and keeps its hit sphere on it, then tests that
 * sphere against the player's body. When its life runs out or it touches the player, it
 * deactivates and hands itself to its manager, which deletes it.
 */
#include "characters/Proyectil.h"

#include "characters/AlienMelee.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "platform/Collision.h"
#include "world/Objeto_colision_LOD.h"

TProyectil::TProyectil(const Vec3& origin, float yawIn, int damageIn, int listIndexIn,
                       CEnemyManager* managerIn)
    : damage(damageIn), listIndex(listIndexIn), manager(managerIn) {
    position = origin;
    yaw = yawIn;
    updateWorldMatrix();
    sphere = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    sphere->makeSphere(kRadius);
    sphere->setPosition(position.x, position.y, position.z);
    sphere->setOwner(this);
}

TProyectil::~TProyectil() {
    TProyectil::deactivate();
}

void TProyectil::update(float dt) {
    frameTime = dt;
    // timeToLive counts down from kLifeTime, so at dt 0.05 the shot ends on its 60th update if it
    // hits nothing.
    timeToLive -= dt;
    if (timeToLive <= 0.0f) {
        finished = true;
    } else {
        moveForward(dt * kSpeed);
        // The sphere is moved before the contact test so the test uses this frame's place, not the
        // last one.
        sphere->setPosition(position.x, position.y, position.z);
        TEntityPlayer* player = manager != nullptr ? manager->services().player : nullptr;
        // The body the player's update keeps under its feet; its larger
        // hit volumes are only placed when the player's attacks need them.
        CObjeto_colision* target = player != nullptr ? player->getBodyObject() : nullptr;
        Vec3 point(0.0f);
        // A missing link (no manager, player, body or shape) skips the test, so such a shot can
        // only time out.
        if (target != nullptr && target->getObject() != nullptr && sphere->getObject() != nullptr &&
            DT_GetCommonPoint(target->getObject(), sphere->getObject(), point)) {
            finished = true;
            strikePlayer(*player, *this, damage);
        }
    }
    if (finished) {
        deactivate();
        if (manager != nullptr) {
            // This must be the last use of the object: after this call `this` no longer exists.
            manager->projectileEnded(listIndex, this);  // deletes this shot
        }
    }
}

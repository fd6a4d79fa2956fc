/*
 * Gives an explosive barrel its collision volumes and its per-frame behaviour. The constructor
 * builds two sensor spheres and a 1 x 1 x 1 box, and placeVolumes keeps all three centred on the
 * barrel. While the barrel lies, update advances its rigid path and puffs smoke. It then tests the
 * player's body against the large sphere and the characters against the small one, and picks the
 * kind of explosion. explode turns the barrel off at most once and starts its linger timer. Later
 * updates count that timer down to kDone, the state the manager looks for.
 */
#include "world/Barril.h"

#include "platform/Collision.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/ExplosionManager.h"
#include "world/Objeto_colision_LOD.h"

CBarril::CBarril(const TBarrilServices* services) : services_(services) {
    // The 0.75 sphere is tested against the player's body and the 0.25 sphere against every
    // character, so the player sets the barrel off from further away.
    largeSensor = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    largeSensor->makeSphere(0.75f);
    smallSensor = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    smallSensor->makeSphere(0.25f);
    auto box = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
    box->makeBox(1.0f, 1.0f, 1.0f);
    // The box gives the barrel as its owner, so whatever finds the box can reach the barrel.
    box->setOwner(this);
    hitObject = std::move(box);
    aimHeight = 0.0f;
    // Without this the volumes would sit where their objects put them until the first update moves
    // them.
    placeVolumes();
}

CBarril::~CBarril() {
    largeSensor.reset();
    smallSensor.reset();
}

void CBarril::placeVolumes() {
    for (CObjeto_colision* volume :
         {static_cast<CObjeto_colision*>(largeSensor.get()),
          static_cast<CObjeto_colision*>(smallSensor.get()), hitObject.get()}) {
        volume->setPosition(position.x, position.y, position.z);
    }
}

int CBarril::hit(int, const Vec3*) {
    touchedByPlayer = true;
    explode(2);
    return 0;
}

void CBarril::explode(int kind) {
    if (state == kExploding || state == kDone) {
        return;
    }
    // The state changes before anything else, so an explode call that comes back through the
    // spawned explosion stops at the guard above.
    state = kExploding;
    deactivate();
    explosionTimer = kLingerTime;
    if (services_ != nullptr && services_->explosions != nullptr) {
        services_->explosions->spawn(position, kExplosion, kind, kExplosionRadius,
                                     kExplosionDamage);
    }
}

void CBarril::update(float dt) {
    if (state == kLying) {
        IModelRigidAnim::update(dt);
        placeVolumes();
        // smokeTimer starts at -1/12, so the first puff comes after 1/12 + 1/6 = 0.25 s of lying;
        // after each reset to 0 the next puff comes after just over 1/6 s.
        smokeTimer += dt;
        if (smokeTimer > kSmokeInterval) {
            smokeTimer = 0.0f;
            if (services_ != nullptr && services_->effects != nullptr) {
                services_->effects->spawnEffect(kSmoke, position);
            }
        }
        // Both flags describe this frame only, and they stay false when there are no services.
        touchedByPlayer = false;
        touchedByCharacter = false;
        bool playerStrikes = false;
        if (services_ != nullptr) {
            CObjeto_colision* body = services_->playerBody ? services_->playerBody() : nullptr;
            Vec3 point;
            touchedByPlayer = body != nullptr && body->getObject() != nullptr &&
                              DT_GetCommonPoint(body->getObject(), largeSensor->getObject(), point);
            touchedByCharacter = services_->collision != nullptr &&
                                 services_->collision->touchesAnyCharacter(smallSensor.get());
            // A touch alone does nothing; the player must be in the damage moment of an attack.
            playerStrikes = touchedByPlayer && services_->playerDealingDamage &&
                            services_->playerDealingDamage();
        }
        // The player's strike (kind 2) wins over a character's touch (kind 3), which wins over the
        // end of the path (kind 0).
        if (playerStrikes) {
            explode(2);
        } else if (touchedByCharacter) {
            explode(3);
        } else {
            animationEnded = playState() == CRigidAnimPlayer::kStopped;
            if (animationEnded) {
                explode(0);
            }
        }
    } else if (state == kExploding) {
        hittable = false;
        explosionTimer -= dt;
        // With dt = 0.1 the timer goes 0.15, 0.05, -0.05, so the barrel is done on the third
        // update after it exploded.
        if (explosionTimer <= 0.0f) {
            state = kDone;
        }
    }
}

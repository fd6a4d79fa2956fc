#pragma once

// An explosive barrel thrown by the barrel alien: it rolls along its rigid
// path once (world poses), puffs ground smoke while it lies, and explodes
// when the player strikes it, when any character touches it, when it is
// hit, or when its path ends. An exploded barrel lingers a quarter second
// out of sight, then its manager deletes it.

#include "world/ModelRigidAnimStatic.h"

#include <functional>
#include <memory>

class CCollisionWorld;
class CEffectManager;
class CExplosionManager;
class CObjeto_colision;
class CObjeto_colision_LOD;

// What barrels reach; a service left null is skipped.
struct TBarrilServices {
    CExplosionManager* explosions = nullptr;
    CEffectManager* effects = nullptr;
    CCollisionWorld* collision = nullptr;
    // The player's body (null while there is none) and whether the damage
    // moment of its current attack has begun.
    std::function<CObjeto_colision*()> playerBody;
    std::function<bool()> playerDealingDamage;
    // Told about each barrel just before its manager deletes it, so that
    // nothing (the revolver's aim) keeps it past that point.
    std::function<void(IEntity*)> forgetEntity;
};

class CBarril : public TModelRigidAnimStatic {
public:
    enum : int { kLying = 0, kExploding = 1, kDone = 2 };
    static constexpr const char* kExplosion = "barril";
    static constexpr const char* kSmoke = "humo_suelo.xml";
    static constexpr int kExplosionRadius = 2;
    static constexpr int kExplosionDamage = 5;
    static constexpr float kLingerTime = 0.25f;
    static constexpr float kSmokeInterval = 1.0f / 6.0f;

    // services must outlive the barrel.
    explicit CBarril(const TBarrilServices* services);
    ~CBarril() override;

    void update(float dt) override;
    // Sets the barrel off as the player's strike does, whatever the damage.
    int hit(int damage, const Vec3* source) override;
    // Once: a barrel that is exploding or done ignores it. The barrel is out
    // of play before its explosion starts, so an explosion it sets off that
    // reaches it back finds it gone off already.
    void explode(int kind);

    bool animationEnded = false;
    bool touchedByCharacter = false;
    bool touchedByPlayer = false;
    float explosionTimer = kLingerTime;
    int state = kDone;
    std::unique_ptr<CObjeto_colision_LOD> largeSensor;
    std::unique_ptr<CObjeto_colision_LOD> smallSensor;
    float smokeTimer = -1.0f / 12.0f;

private:
    void placeVolumes();

    const TBarrilServices* services_;
};

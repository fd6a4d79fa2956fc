#pragma once

// A straight, fast shot of the gun-carrying aliens. It flies 10 units a
// second along its yaw for at most 3 seconds and ends on touching the
// player, whom it strikes by the attackers' guard rule. It does not test
// walls, ground or aliens. It ends itself through its manager, which
// deletes it.

#include "world/Entity.h"

#include <memory>

class CEnemyManager;
class CObjeto_colision_LOD;

class TProyectil : public TEntity {
public:
    static constexpr float kSpeed = 10.0f;
    static constexpr float kLifeTime = 3.0f;
    static constexpr float kRadius = 0.125f;

    TProyectil(const Vec3& origin, float yawIn, int damageIn, int listIndexIn,
               CEnemyManager* managerIn);
    ~TProyectil() override;

    // The shot may be deleted before this returns (when it ended).
    void update(float dt) override;

    float frameTime = 0.0f;
    float timeToLive = kLifeTime;
    int damage;
    int listIndex;
    bool finished = false;
    std::unique_ptr<CObjeto_colision_LOD> sphere;
    CEnemyManager* manager;
};

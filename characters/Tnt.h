#pragma once

// A body thrown on a ballistic arc to a point on the ground, where it
// explodes: the dynamite stick the aliens throw (it spins and its fuse
// burns) or the boss's missile (it trails smoke and always lands after
// 1.5 s). It never tests the player itself: its damage reaches him only
// through the explosion. It ends itself through its manager, which deletes
// it.

#include "world/Entity.h"

#include <memory>

class CEnemyManager;
class TEfecto;

class TTnt : public TEntity {
public:
    static constexpr float kGravity = 9.8f;
    static constexpr float kMissileFlightTime = 1.5f;
    static constexpr float kDynamiteFlightMin = 2.0f;
    static constexpr float kDynamiteFlightMax = 3.0f;
    static constexpr float kSpinSpeed = 5.0f;
    static constexpr int kNoMarker = -1;
    // The effects a thrown stick and a missile carry in flight.
    static constexpr const char* kFuseEffect = "mecha.xml";
    static constexpr const char* kTrailEffect = "estela_misil.xml";

    TTnt(const Vec3& start, const Vec3& target, int damage, float explosionValue, bool missile,
         int listIndex, CEnemyManager* manager);
    ~TTnt() override;

    // The stick may be deleted before this returns (when it landed).
    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    // Before a purge: the landing marker goes unless the stick has landed.
    void dropMarker();

    Vec3 start;
    Vec3 target;
    Vec3 launchSpeed{0.0f};
    int damage;
    float explosionValue;
    int listIndex;
    float flightTime;
    float elapsed = 0.0f;
    float spin = 0.0f;
    int spinDirection = 0;
    CEnemyManager* manager;
    // The fuse or the trail; may be null (no effect service).
    std::unique_ptr<TEfecto> effect;
    bool arrived = false;
    bool missile;
    int marker = kNoMarker;

private:
    void place(float t);
};

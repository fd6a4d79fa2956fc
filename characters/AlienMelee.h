#pragma once

// The alien foot soldier and the base of the melee family. It idles or
// patrols, notices the player by sight or hearing, alerts its group, chases
// him (around scenery along the level's pathfinding points), circles him,
// attacks while it holds one of the player's attack slots, reacts to hits
// by the side they come from, may flee or burst when nearly dead, and dies
// in a burst of slime. Wave aliens of spawn points walk an entry path first.
//
// All distances are |dx| + |dz|; every timer runs in the alien's scaled time.

#include "characters/IIAAlien.h"

#include <vector>

class TEntityPlayer;

enum AlienMeleeState {
    kMeleeIdle = 0,
    kMeleePatrol = 1,
    kMeleeWaitWaypoint = 2,
    kMeleeRaiseAlarm = 3,
    kMeleeAlarm = 4,
    kMeleeChase = 5,
    kMeleeDecide = 6,
    kMeleeSideRight = 7,
    kMeleeSideLeft = 8,
    kMeleeStepIn = 9,
    kMeleeStepBack = 10,
    kMeleeFlee = 11,
    kMeleeSelfDestruct = 12,
    kMeleePause = 13,
    kMeleeAttack = 14,
    kMeleeSpecialAttack = 15,
    kMeleeHitSide = 16,
    kMeleeHitOtherSide = 17,
    kMeleeHitFront = 18,
    kMeleeDying = 19,
    kMeleeRemoved = 20,
    kMeleeEntryNext = 21,
    kMeleeEntryWalk = 22,
    kMeleeLongPause = 23,
    kMeleeKnockedUp = 24,
    kMeleeInTheAir = 25,
    kMeleeFalling = 26,
    kMeleeLanding = 27,
    kMeleeGettingUp = 28,
    kMeleeStateCount = 29,
};

// Strikes the player by the attackers' rule: a guard from the front with
// guard points left takes the blow on the guard, anything else hurts.
void strikePlayer(TEntityPlayer& player, const IEntity& attacker, int damage);

class CAlienMelee : public IIAAlien {
public:
    static constexpr float kStepSpeed = 0.795f;
    static constexpr float kSideStepTime = 17.0f / 30.0f;
    static constexpr float kStepTime = 20.0f / 30.0f;
    static constexpr float kPauseTime = 1.5f;
    static constexpr float kLongPauseTime = 59.0f / 30.0f;
    static constexpr float kFleeTime = 2.5f;
    static constexpr float kBurstDelay = 1.5f;
    static constexpr float kBurstRadius = 2.5f;
    static constexpr int kBurstDamage = 10;
    static constexpr float kHitReactionTime = 0.5f;
    static constexpr float kDyingTime = 0.25f;
    static constexpr float kPathPointReached = 2.5f;

    CAlienMelee(bool patrols, const std::vector<Vec3>& waypoints, CEnemyManager* manager, int group,
                int slotIndex, const std::string& aiType);
    CAlienMelee(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);
    // Gives back a held attack slot.
    ~CAlienMelee() override;

    int hit(int damage, const Vec3* source) override;
    // The knock-up: reaction state 24 whatever the life left.
    int receiveDamage(int damage) override;

    void setAlerted() { alerted = true; }
    void calm() { alerted = false; }
    // The dying wait is skipped: straight to the burst.
    void startDeath();
    // Reset, then the entry path.
    void startWaveEntry();

    bool canHearPlayer() const;
    bool canSeePlayer() const;
    void turnTowardPoint(const Vec3& p, float halfTurnTime);
    void turnAwayFromPoint(const Vec3& p);
    void moveToward(const Vec3& target, bool usePath);
    // Guard rule, then the slot goes back and the alien pauses.
    void hitPlayer(int damage);

    float alertTimer = 0.0f;
    float alertDelay = 0.0f;
    int attackSlot = -1;
    int waypointIndex = 0;
    int pathIndex = -1;
    bool followingPath = false;
    bool patrols = false;
    std::vector<Vec3> waypoints;
    Vec3 lastKnownPlayer{0.0f};
    bool hitDone = false;
    bool alerted = false;

protected:
    bool dispatchState() override;
    // The fight decision; the gunman measures in 3D and loads his gun.
    virtual void decide();
    // The distance the decision measures: |dx| + |dz|.
    virtual float fightDistance() const;
    // Where the decision sends an alien low on life that does not flee.
    virtual int lowLifeEscape() const { return kMeleeSelfDestruct; }
    // The decision took one of the player's attack slots: the blow starts.
    virtual void beginAttack() { startAttack(); }
    virtual void updateAttack();
    virtual void updateSpecialAttack();

    TEntityPlayer* player() const;
    Vec3 playerPosition() const;
    void releaseSlot();
    void sound(const std::string& name) const;
    void effect(const std::string& name) const;
    // Chooses a special attack or the normal one after taking a slot.
    void startAttack();
    // The end of the dying wait: out of the world, "splat", removal state.
    void leaveWorld();
    void sceneryCollisionOn();
    // The alert countdown of the waiting states: false when not alerted;
    // else the alert timer runs and, once it reaches the delay, state 4.
    bool reactToAlert();
    // The start of every hit: the slot of a blow in progress goes back, the
    // life drops, the sounds and the slime.
    void hitCommonStart(int damage);

private:
    void takeHit(int damage, bool showEffect, const Vec3* source);
    void hitCommonEnd();
    int stepAlongPath(const Vec3& target, int i) const;
    void selfDestruct();
};

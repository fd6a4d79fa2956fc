#pragma once

// The final boss's tuning from "parametrosBoss.xml": its places, timings,
// speeds, damage, life, attack timers, state table and death explosions.
// Every field starts from the default its attribute takes, so a file that
// lacks an element still gives a usable boss. Yaws are written in degrees
// and kept in radians; the explosion moments are written in frames and kept
// in seconds; every other timing is kept as written (the boss gives them
// their units).

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

#include <string>
#include <vector>

struct TBossExplosionEffect {
    std::string effect;
    float time = 0.0f;  // seconds after the death starts
};

struct TBossTuning {
    float attackX = 45.0f, attackY = -5.25f, attackZ = 0.0f;
    float attackYaw = 3.1415927f;
    float centreX = 80.0f, centreY = -5.25f, centreZ = 0.0f;
    float centreYaw = 3.1415927f;
    float introDuration = 90.0f;
    float introShowOff = 50.0f;
    float idleLong = 90.0f;
    float idleShort = 30.0f;
    float rotateDuration = 20.0f;
    float rotateStartFrame = 5.0f;
    float rotateEndFrame = 15.0f;
    float walkForwardDuration = 30.0f;
    float walkBackwardDuration = 30.0f;
    float tauntDuration = 160.0f;
    float jumpAttackDuration = 36.0f;
    float jumpAttackJumpStart = 6.0f;
    float jumpAttackSlideStart = 24.0f;
    float missileDuration = 90.0f;
    float missileMoments[5] = {65.0f, 85.0f, 105.0f, 125.0f, 1555.0f};
    float laserDuration = 80.0f;
    float laserShotStart = 26.0f;
    float laserShotEnd = 58.0f;
    float jumpBackDuration = 28.0f;
    float jumpBackJumpStart = 9.0f;
    float jumpBackJumpEnd = 21.0f;
    float punchJumpDuration = 31.0f;
    float punchJumpStart = 6.0f;
    float punchJumpEnd = 20.0f;
    float punchHitFrame = 22.0f;
    float punchJammedDuration = 60.0f;
    float punchReturnDuration = 48.0f;
    float punchReturnStart = 30.0f;
    float punchReturnEnd = 30.0f;
    float fallDuration = 30.0f;
    float fallStart = 6.0f;
    float fallEnd = 24.0f;
    float fallX = -4.512f, fallY = 48.87f, fallZ = 266.803f;
    float fallYaw = 3.1415927f;
    float fallIdle = 90.0f;
    float fallHitDuration = 20.0f;
    float fallReturnDuration = 30.0f;
    float fallReturnStart = 6.0f;  // kept, not used by the boss
    float fallReturnEnd = 24.0f;   // kept, not used by the boss
    float explosionDuration = 30.0f;
    float walkSpeedForward = 7.757f;
    float walkSpeedBackward = 7.757f;
    float rotateWalkStep = 25.0f;
    float rotateTurnStep = 50.0f;
    float maxLife = 500.0f;
    float missileDamage = 30.0f;
    float laserDamage = 30.0f;
    float punchDamage = 30.0f;
    float timeBeforeWarning = 45.0f;
    float attackTimerMax[3] = {30.0f, 20.0f, 10.0f};
    float attackTimerMin[3] = {20.0f, 10.0f, 5.0f};
    float walkLimitAway = 15.0f;
    float walkLimitCloser = 10.7f;
    float visionAngle = 15.0f;  // kept, not used by the boss
    TStateTable states;
    std::vector<TBossExplosionEffect> explosionEffects;  // earliest first
};

class XMLBoss : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "parametrosBoss.xml";

    const TBossTuning& getTuning() const { return tuning_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    TBossTuning tuning_;
};

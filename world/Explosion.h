#pragma once

// One live explosion: it hurts the characters in its damage sphere once, at
// its start, then for its life plays the show of its definition: bursts of
// an effect with a sound at random points around it, a camera shake with
// each burst, pad rumble, and god rays and a radial blur centred on it.

#include "base/Math.h"

#include <functional>
#include <string>

class CCameraManager;
class CCollisionWorld;
class CEffectManager;
class CInput;
class CPostEfectoChain;
class ICamera;

// One named definition of explosiones.xml. The defaults are those of a
// definition the file does not give.
struct TExplosionData {
    struct PostSet {
        float density = 0.0f;
        float weight = 0.0f;
        float decay = 0.0f;
        float exposure = 0.0f;
    };

    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    std::string name;
    bool cameraImpact = false;
    bool hasEffect = false;
    std::string effectName;
    int effectCountMin = 1;
    int effectCountMax = 1;
    int relevancia = 1;
    float originRadius = 0.0f;
    float effectTime = 0.0f;
    std::string sound;
    bool hasVibration = false;
    float vibrationTime = 0.0f;
    float vibrationValue = 0.0f;
    float vibrationFadeIn = 0.0f;
    float vibrationFadeOut = 1.0f;
    bool hasGodRays = false;
    PostSet godRaysInitial;
    PostSet godRaysFinal;
    bool hasRadialBlur = false;
    float radialInitial = 0.0f;
    float radialFinal = 0.0f;
    float postTimeSpan = 0.0f;
    float postFadeIn = 0.0f;
    float postFadeOut = 1.0f;
};

// Who receives a damage kind's hits.
enum ExplosionDamageKind {
    kDamageNone = 0,
    kDamagePlayer = 1,
    kDamageOthers = 2,
    kDamageAll = 3,
};

// What an explosion reaches. A service left null (or unset) is skipped, so
// a test gives only what it watches.
struct TExplosionServices {
    CCollisionWorld* collision = nullptr;
    CEffectManager* effects = nullptr;
    CCameraManager* camera = nullptr;
    CInput* input = nullptr;
    CPostEfectoChain* postEffects = nullptr;
    // The camera the post effects' centre is projected with.
    const ICamera* view = nullptr;
    std::function<void(const std::string& sound)> playSound;
    // Things that are not characters but go off when an explosion that
    // hurts other characters reaches them (explosive barrels): called with
    // the centre, the damage radius and the damage.
    std::function<void(const Vec3& centre, float radius, int damage)> hitExplosives;
};

class TExplosion {
public:
    // Sets everything up from the definition, emits the first burst, runs
    // the post effects for a step of 0, then hurts the characters the kind
    // selects. True when the damage sphere touched any character body,
    // whatever the kind.
    bool start(const TExplosionServices& services, const Vec3& where,
               const TExplosionData& definition, int damageKind, int radius, int damageAmount);
    // A record a character keeps and steps itself: the show of the
    // definition (bursts, shake, rumble, post effects) and no damage.
    void start(const TExplosionServices& services, const Vec3& where,
               const TExplosionData& definition) {
        start(services, where, definition, kDamageNone, 0, 0);
    }
    void update(const TExplosionServices& services, float dt);

    // One value of the post curve at t (0..1) with fade fractions a and b.
    static float postCurve(float initial, float final, float t, float a, float b);
    // Rumble strength at r = time / vibration time.
    static float vibrationCurve(float value, float r, float fadeIn, float fadeOut);

    Vec3 position{0.0f};
    bool finished = false;
    bool drivesPostEffects = true;
    bool cameraImpact = false;
    float life = 0.0f;
    float time = 0.0f;
    int damageKind = kDamageNone;
    int damageRadius = 0;
    int damage = 0;
    bool hasEffect = false;
    std::string effectName;
    std::string sound;
    int effectCount = 1;
    float originRadius = 0.0f;
    float effectTime = 0.0f;
    float burstInterval = 0.0f;
    float burstTimer = 0.0f;
    float postTime = 0.0f;
    bool vibrating = false;
    float vibrationTime = 0.0f;
    float vibrationValue = 0.0f;
    float vibrationFadeIn = 0.0f;
    float vibrationFadeOut = 1.0f;
    bool godRaysOn = false;
    TExplosionData::PostSet godRaysCurrent;
    TExplosionData::PostSet godRaysInitial;
    TExplosionData::PostSet godRaysFinal;
    bool radialOn = false;
    float radialCurrent = 0.0f;
    float radialInitial = 0.0f;
    float radialFinal = 0.0f;
    float postTimeSpan = 0.0f;
    float postFadeIn = 0.0f;
    float postFadeOut = 1.0f;
    int relevancia = 1;

private:
    bool applyDamage(const TExplosionServices& services);
    void emitBurst(const TExplosionServices& services);
    void updatePostEffects(const TExplosionServices& services, float dt);
    void updateVibration(const TExplosionServices& services);
    void updateBursts(const TExplosionServices& services, float dt);
};

/*
 * Runs one explosion. start copies a definition into the instance, draws the life and the burst
 * count, fires the first burst, writes the post-effect values for time zero and applies the
 * damage. update advances time and, depending on flags, drives the post-effect curves, the
 * controller rumble and the repeated bursts, then marks the explosion finished once its life is
 * reached. Everything outside the instance is reached through the TExplosionServices passed to
 * each call, and every pointer or function in it is checked before use.
 */
#include "world/Explosion.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "platform/Input.h"
#include "render/CameraManager.h"
#include "render/PostEfectoChain.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/ICollisionCharacter.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A ramp from initial to final over [0, a), a hold at final up to b, then a return toward initial
// by t = 1. With initial 0, final 1, a 0.2 and b 0.6: t 0.1 gives 0.5, t 0.4 gives 1, t 0.8 gives
// s 0.5 and so 0.5, and t 1 gives 0.
float TExplosion::postCurve(float initial, float final, float t, float a, float b) {
    if (t < a) {
        return initial + (final - initial) * t / a;
    }
    if (t <= b) {
        return final;
    }
    const float s = (t - b) / (1.0f - b);
    return initial * s + final * (1.0f - s);
}

// Rises to value over [0, fadeIn), holds until fadeOut, then falls toward 0 at r = 1. With value
// 0.8, fadeIn 0.25 and fadeOut 0.5: r 0.125 gives 0.4, and r 0.75 gives 0.8 - 0.8 * 0.25 / 0.5 =
// 0.4.
float TExplosion::vibrationCurve(float value, float r, float fadeIn, float fadeOut) {
    if (r < fadeIn) {
        return value * r / fadeIn;
    }
    if (r <= fadeOut) {
        return value;
    }
    // Past a fade-out at the very end there is nothing left to fade.
    if (!(fadeOut < 1.0f)) {
        return 0.0f;
    }
    return value - value * (r - fadeOut) / (1.0f - fadeOut);
}

bool TExplosion::start(const TExplosionServices& services, const Vec3& where,
                       const TExplosionData& definition, int kind, int radius, int damageAmount) {
    position = where;
    damageKind = kind;
    damageRadius = radius;
    damage = damageAmount;
    relevancia = definition.relevancia;
    postTime = 0.0f;
    life = randomFloat(definition.lifeMin, definition.lifeMax);

    godRaysOn = definition.hasGodRays;
    godRaysCurrent = godRaysInitial = definition.godRaysInitial;
    godRaysFinal = definition.godRaysFinal;
    radialOn = definition.hasRadialBlur;
    radialCurrent = radialInitial = definition.radialInitial;
    radialFinal = definition.radialFinal;
    postTimeSpan = definition.postTimeSpan;
    postFadeIn = definition.postFadeIn;
    postFadeOut = definition.postFadeOut;

    cameraImpact = definition.cameraImpact;
    vibrating = definition.hasVibration;
    vibrationTime = definition.vibrationTime;
    vibrationValue = definition.vibrationValue;
    vibrationFadeIn = definition.vibrationFadeIn;
    vibrationFadeOut = definition.vibrationFadeOut;
    hasEffect = definition.hasEffect;
    effectName = definition.effectName;
    sound = definition.sound;

    effectCount = randomInt(definition.effectCountMin, definition.effectCountMax);
    originRadius = definition.originRadius;
    effectTime = definition.effectTime;
    // The bursts are spread evenly over effectTime. A time of 1.0 s and a count of 4 give a 0.25 s
    // interval.
    burstInterval = effectTime / static_cast<float>(effectCount);

    // The order is first burst, post-effect values at time zero, then damage. The result tells
    // whether any character body lay in the sphere, whether or not it was hit.
    emitBurst(services);
    updatePostEffects(services, 0.0f);
    return applyDamage(services);
}

void TExplosion::update(const TExplosionServices& services, float dt) {
    time += dt;
    if (drivesPostEffects) {
        updatePostEffects(services, dt);
    }
    if (vibrating) {
        updateVibration(services);
    }
    updateBursts(services, dt);
    // The explosion is finished once time reaches life. Bursts, post effects and rumble have
    // already run for this step.
    finished = life <= time;
}

bool TExplosion::applyDamage(const TExplosionServices& services) {
    bool touched = false;
    if (services.collision != nullptr) {
        // The radius is an int in the definition and is widened to a float for the query.
        const std::vector<CObjeto_colision*> bodies = services.collision->queryCharactersInSphere(
            position.x, position.y, position.z, static_cast<float>(damageRadius));
        touched = !bodies.empty();
        // The hit reads the point, never the explosion itself, which may move
        // in its manager's list while the hit starts further explosions.
        const Vec3 source = position;
        for (CObjeto_colision* body : bodies) {
            // A hit may take characters out at once (a death that deletes its
            // owner, which takes its body out of the world first): only bodies
            // the world still holds are touched.
            const std::vector<CObjeto_colision*>& live = services.collision->getCharacters();
            if (std::find(live.begin(), live.end(), body) == live.end()) {
                continue;
            }
            // Only LOD bodies that have an owner can be hit. Any other body in the sphere still
            // counts toward the returned result.
            auto* general = dynamic_cast<CObjeto_colision_LOD*>(body);
            IEntity3D* owner = general != nullptr ? general->getOwner() : nullptr;
            if (owner == nullptr) {
                continue;
            }
            const auto* character = dynamic_cast<const ICollisionCharacter*>(owner);
            const bool isPlayer = character != nullptr && character->isPlayer;
            // kDamagePlayer hits only the player, kDamageOthers hits everyone else, and kDamageAll
            // hits both.
            const bool selected = (damageKind == kDamagePlayer && isPlayer) ||
                                  (damageKind == kDamageOthers && !isPlayer) ||
                                  damageKind == kDamageAll;
            if (selected) {
                owner->hit(damage, &source);
            }
        }
    }
    // Explosives are hit for kDamageOthers and kDamageAll, never for a player-only explosion. The
    // hit goes to the barrel manager wired up by the entity manager.
    if ((damageKind == kDamageOthers || damageKind == kDamageAll) && services.hitExplosives) {
        services.hitExplosives(position, static_cast<float>(damageRadius), damage);
    }
    return touched;
}

void TExplosion::emitBurst(const TExplosionServices& services) {
    // The camera shakes on every burst, not only the first one.
    if (cameraImpact && services.camera != nullptr) {
        services.camera->startShake();
    }
    if (hasEffect) {
        // The angles are drawn in degrees and used as radians: any direction
        // comes out, only not evenly spread.
        const float burstYaw = randomFloat(0.0f, 360.0f);
        const float burstPitch = randomFloat(0.0f, 360.0f);
        const Vec3 direction = directionFromYawPitch(burstYaw, burstPitch);
        // The effect is placed at a random distance of up to originRadius from the centre.
        const float reach = randomFloat(0.0f, originRadius);
        if (services.effects != nullptr) {
            services.effects->spawnEffect(effectName, position + direction * reach);
        }
        // The sound plays only with a burst that has an effect, and only when a name and a player
        // are both present.
        if (!sound.empty() && services.playSound) {
            services.playSound(sound);
        }
    }
}

void TExplosion::updatePostEffects(const TExplosionServices& services, float dt) {
    postTime += dt;
    // t is the fraction of the post-effect span elapsed. With a 2 s span, a postTime of 0.5 gives
    // t = 0.25.
    float t = postTime / postTimeSpan;
    if (!(t <= 1.0f)) {
        t = 1.0f;  // also when the division gives no number
    }
    godRaysCurrent.density =
        postCurve(godRaysInitial.density, godRaysFinal.density, t, postFadeIn, postFadeOut);
    godRaysCurrent.weight =
        postCurve(godRaysInitial.weight, godRaysFinal.weight, t, postFadeIn, postFadeOut);
    godRaysCurrent.decay =
        postCurve(godRaysInitial.decay, godRaysFinal.decay, t, postFadeIn, postFadeOut);
    godRaysCurrent.exposure =
        postCurve(godRaysInitial.exposure, godRaysFinal.exposure, t, postFadeIn, postFadeOut);
    radialCurrent = postCurve(radialInitial, radialFinal, t, postFadeIn, postFadeOut);

    CPostEfectoChain* chain = services.postEffects;
    if (godRaysOn) {
        if (chain != nullptr) {
            TGodRays& rays = chain->godRays;
            rays.density = godRaysCurrent.density;
            rays.weight = godRaysCurrent.weight;
            rays.decay = godRaysCurrent.decay;
            rays.exposure = godRaysCurrent.exposure;
            if (services.view != nullptr) {
                rays.setLightWorldPosition(*services.view, position);
            }
            rays.enabled = true;
        }
        // The frame that passes the span still writes the values for t = 1 and then stops. Turning
        // the flag off only stops this explosion's later writes; the chain's enabled flag is not
        // changed here.
        godRaysOn = postTimeSpan >= postTime;
    }
    if (radialOn) {
        if (chain != nullptr) {
            TRadialBlur& blur = chain->radialBlur;
            blur.strength = radialCurrent;
            if (services.view != nullptr) {
                blur.setTargetWorldPosition(*services.view, position);
            }
            blur.enabled = true;
        }
        radialOn = postTimeSpan >= postTime;
    }
}

void TExplosion::updateVibration(const TExplosionServices& services) {
    // r is the fraction of the vibration time elapsed, which is what vibrationCurve expects.
    const float r = time / vibrationTime;
    const float intensity = vibrationCurve(vibrationValue, r, vibrationFadeIn, vibrationFadeOut);
    // Once time reaches vibrationTime, that same frame stops the rumble, and updateVibration is
    // not called again.
    vibrating = vibrationTime > time;
    if (services.input == nullptr) {
        return;
    }
    if (vibrating) {
        services.input->startRumble(1.0f, intensity);
    } else {
        services.input->stopRumble();
    }
}

void TExplosion::updateBursts(const TExplosionServices& services, float dt) {
    // Bursts repeat only while time is below effectTime, and the timer restarts at zero rather
    // than keeping its excess. With effectTime 1.0, a count of 4 and a dt of 0.25, bursts fire at
    // 0.25, 0.5 and 0.75 but not at 1.0, which with start's burst makes 4.
    if (time < effectTime) {
        burstTimer += dt;
        if (burstInterval <= burstTimer) {
            burstTimer = 0.0f;
            emitBurst(services);
        }
    }
}

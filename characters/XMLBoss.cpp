/*
 * Fills one TBossTuning from the boss file's start elements. State elements go first to the shared
 * state reader. "eff_explosion" elements add timed effects, each converted from frames to seconds,
 * and the list is re-sorted by time as each one closes. Every other element is matched against a
 * table of rows; each row names an element, an attribute, the field it sets, its fallback, and
 * whether the value is a yaw in degrees. resetRecords rebuilds the whole tuning, so a second read
 * does not pile onto the first.
 */
#include "characters/XMLBoss.h"

#include <algorithm>

namespace {

// One attribute: the field it sets and the default of a missing attribute.
struct Field {
    // One row per attribute. The field is reached through an accessor that returns a reference,
    // not a pointer to member, because some targets are array elements such as missileMoments[0]
    // or attackTimerMax[2], which a pointer to member cannot name.
    const char* element;
    const char* attribute;
    float& (*field)(TBossTuning&);
    float fallback;
    bool degrees;
};

// Builds a Field whose accessor is a captureless lambda; it converts to the plain function pointer
// that Field holds. The value is stored as read.
#define BOSS_FIELD(element, attribute, member, fallback)                                       \
    {                                                                                          \
        element, attribute, [](TBossTuning& t) -> float& { return t.member; }, fallback, false \
    }
// Same as BOSS_FIELD, but the row is marked as an angle, so onStartElement passes the read value
// through toRadians before storing it.
#define BOSS_ANGLE(element, attribute, member, fallback)                                      \
    {                                                                                         \
        element, attribute, [](TBossTuning& t) -> float& { return t.member; }, fallback, true \
    }

// Each fallback matches the initializer of its TBossTuning field (the 180-degree yaws become the
// struct's 3.1415927f). So a present element with a missing attribute gives the same value as an
// absent element. One element can own several rows, and all of them are read.
const Field kFields[] = {
    BOSS_FIELD("pos_ataques", "x", attackX, 45.0f),
    BOSS_FIELD("pos_ataques", "y", attackY, -5.25f),
    BOSS_FIELD("pos_ataques", "z", attackZ, 0.0f),
    BOSS_ANGLE("pos_ataques", "yaw", attackYaw, 180.0f),
    BOSS_FIELD("centro_escenario", "x", centreX, 80.0f),
    BOSS_FIELD("centro_escenario", "y", centreY, -5.25f),
    BOSS_FIELD("centro_escenario", "z", centreZ, 0.0f),
    BOSS_ANGLE("centro_escenario", "yaw", centreYaw, 180.0f),
    BOSS_FIELD("intro", "duracion", introDuration, 90.0f),
    BOSS_FIELD("intro", "show_off", introShowOff, 50.0f),
    BOSS_FIELD("idle", "largo", idleLong, 90.0f),
    BOSS_FIELD("idle", "breve", idleShort, 30.0f),
    BOSS_FIELD("rotate", "duracion", rotateDuration, 20.0f),
    BOSS_FIELD("rotate", "frame_inicio", rotateStartFrame, 5.0f),
    BOSS_FIELD("rotate", "frame_fin", rotateEndFrame, 15.0f),
    BOSS_FIELD("rotate", "step_walk", rotateWalkStep, 25.0f),
    BOSS_FIELD("rotate", "step_rot", rotateTurnStep, 50.0f),
    BOSS_FIELD("rotate", "angulo_vision", visionAngle, 15.0f),
    BOSS_FIELD("walk", "duracion_fw", walkForwardDuration, 30.0f),
    BOSS_FIELD("walk", "duracion_bw", walkBackwardDuration, 30.0f),
    BOSS_FIELD("walk", "speed_fw", walkSpeedForward, 7.757f),
    BOSS_FIELD("walk", "speed_bw", walkSpeedBackward, 7.757f),
    BOSS_FIELD("walk", "limite_alejar", walkLimitAway, 15.0f),
    BOSS_FIELD("walk", "limite_acercar", walkLimitCloser, 10.7f),
    BOSS_FIELD("taunt", "duracion", tauntDuration, 160.0f),
    BOSS_FIELD("salto_ataque", "duracion", jumpAttackDuration, 36.0f),
    BOSS_FIELD("salto_ataque", "empieza_salto", jumpAttackJumpStart, 6.0f),
    BOSS_FIELD("salto_ataque", "empieza_deslizar", jumpAttackSlideStart, 24.0f),
    BOSS_FIELD("ataque_misil", "duracion", missileDuration, 90.0f),
    BOSS_FIELD("ataque_misil", "misil_1", missileMoments[0], 65.0f),
    BOSS_FIELD("ataque_misil", "misil_2", missileMoments[1], 85.0f),
    BOSS_FIELD("ataque_misil", "misil_3", missileMoments[2], 105.0f),
    BOSS_FIELD("ataque_misil", "misil_4", missileMoments[3], 125.0f),
    BOSS_FIELD("ataque_misil", "misil_5", missileMoments[4], 1555.0f),
    BOSS_FIELD("ataque_misil", "danyo", missileDamage, 30.0f),
    BOSS_FIELD("ataque_laser", "duracion", laserDuration, 80.0f),
    BOSS_FIELD("ataque_laser", "inicio_disparo", laserShotStart, 26.0f),
    BOSS_FIELD("ataque_laser", "fin_disparo", laserShotEnd, 58.0f),
    BOSS_FIELD("ataque_laser", "danyo", laserDamage, 30.0f),
    BOSS_FIELD("salto_vuelta", "duracion", jumpBackDuration, 28.0f),
    BOSS_FIELD("salto_vuelta", "empieza_salto", jumpBackJumpStart, 9.0f),
    BOSS_FIELD("salto_vuelta", "fin_salto", jumpBackJumpEnd, 21.0f),
    BOSS_FIELD("ataque_punyo", "duracion_salto", punchJumpDuration, 31.0f),
    BOSS_FIELD("ataque_punyo", "inicio_salto", punchJumpStart, 6.0f),
    BOSS_FIELD("ataque_punyo", "fin_salto", punchJumpEnd, 20.0f),
    BOSS_FIELD("ataque_punyo", "frame_hit", punchHitFrame, 22.0f),
    BOSS_FIELD("ataque_punyo", "duracion_jammed", punchJammedDuration, 60.0f),
    BOSS_FIELD("ataque_punyo", "duracion_return", punchReturnDuration, 48.0f),
    BOSS_FIELD("ataque_punyo", "inicio_return", punchReturnStart, 30.0f),
    BOSS_FIELD("ataque_punyo", "fin_return", punchReturnEnd, 30.0f),
    BOSS_FIELD("ataque_punyo", "danyo", punchDamage, 30.0f),
    BOSS_FIELD("caida", "duracion_cayendo", fallDuration, 30.0f),
    BOSS_FIELD("caida", "inicio_cayendo", fallStart, 6.0f),
    BOSS_FIELD("caida", "fin_cayendo", fallEnd, 24.0f),
    BOSS_FIELD("caida", "x_caida", fallX, -4.512f),
    BOSS_FIELD("caida", "y_caida", fallY, 48.87f),
    BOSS_FIELD("caida", "z_caida", fallZ, 266.803f),
    BOSS_ANGLE("caida", "yaw_caida", fallYaw, 180.0f),
    BOSS_FIELD("caida", "duracion_idle_caida", fallIdle, 90.0f),
    BOSS_FIELD("caida", "duracion_hit", fallHitDuration, 20.0f),
    BOSS_FIELD("caida", "duracion_return", fallReturnDuration, 30.0f),
    BOSS_FIELD("caida", "inicio_return", fallReturnStart, 6.0f),
    BOSS_FIELD("caida", "fin_return", fallReturnEnd, 24.0f),
    BOSS_FIELD("explosion", "duracion", explosionDuration, 30.0f),
    BOSS_FIELD("vida", "max_value", maxLife, 500.0f),
    BOSS_FIELD("vida", "tiempo_antes_aviso", timeBeforeWarning, 45.0f),
    BOSS_FIELD("timers_ataque", "max_tier_1", attackTimerMax[0], 30.0f),
    BOSS_FIELD("timers_ataque", "min_tier_1", attackTimerMin[0], 20.0f),
    BOSS_FIELD("timers_ataque", "max_tier_2", attackTimerMax[1], 20.0f),
    BOSS_FIELD("timers_ataque", "min_tier_2", attackTimerMin[1], 10.0f),
    BOSS_FIELD("timers_ataque", "max_tier_3", attackTimerMax[2], 10.0f),
    BOSS_FIELD("timers_ataque", "min_tier_3", attackTimerMin[2], 5.0f),
};

#undef BOSS_FIELD
#undef BOSS_ANGLE

// Works in double and narrows at the end. For example, 180 gives 3.1415927f, the same float as the
// struct's default yaws, and 90 gives about 1.5707964f.
float toRadians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.1415927 / 180.0);
}

}  // namespace

// Replaces every field, including the state table and the explosion list. Records left over from
// an earlier read would otherwise remain.
void XMLBoss::resetRecords() {
    tuning_ = TBossTuning();
}

void XMLBoss::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    // An element the state reader takes is not looked up in the field table.
    if (readStateElement(name, attributes, tuning_.states)) {
        return;
    }
    if (name == "eff_explosion") {
        TBossExplosionEffect effect;
        effect.effect = getString(attributes, "source", "");
        // Frames are turned into seconds at 30 per second: frame 45 is kept as 1.5. A missing
        // frame puts the effect at time 0.
        effect.time = readFloat(name, attributes, "frame", 0.0f) / 30.0f;
        tuning_.explosionEffects.push_back(effect);
        return;
    }
    // There is no break, so each row of the element is read in turn; one "pos_ataques" sets
    // attackX, attackY, attackZ and attackYaw. An element with no row changes nothing.
    for (const Field& field : kFields) {
        if (name != field.element) {
            continue;
        }
        const float value = readFloat(name, attributes, field.attribute, field.fallback);
        field.field(tuning_) = field.degrees ? toRadians(value) : value;
    }
}

void XMLBoss::onEndElement(const std::string& name) {
    // The sort runs at the end of each "eff_explosion", so the list is ordered after every effect,
    // not just at the end of the file. For example, frames 30, 15, 15 become 1.0, 0.5, 0.5 and
    // then sort to 0.5, 0.5, 1.0, with the two 0.5 entries in file order.
    if (name == "eff_explosion") {
        // Stable, so explosions written for the same frame keep the file's order.
        std::stable_sort(tuning_.explosionEffects.begin(), tuning_.explosionEffects.end(),
                         [](const TBossExplosionEffect& a, const TBossExplosionEffect& b) {
                             return a.time < b.time;
                         });
    }
}

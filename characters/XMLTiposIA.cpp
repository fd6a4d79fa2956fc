/*
 * Builds per-type enemy parameters keyed by the "tipoIA" name. A "tipoIA" element makes its name
 * current and resets that type's values while keeping its state table. Later elements fill the
 * current type: "ataque_especial" appends one special attack, table rows set float fields, and
 * state elements not claimed by a row go to the shared state reader.
 */
#include "characters/XMLTiposIA.h"

namespace {

// The values an element sets. The default stands for a missing attribute of
// a present element; an absent element leaves the start value.
struct Field {
    const char* element;
    const char* attribute;
    float TAITypeParams::*member;
    float fallback;
};

const Field kFields[] = {
    {"enemy_vida", "value", &TAITypeParams::life, 25.0f},
    {"speed", "value", &TAITypeParams::speed, -1.0f},
    {"speed", "delta", &TAITypeParams::speedSpread, 0.0f},
    {"tiempo_espera_wpt", "value", &TAITypeParams::waypointWait, -1.0f},
    {"tiempo_espera_wpt", "delta", &TAITypeParams::waypointWaitSpread, 0.0f},
    {"step", "value", &TAITypeParams::step, -1.0f},
    {"epsilon_wpt", "value", &TAITypeParams::waypointEpsilon, -1.0f},
    {"watch_distance", "value", &TAITypeParams::watchDistance, -1.0f},
    {"watch_alpha", "value", &TAITypeParams::watchAngle, -1.0f},
    {"hearing_distance", "value", &TAITypeParams::hearingDistance, -1.0f},
    {"dist_maxima_a_player", "value", &TAITypeParams::maxDistanceToPlayer, -1.0f},
    {"dist_maxima_a_player", "delta", &TAITypeParams::maxDistanceSpread, 0.0f},
    {"dist_minima_ataque", "value", &TAITypeParams::minAttackDistance, -1.0f},
    {"dist_minima_ataque", "delta", &TAITypeParams::minAttackDistanceSpread, 0.0f},
    {"alcance_arma", "value", &TAITypeParams::weaponReach, -1.0f},
    {"alcance_arma", "delta", &TAITypeParams::weaponReachSpread, 0.0f},
    {"probabilidad_ataque", "value", &TAITypeParams::attackProbability, 10.0f},
    {"ataque_normal", "danyo", &TAITypeParams::attackDamage, -1.0f},
    {"ataque_normal", "momento_impacto", &TAITypeParams::attackImpactMoment, -1.0f},
    {"ataque_normal", "duracion_total", &TAITypeParams::attackDuration, -1.0f},
    {"ataque_normal", "probabilidad_especial", &TAITypeParams::specialProbability, -1.0f},
};

}  // namespace

// Uses map::find, so a lookup never creates a type.
const TAITypeParams* XMLTiposIA::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

void XMLTiposIA::resetRecords() {
    // The current name is cleared with the map, so later elements do not name a type from the
    // previous read.
    currentType_.clear();
    types_.clear();
}

void XMLTiposIA::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "tipoIA") {
        currentType_ = getString(attributes, "name", "");
        // operator[] creates the entry when the name is new.
        TAITypeParams& type = types_[currentType_];
        // The states are moved out, the values are reset, and the states are moved back. A
        // repeated "tipoIA" gets fresh values but keeps the states it already had.
        TStateTable kept = std::move(type.states);
        type = TAITypeParams();
        type.states = std::move(kept);
        return;
    }
    if (name == "ataque_especial") {
        TSpecialAttack attack;
        attack.damage = readFloat(name, attributes, "danyo", -1.0f);
        // These are stored as read, with no frame conversion.
        attack.impactMoment = readFloat(name, attributes, "momento_impacto", -1.0f);
        attack.totalDuration = readFloat(name, attributes, "duracion_total", -1.0f);
        attack.animation = getString(attributes, "animacion", "");
        types_[currentType_].specialAttacks.push_back(attack);
        return;
    }
    // Only names that match no row can reach the state reader. Its return value is not used.
    bool known = false;
    for (const Field& field : kFields) {
        if (name == field.element) {
            // For example, <speed value="4"/> without "delta" sets speed to 4 and speedSpread to
            // 0.
            types_[currentType_].*field.member =
                readFloat(name, attributes, field.attribute, field.fallback);
            known = true;
        }
    }
    if (!known && (name == "states" || name == "state")) {
        readStateElement(name, attributes, types_[currentType_].states);
    }
}

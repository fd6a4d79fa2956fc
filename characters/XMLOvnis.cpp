#include "characters/XMLOvnis.h"

namespace {

// Each row holds a pointer to a TUfoParams member and its fallback. Every row reads the attribute
// "value" of its element.
struct Field {
    const char* element;
    float TUfoParams::*member;
    float fallback;
};

const Field kFields[] = {
    {"epsilon_ufo_wpt", &TUfoParams::waypointEpsilon, 2.5f},
    {"epsilon_ufo_abduction", &TUfoParams::abductionEpsilon, 0.5f},
    {"epsilon_ufo_subida", &TUfoParams::heightEpsilon, 0.25f},
    {"ufo_step", &TUfoParams::step, 50.0f},
    {"ufo_speed", &TUfoParams::speed, 2.0f},
    {"ufo_speed_v", &TUfoParams::verticalSpeed, 1.0f},
    {"ufo_tiempo_espera", &TUfoParams::hoverTime, 1.5f},
};

}  // namespace

void XMLOvnis::resetRecords() {
    params_ = TUfoParams();
    states_ = TStateTable();
}

void XMLOvnis::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    // State elements are consumed here and never reach the parameter table.
    if (readStateElement(name, attributes, states_)) {
        return;
    }
    for (const Field& field : kFields) {
        if (name == field.element) {
            params_.*field.member = readFloat(name, attributes, "value", field.fallback);
        }
    }
}

/*
 * Turns the cow file's elements into the shared cow tuning and the cow state table. State elements
 * go to the table first, "tiempo_pastar" sets both grazing bounds, and an element named in kFields
 * writes its member from its "value" attribute.
 */
#include "characters/XMLVacas.h"

namespace {

struct Field {
    const char* element;
    float TCowParams::*member;
    float fallback;
};

const Field kFields[] = {
    {"epsilon_cow_wpt", &TCowParams::waypointEpsilon, 2.5f},
    {"epsilon_cow_subida", &TCowParams::liftEpsilon, 2.5f},
    {"cow_step", &TCowParams::step, 75.0f},
    {"cow_speed", &TCowParams::speed, 0.75f},
    {"cow_speed_v", &TCowParams::liftSpeed, 0.5f},
    {"inercia", &TCowParams::inertia, 0.91f},
};

}  // namespace

void XMLVacas::resetRecords() {
    params_ = TCowParams();
    states_ = TStateTable();
}

void XMLVacas::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (readStateElement(name, attributes, states_)) {
        return;
    }
    if (name == "tiempo_pastar") {
        // With no attribute, 90 / 30 gives 3.0, the header's start value, and 446 / 30 gives about
        // 14.87.
        params_.grazeMin = readFloat(name, attributes, "min", 90.0f) / 30.0f;
        params_.grazeMax = readFloat(name, attributes, "max", 446.0f) / 30.0f;
        return;
    }
    for (const Field& field : kFields) {
        if (name == field.element) {
            params_.*field.member = readFloat(name, attributes, "value", field.fallback);
        }
    }
}

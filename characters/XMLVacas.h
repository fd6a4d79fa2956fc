#pragma once

// The cows' tuning from "parametrosVaca.xml", shared by every cow, and the
// cows' state table. A missing element or attribute keeps its default.

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

struct TCowParams {
    float waypointEpsilon = 2.5f;  // "epsilon_cow_wpt": |dx| + |dz| below it reaches a waypoint
    float liftEpsilon = 2.5f;      // "epsilon_cow_subida": closeness to the saucer while lifted
    float step = 75.0f;            // "cow_step": largest heading change per step, degrees
    float speed = 0.75f;           // "cow_speed"
    float liftSpeed = 0.5f;        // "cow_speed_v"
    float grazeMin = 3.0f;         // "tiempo_pastar" "min", written in frames, kept in seconds
    float grazeMax = 446.0f / 30.0f;
    float inertia = 0.91f;  // "inercia"
};

class XMLVacas : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "parametrosVaca.xml";

    const TCowParams& getParams() const { return params_; }
    const TStateTable& getStates() const { return states_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    TCowParams params_;
    TStateTable states_;
};

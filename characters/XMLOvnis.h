#pragma once

// The flying saucers' tuning from "parametrosOvni.xml", shared by every
// saucer, and their state table. A missing element or attribute keeps its
// default.

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

struct TUfoParams {
    float waypointEpsilon = 2.5f;   // "epsilon_ufo_wpt": |dx| + |dz| below it reaches a waypoint
    float abductionEpsilon = 0.5f;  // "epsilon_ufo_abduction": above its cow
    float heightEpsilon = 0.25f;    // "epsilon_ufo_subida": height changes only within it
    float step = 50.0f;             // "ufo_step": largest heading change per step, degrees
    float speed = 2.0f;             // "ufo_speed"
    float verticalSpeed = 1.0f;     // "ufo_speed_v"
    float hoverTime = 1.5f;         // "ufo_tiempo_espera", seconds with the cow aboard
};

class XMLOvnis : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "parametrosOvni.xml";

    const TUfoParams& getParams() const { return params_; }
    const TStateTable& getStates() const { return states_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    TUfoParams params_;
    TStateTable states_;
};

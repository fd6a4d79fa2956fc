#pragma once

// The aliens' AI types from "parametrosTiposIA.xml": named sets of tuning
// values, each with its state table. A "tipoIA" element starts a type (its
// values back to the start values, its special attacks emptied, its state
// table kept); the elements after it fill that type. Elements before the
// first "tipoIA" fill the type of the empty name, whose state table serves
// aliens of a type the file lacks.
//
// Each of speed, waypoint wait, the two distances to the player and the
// weapon reach has a spread: an alien draws its own value within
// value - spread .. value + spread.

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

#include <map>
#include <string>
#include <vector>

struct TSpecialAttack {
    float impactMoment = -1.0f;
    float totalDuration = -1.0f;
    float damage = -1.0f;
    std::string animation;
};

// Defaults are the start values a "tipoIA" element writes. Timing values
// are kept as the file writes them; the aliens give them their units.
struct TAITypeParams {
    float life = 25.0f;
    float speed = 5.0f;
    float waypointWait = 1.5f;
    float step = 50.0f;
    float waypointEpsilon = 0.35f;
    float watchDistance = 10.0f;
    float hearingDistance = 3.0f;
    float watchAngle = 60.0f;
    float maxDistanceToPlayer = 4.5f;
    float weaponReach = 2.5f;
    float minAttackDistance = 0.75f;
    float attackProbability = 10.0f;
    float attackImpactMoment = 14.0f;
    float attackDuration = 25.0f;
    float attackDamage = 10.0f;
    float specialProbability = 0.0f;
    std::vector<TSpecialAttack> specialAttacks;  // in file order
    float speedSpread = 0.0f;
    float waypointWaitSpread = 0.0f;
    float maxDistanceSpread = 0.0f;
    float weaponReachSpread = 0.0f;
    float minAttackDistanceSpread = 0.0f;
    TStateTable states;
};

class XMLTiposIA : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "parametrosTiposIA.xml";

    XMLTiposIA() { setFallback("AI types not read take the default values"); }

    // The type of that name, or nullptr; a lookup never creates a type.
    const TAITypeParams* find(const std::string& name) const;
    const std::map<std::string, TAITypeParams>& getTypes() const { return types_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    std::string currentType_;
    std::map<std::string, TAITypeParams> types_;
};

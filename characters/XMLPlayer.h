#pragma once

// The player's tuning from "player.xml". Every field starts from the
// default of its attribute, which also stands for a missing element.

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

#include <string>

struct TPlayerTuning {
    float inertia = 0.95f;  // "inercia" "factor": the forward inertia of the movement step
    float explosionDelayMin = 0.0f;
    float explosionDelayMax = 0.0f;
    float revolverMaxTime = 10.0f;
    int revolverDamage = 70;
    int revolverAreaDamage = 40;
    float revolverAreaRadius = 2.5f;
    float rangeFar = 30.0f;
    float rangeNear = 2.0f;
    float stampedeFreqMin = 1.0f;
    float stampedeFreqMax = 2.0f;
    int maxBullets = 6;
    int initialBullets = 0;  // read; the player starts with none
    // Counted in animation frames by the revolver.
    float shotIntervalMin = 0.15f;
    float shotIntervalMax = 0.15f;
    float bulletImpactTime = 0.25f;
    float startAudioFrequency = 1000.0f;  // read, not used
    float startAudioTime = 10.0f;         // read, not used
    float endAudioTime = 1.0f;            // read, not used
    int attackSlotCount = 3;
    int maxLife = 100;
    int maxBlock = 40;
    float attackSlotCooldown = 1.5f;  // "bloqueo" "duracion_normal"
    float blockBossDuration = 1.0f;   // read, not used
    float walkSpeed = 20.0f;
    float dashSpeed = 60.0f;  // read, not used
    // Seconds. Without their element the dash and the knock-back last a
    // second and half a second, not the half minute the old default gave.
    float dashTime = 1.0f;
    float impactSpeed = 60.0f;  // read, not used
    float impactTime = 0.5f;
    std::string animationFile;  // "animacion" "file_definicion"; kept, not used
    TStateTable states;         // the 27 states -1 to 25
};

class XMLPlayer : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "player.xml";

    XMLPlayer() { setFallback("the player's values not read keep their defaults"); }

    const TPlayerTuning& getTuning() const { return tuning_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    TPlayerTuning tuning_;
};

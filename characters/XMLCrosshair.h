#pragma once

// The revolver crosshair's tuning from "crosshair.xml": where its ring
// stands before the camera, how wide it drifts, and the textures of its
// three results. Every element is optional.

#include "characters/CharacterXMLParser.h"

#include <string>

struct TCrosshairTuning {
    float distanceToCamera = 5.0f;  // "distancia_a_camara" "value"
    float spreadX = 1.0f;           // "multiplicadores" "X", along the camera's right axis
    float spreadY = 1.0f;           // "multiplicadores" "Y", along its up axis
    std::string aimingTexture;      // "apuntando" "value"
    std::string hitTexture;         // "acierto" "value"
    std::string missTexture;        // "fallo" "value"
};

class XMLCrosshair : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "crosshair.xml";

    const TCrosshairTuning& getTuning() const { return tuning_; }

protected:
    void resetRecords() override { tuning_ = TCrosshairTuning(); }
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    TCrosshairTuning tuning_;
};

/*
 * Sets the crosshair fields of the element it meets and ignores any other element. A missing
 * number takes the struct's own default, and a missing texture is left as an empty string.
 */
#include "characters/XMLCrosshair.h"

void XMLCrosshair::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "distancia_a_camara") {
        tuning_.distanceToCamera = readFloat(name, attributes, "value", 5.0f);
    } else if (name == "multiplicadores") {
        tuning_.spreadX = readFloat(name, attributes, "X", 1.0f);
        tuning_.spreadY = readFloat(name, attributes, "Y", 1.0f);
    } else if (name == "apuntando") {
        tuning_.aimingTexture = getString(attributes, "value", "");
    } else if (name == "acierto") {
        tuning_.hitTexture = getString(attributes, "value", "");
    } else if (name == "fallo") {
        tuning_.missTexture = getString(attributes, "value", "");
    }
}

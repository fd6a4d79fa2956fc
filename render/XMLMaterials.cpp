/*
 * Appends each tex or cube element's file attribute in document order, or an empty string when it
 * is absent.
 */
#include "render/XMLMaterials.h"

void XMLMaterials::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "tex") {
        textures.push_back(getString(attributes, "file", ""));
    } else if (name == "cube") {
        cubeTextures.push_back(getString(attributes, "file", ""));
    }
}

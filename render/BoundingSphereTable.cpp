#include "render/BoundingSphereTable.h"

void XMLBS::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "bs") {
        // A radius that cannot be read is the one a mesh without a sphere
        // gets.
        radii_[getString(attributes, "mesh", "")] =
            attributes.count("radius") != 0 ? readFloat(name, attributes, "radius", 1.0f) : 0.0f;
    }
}

// Its problems were logged once each by the reader.
bool CBoundingSphereTable::take(XMLBS& parser, bool ok) {
    radii_ = parser.getRadii();
    return ok;
}

bool CBoundingSphereTable::load(const std::string& path) {
    XMLBS parser;
    parser.setFallback("meshes whose sphere was not read get radius 1");
    bool ok = parser.parseFile(path);
    return take(parser, ok);
}

bool CBoundingSphereTable::loadText(const std::string& text, const std::string& name) {
    XMLBS parser;
    parser.setFallback("meshes whose sphere was not read get radius 1");
    bool ok = parser.parseText(text, name) == 1;
    return take(parser, ok);
}

float CBoundingSphereTable::getRadius(const std::string& meshName) {
    return radii_.emplace(meshName, 1.0f).first->second;
}

#pragma once

#include "base/XMLParser.h"
#include "world/Explosion.h"

#include <map>
#include <string>

// Reads explosiones.xml. Elements are recognised by name at any depth. One
// working definition is filled element by element; the end of an
// "explosion" stores a copy under its name (a later one of the same name
// replaces it) and resets the working definition, except its god-ray and
// radial values, so an explosion that gives no set keeps the previous one's.
// "post_i" and "post_f" choose which sets the following "god_ray" and
// "radial" fill, also across explosions.
class CXMLExplosiones : public CXMLParser {
public:
    std::map<std::string, TExplosionData>& getDefinitions() { return definitions_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    void resetCurrent();

    std::map<std::string, TExplosionData> definitions_;
    TExplosionData current_;
    bool fillFinal_ = false;
};

#pragma once

#include "base/Math.h"
#include "base/XMLParser.h"

#include <string>
#include <vector>

// Reads a level's render.xml: effect parameter defaults ("Param" with
// "type", "name", "value"), the light's position ("light" "posicion"), the
// z-prepass flag ("zprepass" "value") and the glow's blur ("glow"
// "difuminado"). Missing settings keep the defaults below and are noted.
class XMLShaderParam : public CXMLParser {
public:
    struct Record {
        std::string type;
        std::string name;
        std::string value;
        int line = 0;
    };

    const std::vector<Record>& getRecords() const { return records_; }
    bool hasLight() const { return hasLight_; }
    const Vec3& getLightPosition() const { return lightPosition_; }
    bool hasZPrepass() const { return hasZPrepass_; }
    bool getZPrepass() const { return zprepass_; }
    bool hasGlow() const { return hasGlow_; }
    float getGlowBlur() const { return glowBlur_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    std::vector<Record> records_;
    bool hasLight_ = false;
    Vec3 lightPosition_{0.0f};
    bool hasZPrepass_ = false;
    bool zprepass_ = false;
    bool hasGlow_ = false;
    float glowBlur_ = 3.1f;
};

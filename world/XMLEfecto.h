#pragma once

// Reads an effect file: "emisor" (billboards: "sistema" core file, "core"
// name), "emisor_ske" and "emisor_rigid" (model particles) each end one
// emitter; "frecuencia", "alpha", "direccion" and "velocidad" fill the
// current emitter wherever they stand, and "vida" gives the effect's life.
// The record carries over, so an emitter inherits what it does not set. A
// "direccion" "vector" with fewer than three numbers is reported and leaves
// the direction as it was.

#include "base/XMLParser.h"
#include "world/Emisor.h"

#include <limits>
#include <vector>

class XMLEfecto : public CXMLParser {
public:
    const std::vector<TEmisorData>& getEmitters() const { return emitters_; }
    float getLifeMin() const { return lifeMin_; }
    float getLifeMax() const { return lifeMax_; }
    bool isInfinito() const { return infinito_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    std::vector<TEmisorData> emitters_;
    TEmisorData current_;
    float lifeMin_ = std::numeric_limits<float>::infinity();
    float lifeMax_ = std::numeric_limits<float>::infinity();
    bool infinito_ = true;
};

#include "render/XMLCoreParticle.h"

#include "base/Parse.h"

void XMLCoreParticle::readColor(const XMLAttributes& attributes, const char* key, Vec4& out) {
    const auto it = attributes.find(key);
    if (it == attributes.end()) {
        return;
    }
    const std::vector<float> values = parseFloats(it->second);
    // A short colour is opaque black where it lacks numbers.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 255.0f};
    if (values.size() < 4) {
        reportIssue(std::string("colour \"") + key + "\" needs four numbers: \"" + it->second +
                    "\"; the missing ones read as 0 0 0 255");
    }
    for (std::size_t i = 0; i < values.size() && i < 4; ++i) {
        rgba[i] = values[i];
    }
    out = Vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
}

void XMLCoreParticle::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    TCoreParticle& c = current_;
    auto range = [&](float& min, float& max) {
        min = getFloat(attributes, "min", 0.0f);
        max = getFloat(attributes, "max", 0.0f);
    };
    if (name == "core") {
        c.name = getString(attributes, "name", "");
    } else if (name == "textura") {
        texture_ = getString(attributes, "value", "");
    } else if (name == "duracion") {
        range(c.lifeMin, c.lifeMax);
        c.fadeInFraction = getFloat(attributes, "inicio", 0.0f);
        c.fadeOutFraction = getFloat(attributes, "final", 1.0f);
    } else if (name == "rotacion_speed") {
        range(c.rotationSpeedMin, c.rotationSpeedMax);
    } else if (name == "tamanyo_inicial") {
        range(c.startSizeMin, c.startSizeMax);
    } else if (name == "tamanyo_final") {
        range(c.endSizeMin, c.endSizeMax);
    } else if (name == "gravedad") {
        range(c.gravityMin, c.gravityMax);
    } else if (name == "color_inicial") {
        readColor(attributes, "min", c.startColorMin);
        readColor(attributes, "max", c.startColorMax);
    } else if (name == "color_final") {
        readColor(attributes, "min", c.endColorMin);
        readColor(attributes, "max", c.endColorMax);
    }
}

void XMLCoreParticle::onEndElement(const std::string& name) {
    if (name == "core") {
        cores_.push_back(current_);
    }
}

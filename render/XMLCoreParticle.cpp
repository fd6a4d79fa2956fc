/*
 * Fills one particle record, element by element, and copies it into the list each time a core
 * element closes. Ranges come from "min" and "max" attributes, and fade fractions come from
 * "inicio" and "final". Colours are read as numbers from 0 to 255 and stored divided by 255.
 */
#include "render/XMLCoreParticle.h"

#include "base/Parse.h"

void XMLCoreParticle::readColor(const std::string& element, const XMLAttributes& attributes,
                                const char* key, Vec4& out) {
    // A faulty colour is opaque black where it lacks numbers.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 255.0f};
    const auto it = attributes.find(key);
    // A missing colour attribute leaves out untouched, so the colour already held in the record
    // stays.
    if (it == attributes.end()) {
        return;
    }
    if (scanNumbers(it->second, 4, rgba) != NumberList::kWhole) {
        const std::vector<std::string> tokens = splitString(it->second, " \t\n\r");
        // Zeroes each colour slot the tokens never reached, stopping before alpha, which is set to
        // 255. For "200 100", only blue is zeroed.
        if (tokens.size() < 4) {
            rgba[3] = 255.0f;
            for (std::size_t i = tokens.size(); i < 3; ++i) {
                rgba[i] = 0.0f;
            }
        }
        reportValue(element, key, "4 numbers from 0 to 255", it->second,
                    formatNumbers(rgba, 4) + " used");
    }
    // Dividing by 255 maps 255 to 1.0, so the default alpha is fully opaque.
    out = Vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
}

void XMLCoreParticle::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    TCoreParticle& c = current_;
    auto range = [&](float& min, float& max) {
        min = readFloat(name, attributes, "min", 0.0f);
        max = readFloat(name, attributes, "max", 0.0f);
    };
    if (name == "core") {
        c.name = getString(attributes, "name", "");
    } else if (name == "textura") {
        // A later textura element replaces an earlier one, so only the last is kept.
        texture_ = getString(attributes, "value", "");
    } else if (name == "duracion") {
        range(c.lifeMin, c.lifeMax);
        c.fadeInFraction = readFloat(name, attributes, "inicio", 0.0f);
        c.fadeOutFraction = readFloat(name, attributes, "final", 1.0f);
    } else if (name == "rotacion_speed") {
        range(c.rotationSpeedMin, c.rotationSpeedMax);
    } else if (name == "tamanyo_inicial") {
        range(c.startSizeMin, c.startSizeMax);
    } else if (name == "tamanyo_final") {
        range(c.endSizeMin, c.endSizeMax);
    } else if (name == "gravedad") {
        range(c.gravityMin, c.gravityMax);
    } else if (name == "color_inicial") {
        readColor(name, attributes, "min", c.startColorMin);
        readColor(name, attributes, "max", c.startColorMax);
    } else if (name == "color_final") {
        readColor(name, attributes, "min", c.endColorMin);
        readColor(name, attributes, "max", c.endColorMax);
    }
}

void XMLCoreParticle::onEndElement(const std::string& name) {
    if (name == "core") {
        // current_ is not reset here, so the next core starts from these values.
        cores_.push_back(current_);
    }
}

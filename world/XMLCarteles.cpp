#include "world/XMLCarteles.h"

#include "base/Parse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool present(const XMLAttributes& attributes, const std::string& key) {
    auto it = attributes.find(key);
    return it != attributes.end() && !it->second.empty();
}

// Exactly `count` blank-separated finite numbers, each token a whole number
// ("0.5", not "0.5x" or "a"); false (out untouched) otherwise.
bool readStrict(const std::string& text, int count, float* out) {
    const std::vector<std::string> tokens = splitString(text, " \t\n\r");
    if (static_cast<int>(tokens.size()) < count) {
        return false;
    }
    float values[4] = {};
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = std::strtof(tokens[i].c_str(), &end);
        if (end == tokens[i].c_str() || *end != '\0' || !std::isfinite(values[i])) {
            return false;
        }
    }
    std::copy(values, values + count, out);
    return true;
}

bool readPair(const std::string& text, float& first, float& second) {
    float v[2];
    if (!readStrict(text, 2, v)) {
        return false;
    }
    first = v[0];
    second = v[1];
    return true;
}

}  // namespace

void XMLCarteles::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "path_texturas") {
        prefix_ = getString(attributes, "value", "");
    } else if (name == "cartel") {
        cartel_.name = getString(attributes, "name", "");
        if (cartel_.name.empty()) {
            reportIssue("<cartel> has no 'name'; nothing can show it");
        }
    } else if (name == "tinte") {
        readColor(attributes, "color", cartel_.tint);
        readColor(attributes, "color_i", cartel_.initialTint);
    } else if (name == "imagen") {
        const std::string tex = getString(attributes, "tex", "");
        if (tex.empty()) {
            reportIssue("<imagen> has no 'tex'");
        }
        image_.texture = prefix_ + tex;
        image_.mask = prefix_ + getString(attributes, "mask", "hobbelin_mask.dds");
    } else if (name == "posicion") {
        readPosition(attributes);
    } else if (name == "dimension") {
        readDimension(attributes);
    }
}

void XMLCarteles::onEndElement(const std::string& name) {
    if (name == "cartel") {
        carteles_.push_back(cartel_);
        cartel_.name.clear();
        cartel_.images.clear();
    } else if (name == "imagen") {
        cartel_.images.push_back(image_);
        image_.texture.clear();
        image_.mask.clear();
    }
}

void XMLCarteles::readPosition(const XMLAttributes& attributes) {
    image_.x = 0.0f;
    image_.y = 0.0f;
    const std::string xy = getString(attributes, "xy", "0 0");
    if (!readPair(xy, image_.x, image_.y)) {
        reportIssue("<posicion> 'xy': expected 2 numbers, found '" + xy + "'");
    }
    if (present(attributes, "x")) {
        image_.letterX = attributes.at("x")[0];
    }
    if (present(attributes, "y")) {
        image_.letterY = attributes.at("y")[0];
    }
    image_.centred = getBool(attributes, "centrado", false);
    image_.rotation = getFloat(attributes, "rotacion", 0.0f);
    float ox = 0.0f, oy = 0.0f;
    const std::string offset = getString(attributes, "offset", "0 0");
    if (!readPair(offset, ox, oy)) {
        reportIssue("<posicion> 'offset': expected 2 numbers, found '" + offset + "'");
    }
    image_.offsetX = ox / 100.0f;
    image_.offsetY = oy / 100.0f;
}

void XMLCarteles::readDimension(const XMLAttributes& attributes) {
    if (present(attributes, "scale")) {
        image_.useScale = true;
        image_.naturalSize = true;
        image_.scale = getFloat(attributes, "scale", 1.0f);
    } else if (present(attributes, "size")) {
        image_.useScale = false;
        image_.naturalSize = false;
        const std::string size = attributes.at("size");
        if (!readPair(size, image_.width, image_.height)) {
            reportIssue("<dimension> 'size': expected 2 numbers, found '" + size + "'");
        }
    } else {
        image_.useScale = false;
        image_.naturalSize = true;
    }
}

void XMLCarteles::readColor(const XMLAttributes& attributes, const std::string& key,
                            TColorBytes& out) {
    const std::string text = getString(attributes, key, "255 255 255");
    float c[3];
    if (!readStrict(text, 3, c)) {
        reportIssue("<tinte> '" + key + "': expected 3 numbers from 0 to 255, found '" + text +
                    "'");
        return;
    }
    // Rounded and clamped: "127.6" is 128, and "300" is full rather than
    // wrapping round to 44.
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 255.0f)));
    }
    out[3] = 255;
}

/*
 * Builds sign definitions while the parser streams elements. Start tags fill a working sign and a
 * working image, and end tags copy these into the sign's image list or into the finished list. A
 * copy clears only the sign's name and images, and the image's texture and mask, so tints,
 * placement and size carry over to the next one. The texture prefix applies only to images read
 * after its element.
 */
#include "world/XMLCarteles.h"

#include "base/Parse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// True only when the attribute exists with non-empty text. So x="" counts as absent, and the [0]
// in readPosition always has a character to read.
bool present(const XMLAttributes& attributes, const std::string& key) {
    auto it = attributes.find(key);
    return it != attributes.end() && !it->second.empty();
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
        // The prefix is joined as plain text, so it needs its own trailing separator. An empty tex
        // still gives the bare prefix as the texture.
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
    const std::string element = "posicion";
    float xy[2] = {0.0f, 0.0f};
    readNumbers(element, attributes, "xy", 2, xy, "0 0 used");
    image_.x = xy[0];
    image_.y = xy[1];
    if (present(attributes, "x")) {
        // Only the first character of x or y is kept, so "Left" stores 'L'.
        image_.letterX = attributes.at("x")[0];
    }
    if (present(attributes, "y")) {
        image_.letterY = attributes.at("y")[0];
    }
    image_.centred = readBool(element, attributes, "centrado", false);
    image_.rotation = readFloat(element, attributes, "rotacion", 0.0f);
    float offset[2] = {0.0f, 0.0f};
    readNumbers(element, attributes, "offset", 2, offset, "0 0 used");
    // offset is written in percent: 50 becomes 0.5 of the natural size.
    image_.offsetX = offset[0] / 100.0f;
    image_.offsetY = offset[1] / 100.0f;
}

void XMLCarteles::readDimension(const XMLAttributes& attributes) {
    const std::string element = "dimension";
    // scale wins when both scale and size are present. With neither, the image draws at natural
    // size and its width and height stay as carried over.
    if (present(attributes, "scale")) {
        image_.useScale = true;
        image_.naturalSize = true;
        image_.scale = readFloat(element, attributes, "scale", 1.0f);
        if (!(image_.scale > 0.0f)) {
            // Nothing would be drawn of the image.
            reportValue(element, "scale", "a scale above 0", attributes.at("scale"), "1 used");
            image_.scale = 1.0f;
        }
    } else if (present(attributes, "size")) {
        image_.useScale = false;
        image_.naturalSize = false;
        // The defaults are the carried-over size, so a failed read keeps the previous image's
        // width and height.
        float size[2] = {image_.width, image_.height};
        readNumbers(element, attributes, "size", 2, size,
                    formatNumbers(size, 2) + " used, the previous image's");
        image_.width = size[0];
        image_.height = size[1];
    } else {
        image_.useScale = false;
        image_.naturalSize = true;
    }
}

void XMLCarteles::readColor(const XMLAttributes& attributes, const std::string& key,
                            TColorBytes& out) {
    const auto it = attributes.find(key);
    if (it == attributes.end()) {
        // An absent colour is white, as it always was.
        out = {255, 255, 255, 255};
        return;
    }
    // before holds the colour's current bytes, so the report can name what stays when the read
    // fails.
    const float before[3] = {static_cast<float>(out[0]), static_cast<float>(out[1]),
                             static_cast<float>(out[2])};
    float c[3];
    if (!readNumbers("tinte", attributes, key.c_str(), 3, c,
                     formatNumbers(before, 3) + " used, the previous colour")) {
        return;
    }
    // Rounded and clamped: "127.6" is 128, and "300" is full rather than
    // wrapping round to 44.
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 255.0f)));
    }
    out[3] = 255;
}

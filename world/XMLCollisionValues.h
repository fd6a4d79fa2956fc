#pragma once

// Reading the point attributes of the collision data files, shared by their
// two loaders: numbers split at single spaces, as many as the value needs.

#include "core/Parse.h"
#include "core/XMLParser.h"

#include <cmath>
#include <string>

namespace collision_data {

// Empty when the attribute holds at least `count` finite numbers (3 or 4), else the
// problem, naming the element and the attribute; out is set either way
// (missing numbers read 0).
inline std::string readNumbers(const XMLAttributes& attributes, const std::string& element,
                               const std::string& key, int count, Vec4& out) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        out = Vec4(0.0f);
        return "<" + element + "> has no '" + key + "'";
    }
    bool complete = false;
    out = count == 4 ? parseVector4(it->second, " ", &complete)
                     : Vec4(parseVector3(it->second, " ", &complete), 0.0f);
    // "nan", "inf" and numbers beyond a float read as numbers but would give
    // volumes and character heights that are none.
    for (int i = 0; complete && i < count; ++i) {
        complete = std::isfinite(out[i]);
    }
    if (!complete) {
        return "<" + element + "> '" + key + "': expected " + std::to_string(count) +
               " finite numbers, found '" + it->second + "'";
    }
    return "";
}

}  // namespace collision_data

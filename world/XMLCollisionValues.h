#pragma once

// Reading the point attributes of the collision data files, shared by their
// two loaders: numbers split at single spaces, as many as the value needs.

#include "base/Parse.h"
#include "base/XMLParser.h"

#include <cmath>
#include <string>

namespace collision_data {

enum class Numbers {
    kComplete,
    kShort,      // fewer numbers than needed (or none): the missing ones read 0
    kNotFinite,  // "nan", "inf" or beyond a float: no usable volume
};

// Reads `count` numbers (3 or 4) of an attribute into out (missing numbers
// read 0); problem is empty when complete, else it names the element and the
// attribute.
inline Numbers readNumbers(const XMLAttributes& attributes, const std::string& element,
                           const std::string& key, int count, Vec4& out, std::string& problem) {
    problem.clear();
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        out = Vec4(0.0f);
        problem = "<" + element + "> has no '" + key + "'; it reads as 0";
        return Numbers::kShort;
    }
    bool complete = false;
    out = count == 4 ? parseVector4(it->second, " ", &complete)
                     : Vec4(parseVector3(it->second, " ", &complete), 0.0f);
    // "nan", "inf" and numbers beyond a float read as numbers but would give
    // volumes and character heights that are none.
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(out[i])) {
            problem = "<" + element + "> '" + key + "': expected " + std::to_string(count) +
                      " finite numbers, found '" + it->second + "'";
            return Numbers::kNotFinite;
        }
    }
    if (!complete) {
        problem = "<" + element + "> '" + key + "': expected " + std::to_string(count) +
                  " numbers, found '" + it->second + "'; the missing ones read as 0";
        return Numbers::kShort;
    }
    return Numbers::kComplete;
}

}  // namespace collision_data

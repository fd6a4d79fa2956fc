/*
 * Implements the reader shared by readPoint and readSize. It scans up to count numbers into zeroed
 * storage and reports what was used. It returns false only for a value that is not finite, and
 * callers then drop the element.
 */
#include "world/XMLCollisionValues.h"

#include "base/Parse.h"

#include <cmath>

bool CXMLCollisionValues::read(const std::string& element, const XMLAttributes& attributes,
                               const std::string& key, int count, Vec4& out,
                               const std::string& leftOut, bool size) {
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    out = Vec4(0.0f);
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        reportIssue("<" + element + "> has no '" + key + "'; " + formatNumbers(values, count) +
                    " used");
        return true;
    }
    const NumberList read = scanNumbers(it->second, count, values);
    if (read == NumberList::kNotFinite) {
        reportValue(element, key, std::to_string(count) + " finite numbers", it->second,
                    leftOut + " is left out");
        return false;
    }
    bool negative = false;
    // For sizes, each value is made non-negative: "-2 3 4" gives 2 3 4, with a report. Unused
    // components stay 0, so a count of 3 leaves w at 0.
    for (int i = 0; size && i < count; ++i) {
        negative = negative || values[i] < 0.0f;
        values[i] = std::fabs(values[i]);
    }
    if (read != NumberList::kWhole || negative) {
        reportValue(element, key,
                    std::to_string(count) + (size ? " sizes of 0 or more" : " numbers"),
                    it->second, formatNumbers(values, count) + " used");
    }
    out = Vec4(values[0], values[1], values[2], values[3]);
    return true;
}

#include "world/XMLAnimationRigid.h"

#include "base/Parse.h"

void XMLAnimationRigid::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "S") {
        TRigidKey key;
        key.frame = getFloat(attributes, "frame", -1.0f);
        std::vector<float> v = parseFloats(getString(attributes, "value", ""));
        if (v.size() < 7) {
            reportIssue("<S> 'value': expected 7 numbers, found " + std::to_string(v.size()) +
                        "; the missing ones read as position 0 and no rotation");
        }
        float* fields[7] = {&key.x, &key.y, &key.z, &key.qx, &key.qy, &key.qz, &key.qw};
        for (std::size_t i = 0; i < 7 && i < v.size(); ++i) {
            *fields[i] = v[i];
        }
        data_.keys.push_back(key);
    } else if (name == "Duration") {
        data_.Duration = getFloat(attributes, "value", -1.0f);
    } else if (name == "NumSamples") {
        data_.NumSamples = getInt(attributes, "value", -1);
    } else if (name == "DurationPerTick") {
        data_.DurationPerTick = getFloat(attributes, "value", -1.0f);
    } else if (name == "Name") {
        data_.Name = getString(attributes, "value", "");
    }
}

/*
 * Turns each element of a rigid-animation file into keys or header fields as the parser reports
 * them. Keys are appended in file order, and each header element overwrites its field, so data_
 * builds up across every parse this object runs.
 */
#include "world/XMLAnimationRigid.h"

#include "base/Parse.h"

void XMLAnimationRigid::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "S") {
        TRigidKey key;
        key.frame = readFloat(name, attributes, "frame", -1.0f);
        // A faulty key reads position 0 and no rotation where it lacks
        // numbers, and 0 for a number it cannot read.
        const std::string value = getString(attributes, "value", "");
        float v[7];
        const NumberList read = scanNumbers(value, 7, v);
        const std::size_t given = splitString(value, " \t\n\r").size();
        // given counts the tokens written, not the good numbers. With "1 2 3" qw is padded to 1,
        // so the key is unturned. Seven tokens with an unreadable qw leave qw at 0.
        if (given < 7) {
            v[6] = 1.0f;
        }
        if (read != NumberList::kWhole) {
            reportValue(name, "value", "7 numbers", value, formatNumbers(v, 7) + " used");
        }
        float* fields[7] = {&key.x, &key.y, &key.z, &key.qx, &key.qy, &key.qz, &key.qw};
        for (int i = 0; i < 7; ++i) {
            *fields[i] = v[i];
        }
        data_.keys.push_back(key);
    } else if (name == "Duration") {
        data_.Duration = readFloat(name, attributes, "value", -1.0f);
    } else if (name == "NumSamples") {
        data_.NumSamples = readInt(name, attributes, "value", -1);
    } else if (name == "DurationPerTick") {
        data_.DurationPerTick = readFloat(name, attributes, "value", -1.0f);
    } else if (name == "Name") {
        data_.Name = getString(attributes, "value", "");
    }
}

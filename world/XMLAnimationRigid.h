#pragma once

// Reads a rigid-animation file: "S" elements append keys ("frame", and
// "value" with x y z qx qy qz qw), "Name", "Duration", "NumSamples" and
// "DurationPerTick" carry the header values in their "value".

#include "base/XMLParser.h"
#include "world/RigidAnimData.h"

class XMLAnimationRigid : public CXMLParser {
public:
    // What the parses so far have read: use one loader per file.
    const TRigidAnimData& getData() const { return data_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    TRigidAnimData data_;
};

#pragma once

// Base of the character data loaders. Elements are recognised by name
// whatever their nesting, and a missing attribute takes a fixed default.
// Values go through the base's checked readers, which report values that
// are no number (with the file, line, element and attribute) and use the
// default for them, so one bad value never leaves a field undefined and the
// rest of the file still loads.
//
// A "states" element followed by "state" elements builds a TStateTable:
//   <states size="N"/>                     N empty names, animations emptied
//   <state ID="s" name="..." anim="..."/>  names[s + 1] = name; anims[name] = anim
// A "state" that the last "states" does not cover is reported and left out.

#include "base/XMLParser.h"
#include "characters/StateTable.h"

#include <string>

class CCharacterXMLParser : public CXMLParser {
public:
    // Largest "states" "size" taken; a larger one is reported and cut to it.
    static constexpr int kMaxStates = 1024;

    // Starts from the loader's defaults, then reads the file / the text. False
    // when the document is missing or malformed; getIssues() lists every
    // problem, including bad values, which do not make the load fail.
    bool load(const std::string& path);
    bool loadText(const std::string& text, const std::string& name = "");

protected:
    // Puts every record of the loader back to its defaults.
    virtual void resetRecords() = 0;

    // Handles a "states" or "state" element into `table`; false (and nothing
    // done) for any other element.
    bool readStateElement(const std::string& element, const XMLAttributes& attributes,
                          TStateTable& table);
    // The name of the last "state" read since the last "states".
    const std::string& currentStateName() const { return currentStateName_; }

private:
    std::string currentStateName_;
};

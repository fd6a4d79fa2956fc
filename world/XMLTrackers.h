#pragma once

#include "base/XMLParser.h"
#include "world/TrackerData.h"

#include <map>
#include <memory>
#include <string>

// Definitions by owner name, then tracker name.
using TTrackerDefinitions =
    std::map<std::string, std::map<std::string, std::unique_ptr<TTrackerData>>>;

// The text of a "delta" value, four bracketed rows of three numbers inside
// an outer pair of brackets: "[ [1,0,0] [0,1,0] [0,0,1] [0,0.5,0] ]", or
// the same without blanks. Rows 1 to 3 take w 0, row 4 w 1. False, out
// untouched, when the text has fewer than four rows holding numbers or a row
// has fewer than three numbers.
bool parseBracketedMatrix(const std::string& text, Matrix& out);

// Reads trackers.xml. One set of working fields is overwritten by each
// element, so a "tracker" that omits "delta", "bone_name" or "colision"
// takes the values of the one before it. The end of a "tracker" builds the
// definition of its kind ("mesh", "mesh_bone", "mesh_bone_colision"; any
// other kind is reported and skipped) under (propietario, anclaje_name),
// replacing an earlier one of the same pair.
class XMLTrackers : public CXMLParser {
public:
    TTrackerDefinitions& getDefinitions() { return definitions_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    TTrackerDefinitions definitions_;
    std::string owner_;
    std::string tracker_;
    std::string kind_;
    Matrix offset_{1.0f};
    Matrix collisionOffset_{1.0f};
    std::string boneName_;
    std::uint32_t tag_ = 3;
    Vec3 boxSize_{0.0f};
    Vec3 boxPosition_{0.0f};
};

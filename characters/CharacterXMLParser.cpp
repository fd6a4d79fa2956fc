/*
 * Loads character data. Each load first puts the loader's records and the current state name back
 * to their defaults, then parses. readStateElement builds a TStateTable from a "states" element
 * and the "state" elements after it: it clamps the size and skips any state the table cannot hold.
 */
#include "characters/CharacterXMLParser.h"

bool CCharacterXMLParser::load(const std::string& path) {
    // Resetting before parsing keeps a second load from mixing in records left by the first.
    resetRecords();
    currentStateName_.clear();
    return parseFile(path);
}

bool CCharacterXMLParser::loadText(const std::string& text, const std::string& name) {
    resetRecords();
    currentStateName_.clear();
    return parseText(text, name) != 0;
}

bool CCharacterXMLParser::readStateElement(const std::string& element,
                                           const XMLAttributes& attributes, TStateTable& table) {
    if (element == "states") {
        // A missing 'size' gives a one-entry table, which can hold only the name of ID -1.
        int size = readInt(element, attributes, "size", 1);
        if (size < 0) {
            reportIssue("<states> 'size' " + std::to_string(size) +
                        " is negative; the table is left empty");
            size = 0;
        } else if (size > kMaxStates) {
            reportIssue("<states> 'size' " + std::to_string(size) + " is above " +
                        std::to_string(kMaxStates) + "; cut to it");
            size = kMaxStates;
        }
        // assign replaces the old names, so each "states" starts a fresh table; size 3 gives three
        // empty names, for IDs -1, 0 and 1.
        table.names.assign(static_cast<std::size_t>(size), std::string());
        table.anims.clear();
        currentStateName_.clear();
        return true;
    }
    if (element != "state") {
        return false;
    }
    // A missing 'ID' reads as -1, which writes its name to index 0.
    const int id = readInt(element, attributes, "ID", -1);
    const std::string name = getString(attributes, "name", "");
    const std::string anim = getString(attributes, "anim", "");
    currentStateName_ = name;
    // Index id + 1 must lie in the table, or the name would be written
    // outside it.
    if (id < -1 || static_cast<long long>(id) + 1 >= static_cast<long long>(table.names.size())) {
        reportIssue("<state> 'ID' " + std::to_string(id) + " ('" + name +
                    "') is outside the table of the last <states> (size " +
                    std::to_string(table.names.size()) + "): ignored");
        return true;
    }
    table.names[static_cast<std::size_t>(id + 1)] = name;
    // A later state with the same name replaces the earlier one's animation.
    table.anims[name] = anim;
    return true;
}

/*
 * Reads the menu barrel's state table: every start element goes to the shared state-element
 * reader, which fills states_, and resetRecords swaps in an empty table so a new read starts from
 * nothing.
 */
#pragma once

// The menu barrel's state table from "parametrosBarrilMenu.xml".

#include "characters/CharacterXMLParser.h"
#include "characters/StateTable.h"

class XMLBarrilMenu : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "parametrosBarrilMenu.xml";

    const TStateTable& getStates() const { return states_; }

protected:
    void resetRecords() override { states_ = TStateTable(); }
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        readStateElement(name, attributes, states_);
    }

private:
    TStateTable states_;
};

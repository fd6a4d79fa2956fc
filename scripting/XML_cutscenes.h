#pragma once

#include "base/XMLParser.h"

#include <memory>
#include <string>
#include <vector>

// One timed call of a cutscene: the global script function (may be empty)
// called once the cutscene has run for timestamp seconds.
struct TCutsceneEvent {
    float timestamp = 0.0f;
    std::string function;
};

// A timed list of script calls with a total duration.
struct TCutscene {
    // Index of the next event to fire; 0 when the cutscene starts.
    int step = 0;
    float duration = 0.0f;
    bool interruptible = true;
    // Called when the cutscene ends, by time, by the script or by a skip.
    std::string endingFunction;
    // In file order, not sorted: an event waits for every event before it.
    std::vector<TCutsceneEvent> events;
};

// Reader of the cutscene file. "cutscenes" empties the list; each
// "cutscene" stores a record in the slot of its "ID" (the list grows to
// hold it, gaps stay empty, a second cutscene of one ID replaces the
// first); each "evento" joins the last cutscene read.
//
// What the reader refuses, reported with its line: a cutscene whose ID is
// missing, not an integer, negative or above kMaxId (the list would grow to
// any size a file asks for), together with its events; an event outside a
// cutscene; a duration or timestamp that is not a finite number, or a
// negative duration (both fall back to 0, so the cutscene still ends).
class XML_cutscenes : public CXMLParser {
public:
    static constexpr int kMaxId = 255;

    std::vector<std::unique_ptr<TCutscene>> cutscenes;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    void readCutscene(const XMLAttributes& attributes);
    void readEvent(const XMLAttributes& attributes);
    float readSeconds(const XMLAttributes& attributes, const char* element, const char* key);

    // Slot the events go to; -1 before any cutscene or after one left out.
    int currentId_ = -1;
    // The last cutscene element was refused: its events go with it quietly.
    bool skippingEvents_ = false;
};

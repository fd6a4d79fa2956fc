#pragma once

#include "scripting/XML_cutscenes.h"

#include <memory>
#include <string>
#include <vector>

class CLogic;
struct LoadIssue;

// Plays the cutscenes of the cutscene file, one at a time: a cutscene is a
// timed list of script calls. While one plays the player leaves control and
// every living alien stands still, so the scripts can move them; at its end
// (by time, by the script, or skipped by the player) its ending function
// runs and both are given back their own will.
//
// Script calls made by a cutscene may stop it or start another: the frame's
// run of events stops as soon as the cutscene it was firing is no longer
// the one playing.
class CCutscenePlayer {
public:
    enum State { kIdle = 0, kPlaying = 1 };

    CCutscenePlayer();
    ~CCutscenePlayer();
    CCutscenePlayer(const CCutscenePlayer&) = delete;
    CCutscenePlayer& operator=(const CCutscenePlayer&) = delete;

    // Reads <logic's data folder>xml/<fileName> (./data/xml/ without a host)
    // and replaces the held cutscenes by its own; a cutscene playing is
    // stopped first. The host calls the scripts and reaches the player and
    // the aliens; it must outlive this player's use of it. False when the
    // file is missing or malformed (the cutscenes read before the problem
    // are kept); every problem is logged with its file and line.
    bool load(CLogic* logic, const std::string& fileName, std::vector<LoadIssue>* issues = nullptr);
    // The same over a file held in memory; name is used in messages.
    bool loadText(CLogic* logic, const std::string& text, const std::string& name,
                  std::vector<LoadIssue>* issues = nullptr);

    // Only while idle, for an index that holds a cutscene: the player and
    // the aliens enter cutscene mode. Anything else is ignored.
    void start(int index);
    // Advances the clock and fires the events that have come due; ends the
    // cutscene once the clock reaches its duration.
    void update(float dt);
    // Runs the ending function of the cutscene playing (if any), then goes
    // idle and gives the player and the aliens back their control, also when
    // nothing was playing.
    void stop();
    // Abandons the cutscene playing without its ending function (a
    // checkpoint restore or a level change throws away the story it was
    // telling: its ending must not spawn or queue into the world that
    // follows), then gives the player and the aliens back their control.
    // Safe from inside one of the cutscene's own calls.
    void cancel();
    bool isInterruptible() const;

    int getState() const { return state_; }
    int getCurrentIndex() const { return currentIndex_; }
    float getElapsed() const { return elapsed_; }
    // Slots by ID; an empty slot is null.
    const std::vector<std::unique_ptr<TCutscene>>& getCutscenes() const { return cutscenes_; }

private:
    TCutscene* current() const;
    void advance();
    bool fireDueEvent();
    void enterCutsceneMode();
    void leaveCutsceneMode();
    void callScript(const std::string& name);
    bool take(XML_cutscenes& reader, bool parsed, const std::string& name,
              std::vector<LoadIssue>* issues);

    std::vector<std::unique_ptr<TCutscene>> cutscenes_;
    CLogic* logic_ = nullptr;
    int currentIndex_ = -1;
    int state_ = kIdle;
    float elapsed_ = 0.0f;
    // Counts starts, so a run of events can tell its cutscene was replaced.
    unsigned startCount_ = 0;
    // The ending function is running: a stop it asks for skips it.
    bool ending_ = false;
};

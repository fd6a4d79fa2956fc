/*
 * Plays one cutscene at a time from slots read by XML_cutscenes. load and loadText parse the file,
 * then take gathers the issues, stops any cutscene playing and swaps in the new slots. start
 * resets the chosen cutscene and puts the host's player and enemy manager into cutscene mode.
 * update adds time, and advance fires each due event in order, ending the cutscene at its
 * duration. stop, cancel and a lost record each go idle and leave cutscene mode; of these, only
 * stop calls the ending function.
 */
#include "scripting/CutscenePlayer.h"

#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

#include <utility>

CCutscenePlayer::CCutscenePlayer() = default;
CCutscenePlayer::~CCutscenePlayer() = default;

bool CCutscenePlayer::take(XML_cutscenes& reader, bool parsed, const std::string& name,
                           std::vector<LoadIssue>* issues) {
    // Its problems were logged once each by the reader.
    if (issues != nullptr) {
        issues->insert(issues->end(), reader.getIssues().begin(), reader.getIssues().end());
    }
    if (!parsed) {
        if (issues != nullptr && reader.getIssues().empty()) {
            issues->push_back({name, 0, reader.getError()});
        }
    }
    // The records go with their slots: a cutscene playing must not outlive
    // its definition.
    if (state_ == kPlaying) {
        stop();
    }
    // The slots are replaced even when parsing failed, so the cutscenes read before the problem
    // take the old list's place.
    cutscenes_ = std::move(reader.cutscenes);
    return parsed;
}

bool CCutscenePlayer::load(CLogic* logic, const std::string& fileName,
                           std::vector<LoadIssue>* issues) {
    logic_ = logic;
    const std::string folder = logic != nullptr ? logic->getDataFolder() : "./data/";
    XML_cutscenes reader;
    reader.setFallback("cutscenes not read are not played");
    const bool parsed = reader.parseFile(folder + "xml/" + fileName);
    return take(reader, parsed, folder + "xml/" + fileName, issues);
}

bool CCutscenePlayer::loadText(CLogic* logic, const std::string& text, const std::string& name,
                               std::vector<LoadIssue>* issues) {
    logic_ = logic;
    XML_cutscenes reader;
    reader.setFallback("cutscenes not read are not played");
    const bool parsed = reader.parseText(text, name) == 1;
    return take(reader, parsed, name, issues);
}

// Null while idle (-1), for an index past the slots, or for an empty slot.
TCutscene* CCutscenePlayer::current() const {
    if (currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= cutscenes_.size()) {
        return nullptr;
    }
    return cutscenes_[static_cast<size_t>(currentIndex_)].get();
}

void CCutscenePlayer::start(int index) {
    if (state_ != kIdle || index < 0 || static_cast<size_t>(index) >= cutscenes_.size() ||
        cutscenes_[static_cast<size_t>(index)] == nullptr) {
        return;
    }
    elapsed_ = 0.0f;
    state_ = kPlaying;
    currentIndex_ = index;
    // A script that stops this cutscene and starts another from inside an event changes this
    // count, which advance compares against.
    ++startCount_;
    cutscenes_[static_cast<size_t>(index)]->step = 0;
    enterCutsceneMode();
}

void CCutscenePlayer::update(float dt) {
    if (state_ == kPlaying) {
        elapsed_ += dt;
        advance();
    }
}

void CCutscenePlayer::advance() {
    if (current() == nullptr) {
        // Only a replaced list leaves a playing index without its record
        // (load stops first); the player must not stay locked all the same.
        currentIndex_ = -1;
        elapsed_ = 0.0f;
        state_ = kIdle;
        leaveCutsceneMode();
        return;
    }
    // Example: events at 0.5 and 1.0 with elapsed reaching 1.2 in one frame. Both fire in this
    // loop and step ends at 2; the cutscene then stops only if its duration is at most 1.2.
    const unsigned started = startCount_;
    while (fireDueEvent()) {
        // The event may have stopped this cutscene or started another.
        if (state_ != kPlaying || startCount_ != started) {
            return;
        }
        // The checks above mean current() is still the cutscene whose event just fired, so the
        // step moves past that event.
        ++current()->step;
    }
    if (state_ == kPlaying && startCount_ == started && elapsed_ >= current()->duration) {
        stop();
    }
}

// Fires at most one event: the one at step, once elapsed reaches its timestamp. An empty function
// name still counts as fired, so the step moves on.
bool CCutscenePlayer::fireDueEvent() {
    TCutscene* cutscene = current();
    if (cutscene == nullptr || cutscene->step < 0 ||
        static_cast<size_t>(cutscene->step) >= cutscene->events.size()) {
        return false;
    }
    const TCutsceneEvent& event = cutscene->events[static_cast<size_t>(cutscene->step)];
    if (elapsed_ < event.timestamp) {
        return false;
    }
    if (!event.function.empty()) {
        // A copy: the call may reach code that replaces the records.
        callScript(std::string(event.function));
    }
    return true;
}

void CCutscenePlayer::stop() {
    if (state_ == kPlaying && !ending_) {
        if (TCutscene* cutscene = current(); cutscene != nullptr && !cutscene->endingFunction.empty()) {
            // The ending function runs while the player and the aliens are
            // still in cutscene mode; a stop it asks for itself only ends
            // the cutscene once.
            const std::string name = cutscene->endingFunction;
            ending_ = true;
            callScript(name);
            ending_ = false;
        }
    }
    // These steps run whether or not anything was playing, so leaveCutsceneMode is called even
    // from idle.
    elapsed_ = 0.0f;
    state_ = kIdle;
    currentIndex_ = -1;
    leaveCutsceneMode();
}

// Unlike stop, no script runs, and control is given back only when something was playing.
void CCutscenePlayer::cancel() {
    const bool wasPlaying = state_ == kPlaying;
    elapsed_ = 0.0f;
    state_ = kIdle;
    currentIndex_ = -1;
    if (wasPlaying) {
        leaveCutsceneMode();
    }
}

bool CCutscenePlayer::isInterruptible() const {
    const TCutscene* cutscene = current();
    return state_ == kPlaying && cutscene != nullptr && cutscene->interruptible;
}

void CCutscenePlayer::callScript(const std::string& name) {
    // Without a host, script calls are dropped, so events still advance but do nothing.
    if (logic_ != nullptr) {
        logic_->callFunction(name);
    }
}

void CCutscenePlayer::enterCutsceneMode() {
    // The world, the player and the enemy manager may each be missing; whichever exists is
    // switched and the rest are skipped.
    ILogicWorld* world = logic_ != nullptr ? logic_->getWorld() : nullptr;
    if (world == nullptr) {
        return;
    }
    if (TEntityPlayer* player = world->playerEntity()) {
        player->enterCutscene();
    }
    if (CEnemyManager* enemies = world->enemyManager()) {
        enemies->enterCutscene();
    }
}

void CCutscenePlayer::leaveCutsceneMode() {
    ILogicWorld* world = logic_ != nullptr ? logic_->getWorld() : nullptr;
    if (world == nullptr) {
        return;
    }
    if (TEntityPlayer* player = world->playerEntity()) {
        player->leaveCutscene();
    }
    if (CEnemyManager* enemies = world->enemyManager()) {
        enemies->leaveCutscene();
    }
}

#pragma once

#include "platform/IInputSource.h"

#include <set>
#include <utility>
#include <vector>

// Keys and pad state set by a test; rumble calls are recorded. A key set down
// that was up counts as pressed until the next poll ends, as a real key does;
// the pad's presses are whatever the test puts in its state.
class CRecordingInputSource : public IInputSource {
public:
    void setKey(int virtualKey, bool down) {
        if (down) {
            if (keys_.insert(virtualKey).second) {
                presses_.insert(virtualKey);
            }
        } else {
            keys_.erase(virtualKey);
        }
    }
    // nullptr disconnects the pad.
    void setPad(const PadState* pad) {
        padConnected_ = pad != nullptr;
        pad_ = pad != nullptr ? *pad : PadState{};
    }
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& rumbleCalls() const {
        return rumble_;
    }

    bool isKeyDown(int virtualKey) const override { return keys_.count(virtualKey) != 0; }
    bool wasKeyPressed(int virtualKey) const override { return presses_.count(virtualKey) != 0; }
    void endPoll() override { presses_.clear(); }
    bool getPadState(PadState& out) override {
        if (padConnected_) {
            out = pad_;
        }
        return padConnected_;
    }
    void setRumble(std::uint16_t low, std::uint16_t high) override {
        rumble_.emplace_back(low, high);
    }

private:
    std::set<int> keys_;
    std::set<int> presses_;
    bool padConnected_ = false;
    PadState pad_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> rumble_;
};

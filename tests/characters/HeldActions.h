#pragma once

// The player's tests press keys the way a person does: exactly the given
// actions held this frame (through the game's own key for each), then the
// input's poll, which turns the change into new presses and releases.

#include "platform/Input.h"
#include "platform/RecordingInputSource.h"

#include <algorithm>
#include <vector>

inline void holdActions(CRecordingInputSource& source, CInput& input, const std::vector<int>& held,
                        float dt) {
    for (int action : {0, 1, 2, 3, 6, 7, 8, 9, 10}) {
        const bool down = std::find(held.begin(), held.end(), action) != held.end();
        source.setKey(input.keyForAction(action), down);
    }
    input.poll(dt);
}

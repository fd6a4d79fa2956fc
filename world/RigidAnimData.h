#pragma once

// A keyframed rigid path: poses (rotation and translation) sampled at a
// fixed time step. Loaded once per file and shared through the rigid
// animation cache.

#include <string>
#include <vector>

struct TRigidKey {
    float frame = -1.0f;  // the key's frame number in the file; playback ignores it
    float qx = 0.0f, qy = 0.0f, qz = 0.0f, qw = 1.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct TRigidAnimData {
    std::vector<TRigidKey> keys;
    std::string Name;
    float Duration = -1.0f;
    // Keys playback walks through; never more than keys.size().
    int NumSamples = -1;
    float DurationPerTick = -1.0f;  // seconds from one key to the next
};

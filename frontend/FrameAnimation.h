#pragma once

#include <vector>

struct TTexture;

// A frame-by-frame texture animation: one texture per frame, shown for a
// fixed duration each.
class CFrameAnimation {
public:
    enum Mode { kOnce = 0, kLoop = 1, kStopped = 2 };

    std::vector<const TTexture*> frames;
    int mode = kOnce;
    float elapsed = 0.0f;  // into the current frame
    float frameDuration = 1.0f / 30.0f;
    bool finished = false;
    int current = 0;

    // Advances by dt and steps at most one frame per call, however long the
    // step (a slow frame never skips pictures; the time left over is
    // dropped): a looping animation wraps, a one-shot one holds its last
    // frame, finishes and stops, a stopped one stays. True when the current
    // frame changed.
    bool update(float dt);
    // Null when there are no frames.
    const TTexture* currentTexture() const;
};

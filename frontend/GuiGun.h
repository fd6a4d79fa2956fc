#pragma once

#include "frontend/GuiElement.h"

#include <deque>
#include <string>
#include <vector>

// The revolver indicator in the lower right: the gun loads bullet by bullet
// (one picture sequence per bullet count), loops while full and recoils on
// every shot. Counts earned while a sequence plays wait their turn, and so
// do shots fired during a recoil. Whatever was called last, the count shown
// ends at the count given last: a count given at once drops the loads still
// waiting, which would otherwise play an older count over it. The loop and
// recoil pictures hold no bullets: the count's overlay drawn over them holds
// the chambers with the label, so the bullets drawn are the count shown.
class CGuiGun : public CGuiElement {
public:
    enum State { kLoading = 0, kRecoiling = 1, kLooping = 2 };
    static constexpr int kMaxBullets = 6;
    static constexpr float kFrameTime = 1.0f / 30.0f;

    CGuiGun() {
        x = 0.875f;
        y = 0.84f;
    }

    void update(float dt) override;
    void render() override;
    void init(const TFrontendContext& context) override;

    // Shows n at once: the last picture of its sequence, nothing played,
    // nothing left waiting.
    void setBullets(int n);
    // Changes the count shown and drops the loads waiting (the aim marks shots).
    void setCurrentSequence(int n);
    // Plays the load sequence of n, after the one playing if any; nothing
    // when n is already the count the gun ends on.
    void animateBullets(int n);
    // The count shown once the waiting loads have played.
    int finalCount() const { return loadQueue.empty() ? shown : loadQueue.back(); }
    void fire();

    // A picture render draws: the texture and its file under the display
    // class's folder (what a test reads the drawn chambers from).
    struct Layer {
        const TTexture* texture = nullptr;
        std::string file;
    };
    // What render draws now, bottom first; nothing while hidden.
    std::vector<Layer> drawnLayers() const;

    std::vector<std::vector<const TTexture*>> loadSequences;
    std::deque<int> loadQueue;
    std::vector<const TTexture*> loopFrames;
    std::vector<const TTexture*> recoilFrames;
    std::vector<const TTexture*> bulletOverlays;
    int recoilQueue = 0;
    int shown = 0;
    int frame = 0;
    int state = kLoading;
    float frameDt = 0.0f;
    float time = 0.0f;

private:
    int lastFrameOf(int sequence) const;
    const TTexture* pick(const std::vector<const TTexture*>& list, int index) const;
};

/*
 * Animates the gun icon in three states. Loading plays the picture sequence for the shown bullet
 * count. Recoiling plays the shot and replays it for queued shots. Looping cycles while the gun is
 * idle. Count changes that arrive during a load wait in loadQueue. fire() drops them and shows
 * their final count over the recoil. drawnLayers() turns the state into textures with their file
 * names, adding the count overlay outside loading. init() must run before anything is drawn.
 */
#include "frontend/GuiGun.h"

#include <cstdio>
#include <string>

namespace {

// Numbers are padded to three digits, so 7 gives gui_gun_007.dds.
std::string gunFrame(int number) {
    char name[40];
    std::snprintf(name, sizeof name, "gui/gun/gui_gun_%03d.dds", number);
    return name;
}

std::string overlayFile(int count) {
    return "gui/gun/gui_gun_" + std::to_string(count) + "bullet.dds";
}

// The number of each list's first picture: the load sequences of 0 to 6
// bullets, the loop and the recoil, each list running on to the next.
constexpr int kSequenceFirst[CGuiGun::kMaxBullets + 2] = {1, 2, 6, 10, 14, 18, 22, 32};
// The loop uses pictures 32 to 41 (ten frames), and the recoil uses 42 to 48 (seven).
constexpr int kLoopFirst = 32;
constexpr int kLoopLast = 41;
constexpr int kRecoilFirst = 42;
constexpr int kRecoilLast = 48;

}  // namespace

void CGuiGun::init(const TFrontendContext& context) {
    context_ = &context;
    const auto frames = [&](int first, int last) {
        std::vector<const TTexture*> list;
        for (int i = first; i <= last; ++i) {
            list.push_back(loadTexture(gunFrame(i), false));
        }
        return list;
    };
    loadSequences.clear();
    for (int n = 0; n <= kMaxBullets; ++n) {
        // Sequence n runs from its first picture up to the next list's first, minus one. For
        // example, 0 bullets is picture 1 alone, 1 bullet is 2 to 5, and 6 bullets is 22 to 31.
        loadSequences.push_back(frames(kSequenceFirst[n], kSequenceFirst[n + 1] - 1));
    }
    loopFrames = frames(kLoopFirst, kLoopLast);
    recoilFrames = frames(kRecoilFirst, kRecoilLast);
    bulletOverlays.clear();
    for (int i = 0; i <= kMaxBullets; ++i) {
        bulletOverlays.push_back(loadTexture(overlayFile(i), false));
    }
}

// An unknown sequence rests on frame 0.
int CGuiGun::lastFrameOf(int sequence) const {
    if (sequence < 0 || sequence >= static_cast<int>(loadSequences.size())) {
        return 0;
    }
    return static_cast<int>(loadSequences[static_cast<std::size_t>(sequence)].size()) - 1;
}

const TTexture* CGuiGun::pick(const std::vector<const TTexture*>& list, int index) const {
    return index >= 0 && index < static_cast<int>(list.size())
               ? list[static_cast<std::size_t>(index)]
               : nullptr;
}

// The count is set without animation, resting on its sequence's last picture. A full gun then
// moves to the loop after one frame time.
void CGuiGun::setBullets(int n) {
    shown = n;
    frame = lastFrameOf(n);
    state = kLoading;
    loadQueue.clear();
    recoilQueue = 0;
    time = 0.0f;
}

void CGuiGun::setCurrentSequence(int n) {
    shown = n;
    loadQueue.clear();
    // A marked shot plays no load: a gun resting on a sequence's picture
    // rests on the last one of the new count's.
    if (state == kLoading) {
        frame = lastFrameOf(n);
        time = 0.0f;
    }
}

void CGuiGun::animateBullets(int n) {
    // A count equal to finalCount() starts nothing.
    if (n == finalCount()) {
        return;
    }
    // An idle or recoiling gun starts the new count's sequence from its first picture. A loading
    // gun queues the count.
    if (state != kLoading) {
        shown = n;
        frame = 0;
        state = kLoading;
    } else {
        loadQueue.push_back(n);
    }
}

void CGuiGun::fire() {
    // The recoil shows the count over its pictures: loads still waiting
    // would never play after it, so their last count is the one shown.
    shown = finalCount();
    loadQueue.clear();
    if (state == kRecoiling) {
        // A shot during the recoil replays it once more when it ends.
        ++recoilQueue;
    } else {
        frame = 0;
        state = kRecoiling;
    }
}

void CGuiGun::update(float dt) {
    frameDt = dt;
    updateFade(dt);
    switch (state) {
        case kLoading:
            // Frames advance one per kFrameTime until the sequence's last picture.
            if (frame < lastFrameOf(shown)) {
                time += dt;
                if (time >= kFrameTime) {
                    time = 0.0f;
                    ++frame;
                }
            } else if (!loadQueue.empty()) {
                frame = 0;
                shown = loadQueue.front();
                loadQueue.pop_front();
                time = 0.0f;
            } else if (shown == kMaxBullets) {
                time += dt;
                if (time >= kFrameTime) {
                    frame = 0;
                    time = 0.0f;
                    state = kLooping;
                }
            }
            break;
        case kRecoiling:
            if (frame < static_cast<int>(recoilFrames.size()) - 1) {
                time += dt;
                if (time >= kFrameTime) {
                    ++frame;
                    time = 0.0f;
                }
            } else if (recoilQueue == 0) {
                // When the recoil ends, the gun goes to the loop whatever its count.
                state = kLooping;
            } else {
                frame = 0;
                --recoilQueue;
                time = 0.0f;
            }
            break;
        case kLooping:
            time += dt;
            if (time >= kFrameTime) {
                time = 0.0f;
                // The frame wraps, so with ten loop pictures frame 9 goes to 0.
                frame = loopFrames.empty() ? 0 : (frame + 1) % static_cast<int>(loopFrames.size());
            }
            break;
        default:
            break;
    }
}

std::vector<CGuiGun::Layer> CGuiGun::drawnLayers() const {
    std::vector<Layer> layers;
    if (!visible) {
        return layers;
    }
    const auto add = [&](const std::vector<const TTexture*>& list, int index, int firstFile) {
        // The file name comes from the list's first picture plus the index, even when the texture
        // failed to load.
        layers.push_back({pick(list, index), gunFrame(firstFile + index)});
    };
    // A count outside 0 to kMaxBullets draws no load sequence and no overlay.
    const bool counted = shown >= 0 && shown <= kMaxBullets;
    switch (state) {
        case kLoading:
            if (counted) {
                // A count changed under a sequence rests on the last picture
                // of its own.
                const int last = lastFrameOf(shown);
                add(loadSequences[static_cast<std::size_t>(shown)], frame < last ? frame : last,
                    kSequenceFirst[shown]);
            }
            break;
        case kRecoiling:
            add(recoilFrames, frame, kRecoilFirst);
            break;
        default:
            add(loopFrames, frame, kLoopFirst);
            break;
    }
    // The overlay is drawn after the gun picture, so it appears on top. It follows the recoil and
    // loop pictures only, as the load sequences show the count themselves.
    if (state != kLoading && counted) {
        layers.push_back({pick(bulletOverlays, shown), overlayFile(shown)});
    }
    return layers;
}

void CGuiGun::render() {
    for (const Layer& layer : drawnLayers()) {
        drawSprite(layer.texture, colour, x, y, true);
    }
}

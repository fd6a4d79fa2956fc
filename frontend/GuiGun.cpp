#include "frontend/GuiGun.h"

#include <cstdio>
#include <string>

namespace {

std::string gunFrame(int number) {
    char name[40];
    std::snprintf(name, sizeof name, "gui/gun/gui_gun_%03d.dds", number);
    return name;
}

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
    loadSequences = {frames(1, 1),   frames(2, 5),   frames(6, 9),  frames(10, 13),
                     frames(14, 17), frames(18, 21), frames(22, 31)};
    loopFrames = frames(32, 41);
    recoilFrames = frames(42, 48);
    bulletOverlays.clear();
    for (int i = 0; i <= kMaxBullets; ++i) {
        bulletOverlays.push_back(
            loadTexture("gui/gun/gui_gun_" + std::to_string(i) + "bullet.dds", false));
    }
}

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
}

void CGuiGun::animateBullets(int n) {
    if (n == finalCount()) {
        return;
    }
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
                frame = loopFrames.empty() ? 0 : (frame + 1) % static_cast<int>(loopFrames.size());
            }
            break;
        default:
            break;
    }
}

void CGuiGun::render() {
    if (!visible) {
        return;
    }
    switch (state) {
        case kLoading:
            if (shown >= 0 && shown < static_cast<int>(loadSequences.size())) {
                drawSprite(pick(loadSequences[static_cast<std::size_t>(shown)], frame), colour, x,
                           y, true);
            }
            break;
        case kRecoiling:
            drawSprite(pick(recoilFrames, frame), colour, x, y, true);
            drawSprite(pick(bulletOverlays, shown), colour, x, y, true);
            break;
        default:
            drawSprite(pick(loopFrames, frame), colour, x, y, true);
            drawSprite(pick(bulletOverlays, shown), colour, x, y, true);
            break;
    }
}

/*
 * Runs the end credits through step 0, then step 2, then step 1. begin() blacks the screen, hides
 * the HUD and starts the song and film effect. After kStartDelay the textures are loaded and the
 * page sequence starts. Images 0-2, 3-12, 13-21, 22-23 and 24-25 form pages 0 to 4, and image 26
 * is the exit prompt. In each update every image is updated, then the page's own effects run, then
 * the page turns once its duration is spent. place() positions everything in screen fractions for
 * either resolution.
 */
#include "frontend/Creditos.h"

#include "base/Random.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kFolder = "creditos/";
constexpr const char* kSong = "creditos";

// Indexed by image number. The empty slot 23 gets the animation's frames in init().
constexpr const char* kFiles[CCreditos::kImages] = {
    "endtitle1_txt1.dds",         "endtitle1_txt2.dds",         "endtitle1_txt3.dds",
    "endtitle2_vesk_head.dds",    "endtitle2_vesk_txt.dds",     "endtitle2_tamsk_head.dds",
    "endtitle2_tamsk_txt.dds",    "endtitle2_krosi_head.dds",   "endtitle2_krosi_txt.dds",
    "endtitle2_wendl_head.dds",   "endtitle2_wendl_txt.dds",    "endtitle2_photos.dds",
    "endtitle2_createdby.dds",    "endtitle3_musicby.dds",      "endtitle3_quillbrook_txt.dds",
    "endtitle3_thanksto.dds",     "endtitle3_thanks_vesk.dds",  "endtitle3_thanks_tamsk.dds",
    "endtitle3_thanks_krosi.dds", "endtitle3_thanks_wendl.dds", "endtitle3_photo1.dds",
    "endtitle3_photo2.dds",       "endtitle4_nocowharmed.dds",  nullptr,  // the animation's frames
    "endtitle5_thanks_txt.dds",   "endtitle5_photo.dds",        "endtitle_exit_txt.dds",
};

// Drawn after the centred first page, from their top-left corners.
constexpr int kCornerOrder[] = {11, 3,  4,  5,  6,  7,  8,  9,  10, 12,
                                14, 16, 17, 18, 19, 21, 20, 15, 13};
// These are drawn with render(), unlike the corner list's draw(false), and they come last, so they
// appear over the others.
constexpr int kCentredLast[] = {22, 23, 24, 25, 26};

}  // namespace

// Numbers outside 0 to kImages - 1 also give null.
const char* CCreditos::imageFile(int image) {
    return image >= 0 && image < kImages ? kFiles[image] : nullptr;
}

// This is called again from update() at step 2, so the pictures load only when the credits begin.
// It runs once per image slot and then lays everything out.
void CCreditos::init(const TFrontendContext& context) {
    context_ = &context;
    const std::string folder = kFolder;
    for (int i = 0; i < kImages; ++i) {
        images[i].init(context);
        if (kFiles[i] != nullptr) {
            images[i].texture = loadTexture(folder + kFiles[i], false);
        }
    }
    for (int i = 0; i < kAnimFrames; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "endtitle4_clementine_%03d.dds", i + 1);
        animFrames[i] = loadTexture(folder + name, false);
    }
    // Slot 23 shows the first animation frame until page 3 advances it.
    images[kAnimImage].texture = animFrames[0];
    layout();
}

// Builds columns from the top down. For example, below(i, above, 1.0) puts image i's y at the y of
// `above` plus its height, so the two touch. A factor of 0.6 overlaps them by 40% of that height.
void CCreditos::place(bool high) {
    const auto w = [this](int i) { return sizeOf(images[i].texture).w; };
    const auto h = [this](int i) { return sizeOf(images[i].texture).h; };
    const auto at = [this](int i, float px, float py) {
        images[i].x = px;
        images[i].y = py;
    };
    // One image under another of the same column.
    const auto below = [&](int i, int above, float k) {
        images[i].x = images[above].x;
        images[i].y = images[above].y + h(above) * k;
    };

    at(1, 0.5f, 0.5f);
    // Images 0 and 2 sit 1.3 heights of image 1 above and below the centre.
    at(0, 0.5f, 0.5f - 1.3f * h(1));
    at(2, 0.5f, 0.5f + 1.3f * h(1));

    // Page 1's column starts left of the centre by 1.3 or 1.9 widths of image 12, and everything
    // below it takes its x.
    const float x1 = 0.5f - (high ? 1.3f : 1.9f) * w(12);
    at(12, x1, 0.5f - (high ? 3.8f : 5.0f) * h(12));
    at(3, x1, images[12].y + h(12));
    for (int i = 4; i <= 7; ++i) {
        below(i, i - 1, 1.0f);
    }
    below(8, 7, high ? 0.6f : 1.0f);
    below(9, 8, high ? 0.85f : 1.0f);
    below(10, 9, high ? 0.6f : 1.0f);
    at(11, 0.5f - (high ? 0.3f : 0.01f) * w(11), 0.5f - 0.5f * h(11));

    const float k2 = high ? 0.615f : 0.875f;
    const float x2 = 0.5f - k2 * w(13);
    at(13, x2, 0.5f - (high ? 6.5f : 5.0f) * h(13));
    at(14, x2, images[13].y + h(13));
    below(15, 14, 1.5f);
    for (int i = 16; i <= 19; ++i) {
        below(i, i - 1, 1.0f);
    }
    if (high) {
        // Image 21 is placed from image 13's width and image 19's y, so it follows the second
        // column.
        at(21, 0.5f - 0.615f * 1.15f * w(13), images[19].y - 0.15f * h(19));
        at(20, 0.5f - 0.2f * w(20), 0.5f - 0.5f * h(20));
    } else {
        at(21, 0.5f - 0.875f * 0.785f * w(13), images[19].y + h(19) * 0.55f);
        at(20, 0.5f, 0.5f - 0.5f * h(20));
    }

    at(22, 0.5f, 0.5f + (high ? 0.9f : 0.4f) * h(22));
    at(23, 0.5f, 0.5f - (high ? 1.0f : 0.5f) * h(22));
    at(24, 0.5f, 0.5f + (high ? 3.5f : 2.5f) * h(24));
    at(25, 0.5f, 0.5f - (high ? 2.5f : 1.5f) * h(24));
    at(26, 0.5f, 0.5f + (high ? 4.5f : 3.5f) * h(24));
}

void CCreditos::layoutLowRes() {
    place(false);
}

void CCreditos::layoutHighRes() {
    place(true);
}

void CCreditos::update(float dt) {
    updateFade(dt);
    // The timer runs in every step. It is only reset when step 2 ends and when a page turns.
    timer += dt;
    // Kept so that runSequence() and pageEffects() advance by this frame's time.
    lastDt = dt;
    switch (step) {
        case 0:
            begin();
            break;
        case 2:
            if (timer >= kStartDelay) {
                timer = 0.0f;
                step = 1;
                if (context_ != nullptr) {
                    // The init() call loads the textures and lays them out again. Without a
                    // context the pictures stay unloaded.
                    init(*context_);
                }
                fadeState = kFadingIn;
                // Only image 0 fades in here. Images 1 and 2 follow from pageEffects() on page 0.
                images[0].fadeState = kFadingIn;
            }
            break;
        case 1:
            runSequence();
            break;
        default:
            break;
    }
}

void CCreditos::begin() {
    IFrontendServices* services = context_ != nullptr ? context_->services : nullptr;
    if (services != nullptr) {
        // The black stays: nothing hides it before the game ends.
        services->showCartelInHoldOut("fundido_negro", 0.1f, 0.1f);
        services->setHudVisible(false);
        services->playSong(kSong, 0.5f, true);
        services->setScratchedFilm(true);
    }
    timer = 0.0f;
    // Step 2 waits in update() for kStartDelay before the sequence runs.
    step = 2;
}

void CCreditos::fade(int first, int last, int state) {
    for (int i = first; i <= last; ++i) {
        images[i].fadeState = state;
    }
}

void CCreditos::turnPage() {
    // The page is capped at 4. Each time page 4's duration passes, the default case repeats its
    // fades and resets the timer.
    page = std::min(page + 1, 4);
    timer = 0.0f;
    switch (page) {
        case 1:
            fade(0, 2, kFadingOut);
            fade(3, 12, kFadingIn);
            break;
        case 2:
            fade(3, 12, kFadingOut);
            fade(13, 21, kFadingIn);
            break;
        case 3:
            fade(13, 21, kFadingOut);
            fade(22, 23, kFadingIn);
            break;
        default:
            fade(22, 23, kFadingOut);
            fade(24, 25, kFadingIn);
            break;
    }
}

void CCreditos::runSequence() {
    for (CImageElement& image : images) {
        image.update(lastDt);
    }
    pageEffects();
    // The accept action counts only after the exit prompt has appeared on page 4.
    if (exitShown && isPressed(kAccept) && context_ != nullptr && context_->services != nullptr) {
        context_->services->setScratchedFilm(false);
        context_->services->requestQuit();
    }
    // The page stays in 0 to 4, so the index is always in range.
    if (timer >= pageDurations[static_cast<std::size_t>(page)]) {
        turnPage();
    }
}

void CCreditos::pageEffects() {
    switch (page) {
        case 0:
            pageZeroClock += lastDt;
            // 0.33 * 30 = 9.9 s. Image 1 fades in at 9.9 s and image 2 at 19.8 s, and later counts
            // do nothing.
            if (pageZeroClock >= kPageZeroShare * pageDurations[0]) {
                ++pageZeroCount;
                pageZeroClock = 0.0f;
                if (pageZeroCount == 1) {
                    images[1].fadeState = kFadingIn;
                } else if (pageZeroCount == 2) {
                    images[2].fadeState = kFadingIn;
                }
            }
            break;
        case 3:
            if (!animStarted) {
                // The first frame's timing: after 0.2 * 6.375 = 1.275 s one of two sounds plays,
                // chosen by a random draw against 0.8. The frames start on the next update.
                if (timer > 0.2f * pageDurations[3]) {
                    animStarted = true;
                    playSound(randomFloat(0.0f, 1.0f) <= 0.8f ? "cat" : "muu");
                }
                break;
            }
            animClock += lastDt;
            if (animClock >= kAnimFrameTime) {
                animClock = 0.0f;
                // The frame steps once every 1/30 s and then holds the last of the 18 frames,
                // about 0.6 s after it starts.
                animFrame = std::min(animFrame + 1, kAnimFrames - 1);
                images[kAnimImage].texture = animFrames[static_cast<std::size_t>(animFrame)];
            }
            break;
        case 4:
            // The exit prompt shows 0.3 * 15 = 4.5 s into page 4, and only once. Input is turned
            // back on at the same moment.
            if (!exitShown && timer > 0.3f * pageDurations[4]) {
                exitShown = true;
                images[kExitImage].fadeState = kFadingIn;
                if (context_ != nullptr && context_->services != nullptr) {
                    context_->services->enableInput();
                }
            }
            break;
        default:
            break;
    }
}

void CCreditos::render() {
    // The flag comes from this element's own updateFade(), not from the images' fades.
    if (!visible) {
        return;
    }
    for (int i = 0; i <= 2; ++i) {
        images[i].render();
    }
    for (int i : kCornerOrder) {
        images[i].draw(false);
    }
    for (int i : kCentredLast) {
        images[i].render();
    }
}

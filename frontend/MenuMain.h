#pragma once

#include "frontend/IMenuAbstract.h"

// The overlay of the main menu: the game's logo, the navigation hint and
// the confirm hint over the menu scene, whose actors stand for the entries.
// The menu controller drives its fades; it reads no input itself.
class CMenuMain : public IMenuAbstract {
public:
    static constexpr float kIntroFadeFactor = 0.975f;

    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void render() override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override {}

    const TTexture* logo = nullptr;
    const TTexture* navigationHint = nullptr;
    const TTexture* confirmHint = nullptr;
    // Top-left corners.
    TScreenPos logoPos;
    TScreenPos hintPos;
    TScreenPos confirmPos;
};

// The short sequence from the menu into play once a new game is chosen:
// camera move, fade to black, the logo, the level's start-up script, the
// music change, and the start flag the controller turns into play. It runs
// once: nothing rewinds it.
class CMenuNewgame : public IMenuAbstract {
public:
    enum Step {
        kCameraMove = 0,
        kFadeToBlack = 1,
        kMusicOut = 2,
        kHideLogo = 3,
        kHoldLogo = 4,
        kShowLogo = 5,
        kEnded = 6,
    };

    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void render() override;
    void layoutLowRes() override {}
    void layoutHighRes() override {}
    void reset() override { timer = 0.0f; }

    int step = kCameraMove;
    const TTexture* logo = nullptr;
    std::uint32_t logoColour = 0x00FFFFFFu;
    bool start = false;

private:
    void setLogoAlpha(int alphaByte) { logoColour = withAlpha(logoColour, alphaByte); }
};

// The credits page of the menu: a static page of names that accept or back
// closes.
class CMenuCreditos : public IMenuAbstract {
public:
    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void render() override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override { done = false; }

    enum Item {
        kConfirm,
        kArtHeading,
        kArtNames,
        kLogo,
        kMediaHeading,
        kMediaNames,
        kMusicHeading,
        kMusicNames,
        kProgrammersHeading,
        kProgrammersNames,
        kSchoolLogo,
        kItemCount,
    };

    const TTexture* backgroundLeft = nullptr;
    const TTexture* backgroundRight = nullptr;
    // Drawn by their top-left corners, in this order.
    const TTexture* items[kItemCount] = {};
    TScreenPos leftPos;
    TScreenPos rightPos;
    TScreenPos itemPos[kItemCount];

private:
    struct Factors {
        float leftShift, confirmX, confirmY, confirmUp, columnX, columnY, logoX, step, musicStep;
    };
    void place(const Factors& f);
};

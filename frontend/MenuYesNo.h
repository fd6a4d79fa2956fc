#pragma once

#include "frontend/IMenuAbstract.h"

// The small dialog the exit confirmation, the restart notice and the pause
// menu share: a panel with a question, yes on the left and no on the right,
// a glow on the selected item and a confirm hint. Input is read only while
// the dialog is fully shown, so a press cannot land on a dialog that is
// still appearing or already leaving.
class CMenuYesNo : public IMenuAbstract {
public:
    enum Item { kYes = 0, kNo = 1 };
    static constexpr float kGlowCycle = 1.5f;
    static constexpr float kGlowFloor = 0.3f;
    // The share of its colour, in percent, the answer not selected keeps.
    static constexpr std::uint32_t kUnselectedShade = 40;

    void render() override;

    struct Textures {
        const TTexture* background = nullptr;
        const TTexture* question = nullptr;
        const TTexture* confirm = nullptr;
        const TTexture* no = nullptr;
        const TTexture* noLit = nullptr;
        const TTexture* yes = nullptr;
        const TTexture* yesLit = nullptr;
    };

    Textures tex;
    TScreenPos backgroundPos;
    TScreenPos confirmPos;
    TScreenPos noPos;
    TScreenPos yesPos;
    TScreenPos questionPos;
    std::uint32_t yesLitColour = 0xFFFFFFFFu;
    std::uint32_t noLitColour = 0xFFFFFFFFu;
    int selection = kYes;
    bool answer = false;

protected:
    // Fade, glow and the left/right moves; true when the dialog is shown and
    // no move was made this frame, so the caller may test its accept keys.
    bool updateCommon(float dt);
    // Positions from the background's size, the factors given per class.
    void place(float backgroundDy, float confirmDx, float confirmDy, float itemDx, float itemDy,
               float questionDy);
    void loadDialogTextures(const std::string& background, const std::string& question,
                            bool releaseQuestion);
};

// The exit confirmation of the main menu; no is preselected, the answer is
// whether yes was chosen.
class CMenuExit : public CMenuYesNo {
public:
    CMenuExit() { selection = kNo; }
    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override;
};

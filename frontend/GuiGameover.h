#pragma once

#include "frontend/IMenuAbstract.h"

class CGuiHud;

// The game-over screen over the "game_over" sign: two words, the fallen hero
// and a prompt. From the first frame of its fade-in to the end of its
// fade-out the confirm action starts the player over from the last
// checkpoint; meanwhile the pause menu is kept shut.
class CGuiGameover : public IMenuAbstract {
public:
    static constexpr int kConfirm = 10;

    // Owned by the HUD; the restart asks it to take the screen down.
    explicit CGuiGameover(CGuiHud* hud = nullptr) : hud_(hud) {}

    void update(float dt) override;
    void render() override;
    void init(const TFrontendContext& context) override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override {}

    const TTexture* game = nullptr;
    const TTexture* over = nullptr;
    const TTexture* picture = nullptr;
    const TTexture* prompt = nullptr;
    TScreenPos gamePos;
    TScreenPos overPos;
    TScreenPos picturePos;
    TScreenPos promptPos;

private:
    void place(float wordDx, float wordDy, float secondDx, float pictureDy);

    CGuiHud* hud_ = nullptr;
};

#pragma once

#include "characters/IPlayerHud.h"
#include "frontend/Checkpoint.h"
#include "frontend/GuiGameover.h"
#include "frontend/GuiGun.h"
#include "frontend/GuiLife.h"
#include "world/IHud.h"

// The head-up display of play: the life indicator, the revolver indicator
// and the checkpoint notice, and the game-over screen it swaps them for
// when the player dies. Not a 2D element itself: it drives its four. The
// entity manager runs it and the player reports to it, each through the
// interface of its own.
class CGuiHud : public IHud, public IPlayerHud {
public:
    CGuiHud() : gameover(this) {}
    CGuiHud(const CGuiHud&) = delete;
    CGuiHud& operator=(const CGuiHud&) = delete;

    // The context the next init loads with; it must outlive the HUD's use.
    void setContext(const TFrontendContext* context) { context_ = context; }
    // Loads the pictures; nothing without a context.
    void init() override;
    void update(float dt) override;
    // Queues the sprites inside its own recording bracket.
    void render() override;

    // On: the play elements fade in, or the game-over screen while it is
    // up. Off: all three fade out. The checkpoint notice is left alone.
    void setVisible(bool on);
    // Always 1: the caller's dying state only needs to know it happened.
    int showGameOver() override;
    void hideGameOver();
    void showCheckpoint() { checkpoint.show(); }
    void openGuardMeter() override { life.openMeter(); }
    void closeGuardMeter() override { life.closeMeter(); }
    void onPlayerHit() override { life.onPlayerHit(); }

    CCheckpoint checkpoint;
    bool visible = false;
    bool gameOver = false;
    CGuiGun gun;
    CGuiLife life;
    CGuiGameover gameover;

private:
    void showSign(const char* name, float fadeIn, float fadeOut);

    const TFrontendContext* context_ = nullptr;
};

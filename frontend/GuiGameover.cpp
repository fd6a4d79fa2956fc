#include "frontend/GuiGameover.h"

#include "characters/EntityPlayer.h"
#include "frontend/GuiHud.h"

namespace {

constexpr const char* kFolder = "menu/otros/";

}  // namespace

void CGuiGameover::init(const TFrontendContext& context) {
    context_ = &context;
    const std::string folder = kFolder;
    game = loadTexture(folder + "game.dds", false);
    over = loadTexture(folder + "over.dds", false);
    picture = loadTexture(folder + "feng_dead.dds", false);
    prompt = loadTexture(folder + "continueplaying_txt.dds", false);
    layout();
}

// Both words are placed by the first word's size.
void CGuiGameover::place(float wordDx, float wordDy, float secondDx, float pictureDy) {
    const TTextureSize g = sizeOf(game);
    const TTextureSize p = sizeOf(prompt);
    gamePos = {0.5f - wordDx * g.w, 0.5f - wordDy * g.h};
    overPos = {0.5f + secondDx * g.w, gamePos.y};
    picturePos = {0.5f, gamePos.y + pictureDy * g.h};
    promptPos = {1.0f - 0.5f * p.w, 1.0f - p.h};
}

void CGuiGameover::layoutLowRes() {
    place(0.475f, 0.7f, 0.475f, 0.95f);
}

void CGuiGameover::layoutHighRes() {
    place(0.425f, 0.6f, 0.525f, 0.7f);
}

void CGuiGameover::update(float dt) {
    updateFade(dt);
    TEntityPlayer* player = context_ != nullptr ? context_->player : nullptr;
    if (player == nullptr) {
        return;
    }
    if (fadeState == kHidden) {
        player->noPause = false;
        return;
    }
    if (isPressed(kConfirm)) {
        // The restore puts him and the level at the checkpoint; INIT, set
        // after it, gives the life, the guard and the combos back on the
        // player's next update. Set before, the restore's own move to idle
        // would skip it.
        if (context_->services != nullptr) {
            context_->services->restoreCheckpoint(player->getCheckpoint());
        }
        player->setAnimState(kPlayerInit);
        if (hud_ != nullptr) {
            hud_->hideGameOver();
        }
    } else {
        player->noPause = true;
    }
}

void CGuiGameover::render() {
    if (!visible) {
        return;
    }
    drawSprite(game, colour, gamePos.x, gamePos.y, true);
    drawSprite(over, colour, overPos.x, overPos.y, true);
    drawSprite(picture, colour, picturePos.x, picturePos.y, true);
    drawSprite(prompt, colour, promptPos.x, promptPos.y, true);
}

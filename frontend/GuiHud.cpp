/*
 * Drives the HUD's four elements as one: init loads each from the shared context, update hands the
 * gun the player's bullet count before advancing every element, and render queues all four, inside
 * one sprite recording bracket when the context has a renderer. Showing, hiding and the game-over
 * swap only set fade states; each element's own update carries the fade out.
 */
#include "frontend/GuiHud.h"

#include "characters/EntityPlayer.h"
#include "render/SpriteRenderer.h"

void CGuiHud::init() {
    // Without a context the elements stay unloaded, so setContext must come before init.
    if (context_ == nullptr) {
        return;
    }
    gun.init(*context_);
    life.init(*context_);
    gameover.init(*context_);
    checkpoint.init(*context_);
}

void CGuiHud::update(float dt) {
    // The player's count may change where no one tells the gun (a
    // checkpoint, a script, a test driver): it loads whatever it would not
    // end on, so the count shown always ends at his.
    if (context_ != nullptr && context_->player != nullptr) {
        gun.animateBullets(context_->player->bullets);
    }
    gun.update(dt);
    life.update(dt);
    gameover.update(dt);
    checkpoint.update(dt);
}

void CGuiHud::render() {
    CSpriteRenderer* sprites = context_ != nullptr ? context_->sprites : nullptr;
    if (sprites != nullptr) {
        sprites->beginRecording();
    }
    gameover.render();
    gun.render();
    life.render();
    checkpoint.render();
    if (sprites != nullptr) {
        sprites->endRecording();
    }
}

void CGuiHud::setVisible(bool on) {
    visible = on;
    if (on) {
        // While the game-over screen is up only it returns; the gun and life bar wait for
        // hideGameOver to fade back in.
        if (gameOver) {
            gameover.fadeState = CGuiElement::kFadingIn;
        } else {
            gun.fadeState = CGuiElement::kFadingIn;
            life.fadeState = CGuiElement::kFadingIn;
        }
        return;
    }
    gameover.fadeState = CGuiElement::kFadingOut;
    life.fadeState = CGuiElement::kFadingOut;
    gun.fadeState = CGuiElement::kFadingOut;
}

void CGuiHud::showSign(const char* name, float fadeIn, float fadeOut) {
    if (context_ != nullptr && context_->services != nullptr) {
        context_->services->showCartelInHoldOut(name, fadeIn, fadeOut);
    }
}

int CGuiHud::showGameOver() {
    // The sign goes through the context's services and is skipped without them, while the fades
    // below happen regardless.
    showSign("game_over", 0.5f, 0.6f);
    gameover.fadeState = CGuiElement::kFadingIn;
    gun.fadeState = CGuiElement::kFadingOut;
    life.fadeState = CGuiElement::kFadingOut;
    gameOver = true;
    return 1;
}

void CGuiHud::hideGameOver() {
    showSign("quitar_tinte", 0.1f, 0.15f);
    gameOver = false;
    gameover.fadeState = CGuiElement::kFadingOut;
    gun.fadeState = CGuiElement::kFadingIn;
    life.fadeState = CGuiElement::kFadingIn;
}

#include "tools/driver/NewGame.h"

#include "characters/AITypeNames.h"
#include "frontend/IMenuAbstract.h"
#include "game/App.h"
#include "game/Globals.h"
#include "tools/driver/PostEffectsProbe.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kLongestStep = 1.0f / 30.0f;
constexpr float kStepForZero = 1.0f / 60.0f;
// The menu's intro and the new-game sequence take under 8 s.
constexpr int kMaxUpdates = 60 * 30;

}  // namespace

bool startNewGameFromMenu(CApp& app, float runStep) {
    const float step = runStep <= 0.0f ? kStepForZero : std::min(runStep, kLongestStep);
    const int returnKey = g_input.keyForAction(menu_action::kReturn);
    bool down = false;
    for (int update = 0; update < kMaxUpdates; ++update) {
        if (g_game.state == kStatePlaying) {
            return true;
        }
        if (g_game.state != kStateMenu || g_game.quit) {
            break;
        }
        // Down for one poll, up for the next, until the page opens.
        const bool press = g_menuManager.state != CMenuManager::kNewGame && !down;
        if (press != down) {
            app.injectKey(returnKey, press);
            down = press;
        }
        if (!app.pumpEvents()) {
            break;
        }
        updateWithoutDrawing(step);
    }
    std::fprintf(stderr, "drovanta_driver: the new game did not reach play (state %d)\n",
                 g_game.state);
    return false;
}

void updateWithoutDrawing(float step) {
    g_game.frameUpdate(step);
    g_renderer.sprites.reset();
    g_timer.clear();
    // The chain drops the one-frame post effects as it draws them; left on,
    // an effect long over would show on the next frame drawn.
    dropPendingPostEffects();
}

bool updateDrawingWhen(CApp& app, float step, const std::function<bool()>& shows,
                       const std::function<void()>& beforePresent) {
    g_game.frameUpdate(step);
    if (!shows()) {
        g_renderer.sprites.reset();
        g_timer.clear();
        dropPendingPostEffects();
        return false;
    }
    app.renderFrame(beforePresent);
    g_timer.clear();
    return true;
}

void setUpPlay(int bullets, const std::vector<std::string>& aliens) {
    if (bullets >= 0) {
        g_player.bullets = bullets;
    }
    for (std::size_t a = 0; a < aliens.size(); ++a) {
        g_enemyManager.spawnAlienMeleeAt("alien", "aliens", kAITypeMelee, aliens[a],
                                         kDriverAlienGroup, static_cast<int>(a), false, {});
    }
}

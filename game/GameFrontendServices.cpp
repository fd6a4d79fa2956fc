/*
 * Adapts the running game's globals, such as input, audio, signs, menu actors, effects, logic, HUD
 * and renderer, to the frontend's services interface, so menu code reaches them only through
 * IFrontendServices. One instance lives inside gameFrontendContext. On its first call that
 * function builds the context pointing at this instance and at the game's textures, sprites,
 * config, debug text and player, and it returns the same context after. The globals must be
 * constructed before that first call and outlive every use of the context.
 */
#include "game/GameFrontendServices.h"

#include "base/Log.h"
#include "characters/BarrilMenu.h"
#include "characters/Clementina.h"
#include "game/Globals.h"
#include "world/Efecto.h"

#include <exception>

namespace {

class CGameFrontendServices : public IFrontendServices {
public:
    bool isPressed(int action) const override { return g_input.isPressed(action); }
    void playSound(const std::string& name, bool restart) override {
        g_game.audio.playSound(name, restart);
    }
    void fadeMusicVolume(float volume, float seconds) override {
        g_game.audio.fadeMusicVolume(volume, seconds);
    }
    void setMusicVolume(float volume) override { g_game.audio.setMusicVolume(volume); }
    void playSongNow(const std::string& name) override { g_game.audio.playSongNow(name); }
    void showCartelInHoldOut(const std::string& name, float fadeIn, float fadeOut) override {
        g_entityManager.carteles.showCartelInHoldOut(name, fadeIn, fadeOut);
    }
    void clearCarteles() override { g_entityManager.carteles.clear(); }
    void callScriptFunction(const std::string& name) override {
        // A broken level script must not take the menu down with it.
        try {
            g_game.logic.callFunction(name);
        } catch (const std::exception& e) {
            LOG_ERROR("lua", "script function '%s' failed: %s", name.c_str(), e.what());
        }
    }
    void activatePlayer() override { g_player.activate(); }
    void releaseLevelTextures() override { g_game.textures.releaseLevelTextures(); }
    // This is the same flag that the pause exit and the credits set; isQuitRequested reads it
    // back.
    void requestQuit() override { g_game.quit = true; }
    bool isQuitRequested() const override { return g_game.quit; }

    // The selected menu actor plays its selection and is lit, the board it
    // holds up with it; every other one rests unlit.
    void selectFirstMenuCow() override {
        // The first cow is lit without unlighting any cow before it.
        g_actorManager.selectFirstMenuCow();
        lightSelectedMenuCow(true);
    }
    void selectNextMenuCow() override {
        // The old selection is unlit before the selection moves, so only one cow stays
        // highlighted.
        lightSelectedMenuCow(false);
        g_actorManager.selectNextMenuCow();
        lightSelectedMenuCow(true);
    }
    void selectPreviousMenuCow() override {
        lightSelectedMenuCow(false);
        g_actorManager.selectPreviousMenuCow();
        lightSelectedMenuCow(true);
    }
    void setSelectedMenuCowLit(bool lit) override {
        // Besides the highlight, this also runs the cow's select or deselect; with no selected cow
        // nothing happens.
        if (TClementina* cow = g_actorManager.getSelectedMenuCow()) {
            if (lit) {
                cow->select();
            } else {
                cow->deselect();
            }
            cow->setHighlight(lit);
        }
    }
    bool getSelectedMenuCow(Vec3& position, float& yaw) const override {
        const TClementina* cow = g_actorManager.getSelectedMenuCow();
        // The outputs are left untouched when no cow is selected.
        if (cow == nullptr) {
            return false;
        }
        position = cow->position;
        yaw = cow->yaw;
        return true;
    }
    void setMenuBarrelLit(bool lit) override {
        // With no barrel nothing happens; otherwise the highlight is set before select or deselect
        // runs.
        if (barril_menu* barrel = g_actorManager.getMenuBarrel()) {
            barrel->setHighlight(lit);
            if (lit) {
                barrel->select();
            } else {
                barrel->deselect();
            }
        }
    }
    bool getMenuBarrelPosition(Vec3& position) const override {
        const barril_menu* barrel = g_actorManager.getMenuBarrel();
        if (barrel == nullptr) {
            return false;
        }
        position = barrel->position;
        return true;
    }
    void removeMenuBarrel() override { g_actorManager.destroyMenuBarrel(); }
    void hideMenuBoards() override { g_actorManager.setMenuBoardsShown(false); }

    // An effect file that cannot be read still gives an effect (one that
    // emits nothing), so the ring never holds a null.
    std::unique_ptr<TEfecto> createEffect(const std::string& name) override {
        return g_entityManager.effects.createEffect(name);
    }

    void restoreCheckpoint(int number) override {
        // A broken restore script must not leave the game-over screen stuck.
        try {
            g_game.logic.restoreCheckpoint(number);
        } catch (const std::exception& e) {
            // The failure is logged with the checkpoint number, and the call returns normally.
            LOG_ERROR("lua", "checkpoint %d could not be restored: %s", number, e.what());
        }
    }
    void setHudVisible(bool on) override { g_hud.setVisible(on); }
    void playSong(const std::string& name, float fadeSeconds, bool restart) override {
        g_game.audio.playSong(name, fadeSeconds, restart);
    }
    void enableInput() override { g_input.enable(); }
    void setScratchedFilm(bool on) override { g_renderer.postEffects.scratch.enabled = on; }

private:
    // Highlight only; the cow's select and deselect are left to setSelectedMenuCowLit.
    static void lightSelectedMenuCow(bool lit) {
        if (TClementina* cow = g_actorManager.getSelectedMenuCow()) {
            cow->setHighlight(lit);
        }
    }
};

}  // namespace

const TFrontendContext& gameFrontendContext() {
    // Function-local statics are built once on the first call and live until the program ends, so
    // the returned reference stays valid.
    static CGameFrontendServices services;
    static const TFrontendContext context = [] {
        TFrontendContext c;
        c.services = &services;
        c.textures = &g_game.textures;
        c.sprites = &g_renderer.sprites;
        c.config = &g_game.config;
        c.debugText = &g_debugText;
        c.player = &g_player;
        return c;
    }();
    return context;
}

#pragma once

#include "base/Math.h"

#include <memory>
#include <string>

class CConfig;
class CDebugText;
class CSpriteRenderer;
class CTextureManager;
class TEfecto;
class TEntityPlayer;

// What the menus ask of the rest of the game: input, sounds and music,
// signs, the script host, the player, the menu scene's actors and effects,
// and the quit flag. The game implements it over its global objects; tests
// record the calls and script the input.
class IFrontendServices {
public:
    virtual ~IFrontendServices() = default;

    // The input action was down at the last poll and not at the one before.
    virtual bool isPressed(int action) const = 0;

    virtual void playSound(const std::string& name, bool restart) = 0;
    virtual void fadeMusicVolume(float volume, float seconds) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playSongNow(const std::string& name) = 0;

    virtual void showCartelInHoldOut(const std::string& name, float fadeIn, float fadeOut) = 0;
    virtual void clearCarteles() = 0;

    // A failing script is reported by the implementation and goes no further.
    virtual void callScriptFunction(const std::string& name) = 0;
    virtual void activatePlayer() = 0;
    virtual void releaseLevelTextures() = 0;

    virtual void requestQuit() = 0;
    virtual bool isQuitRequested() const = 0;

    // The four menu cows (indices 0 to 3) and the menu barrel of the menu
    // scene. The selection operations keep the cow index inside 0 to 3; the
    // cow they select plays its selection and is lit, the one left rests.
    virtual void selectFirstMenuCow() = 0;
    virtual void selectNextMenuCow() = 0;
    virtual void selectPreviousMenuCow() = 0;
    // Selects and lights, or deselects and dims, the cow the actor manager
    // has selected, without moving that selection (the barrel's entry lies
    // between two cows).
    virtual void setSelectedMenuCowLit(bool lit) = 0;
    // False (outputs untouched) while there is no selected menu cow.
    virtual bool getSelectedMenuCow(Vec3& position, float& yaw) const = 0;
    // Selects and lights, or deselects and dims, the menu barrel.
    virtual void setMenuBarrelLit(bool lit) = 0;
    // False (output untouched) while there is no menu barrel.
    virtual bool getMenuBarrelPosition(Vec3& position) const = 0;
    // Takes the barrel out of the world for good; nothing when there is none.
    virtual void removeMenuBarrel() = 0;
    // Takes down the boards that name the entries over the menu's actors.
    virtual void hideMenuBoards() = 0;

    // A new inactive effect from the named effect file; never null.
    virtual std::unique_ptr<TEfecto> createEffect(const std::string& name) = 0;

    // The play screens' needs: the script host's checkpoint restore, the
    // HUD's visibility, the credits' song and the input switch the boss's
    // death turned off.
    virtual void restoreCheckpoint(int number) = 0;
    virtual void setHudVisible(bool on) = 0;
    virtual void playSong(const std::string& name, float fadeSeconds, bool restart) = 0;
    virtual void enableInput() = 0;
    // The scratched-film look over the whole frame (the end credits' own).
    virtual void setScratchedFilm(bool on) = 0;
};

// Everything a 2D element needs, shared by every element of the game. The
// pointers outlive the elements' use of them.
struct TFrontendContext {
    IFrontendServices* services = nullptr;
    CTextureManager* textures = nullptr;
    CSpriteRenderer* sprites = nullptr;
    CConfig* config = nullptr;
    CDebugText* debugText = nullptr;
    // The HUD reads the player's life, ceiling and guard; the game-over
    // screen restarts him and keeps the pause menu shut over itself. Null
    // where no player exists (the menus' tests).
    TEntityPlayer* player = nullptr;
};

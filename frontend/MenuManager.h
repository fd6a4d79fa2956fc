#pragma once

#include "frontend/MenuInstructions.h"
#include "frontend/MenuMain.h"
#include "frontend/MenuOpciones.h"
#include "frontend/MenuYesNo.h"

#include <array>
#include <memory>

class TEfecto;

// The front end after start-up: the menu scene in which four menu cows and
// a menu barrel stand for the five main-menu entries, a ring of sixteen
// abduction effects over the selected one, and the 2D pages over the scene.
// It owns the six pages, decides which one is open, moves the selection and
// plays the scene's sounds. Its results are the start-game flag, read by the
// menu game state, and the game's quit flag; it never clears either.
class CMenuManager {
public:
    enum State {
        kIntro = 0,
        kMain = 1,
        kNewGame = 2,
        kOptions = 3,
        kInstructions = 4,
        kExit = 5,
        kDelay = 6,
        kCredits = 7,
    };
    enum Entry { kEntryNewGame = 0, kEntryInstructions, kEntryCredits, kEntryOptions, kEntryExit };
    static constexpr int kEntryCount = 5;
    static constexpr int kEffectCount = 16;
    static constexpr float kIntroTime = 2.0f;
    static constexpr float kDelayTime = 0.15f;

    CMenuManager();
    ~CMenuManager();
    CMenuManager(const CMenuManager&) = delete;
    CMenuManager& operator=(const CMenuManager&) = delete;

    // Once, after the device and the texture manager exist. The context
    // must outlive the controller's use of it.
    void init(const TFrontendContext& context);
    // Once per frame, before render.
    void update(float dt);
    void render();

    float frameTime = 0.0f;
    float stateTime = 0.0f;
    int selection = kEntryNewGame;
    int state = kIntro;
    int nextState = kIntro;
    CMenuMain main;
    CMenuOpciones opciones;
    CMenuNewgame newgame;
    CMenuInstructions instructions;
    CMenuCreditos creditos;
    CMenuExit exit;
    std::array<std::unique_ptr<TEfecto>, kEffectCount> effects;
    bool rareSoundPlayed = false;
    int rareSoundCountdown = 0;
    // Set while the barrel entry is or was reached from barrelReturnEntry.
    bool barrelFlag = false;
    int barrelReturnEntry = 0;
    bool startGame = false;

private:
    void updateState();
    void navigate();
    void move(int entry, bool forward);
    void openSelectedPage();
    void placeRingOverCow();
    void placeRing(const Vec3& centre);
    void setEffectsActive(bool active);
    void playSceneSound(const char* name);

    const TFrontendContext* context_ = nullptr;
};

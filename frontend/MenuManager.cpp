/*
 * Runs the main-menu front end. Each update advances a state machine that reads input through the
 * frontend services, moves the selection over the five entries, and opens or closes pages by
 * setting their fade states. It then updates every page and the sixteen ring effects. Most
 * transitions go through kDelay, which waits kDelayTime and then enters nextState, so navigation
 * moves at most one entry per delay. The effects ring circles the selected actor: the services'
 * selected cow, or the barrel for the credits entry.
 */
#include "frontend/MenuManager.h"

#include "base/DebugText.h"
#include "base/Random.h"
#include "render/SpriteRenderer.h"
#include "world/Efecto.h"

#include <cmath>

namespace {

// Height of the effect ring above the actor of each entry.
constexpr float kRingHeight[CMenuManager::kEntryCount] = {3.0f, 5.0f, 5.0f, 5.0f, 4.0f};
constexpr float kRingRadius = 1.25f;
// The ring centre is pushed this far along the cow's facing (sin yaw, cos yaw); at yaw 0 it moves
// 0.4 along +z.
constexpr float kRingForward = 0.4f;

}  // namespace

CMenuManager::CMenuManager() = default;
CMenuManager::~CMenuManager() = default;

void CMenuManager::init(const TFrontendContext& context) {
    context_ = &context;
    main.init(context);
    opciones.init(context);
    newgame.init(context);
    instructions.init(context);
    creditos.init(context);
    exit.init(context);
    // Without services every slot stays null, and every later use of the effects skips null slots.
    for (std::unique_ptr<TEfecto>& effect : effects) {
        effect =
            context.services != nullptr ? context.services->createEffect("abduccion.xml") : nullptr;
    }
    // Each cow move decrements this. The move that takes it below 1 plays "cat" instead of "muu",
    // once per controller; a draw of 6 plays it on the sixth cow move. Moves onto the barrel
    // return before the countdown and do not count.
    rareSoundCountdown = randomInt(6, 12);
}

void CMenuManager::update(float dt) {
    frameTime = dt;
    stateTime += dt;
    // updateState dereferences the services. Without them the state machine stays frozen while the
    // pages still update.
    if (context_ != nullptr && context_->services != nullptr) {
        updateState();
    }
    main.update(dt);
    opciones.update(dt);
    newgame.update(dt);
    instructions.update(dt);
    creditos.update(dt);
    exit.update(dt);
    for (std::unique_ptr<TEfecto>& effect : effects) {
        if (effect != nullptr) {
            effect->update(dt);
        }
    }
}

void CMenuManager::updateState() {
    IFrontendServices& s = *context_->services;
    switch (state) {
        // Main is forced to fade in every frame until kIntroTime (2 s) passes. Then the selection
        // resets to new game, the first cow is chosen, the ring is placed and lit, and the delay
        // leads into kMain.
        case kIntro:
            main.fadeState = CGuiElement::kFadingIn;
            if (stateTime > kIntroTime) {
                stateTime = 0.0f;
                selection = kEntryNewGame;
                state = kDelay;
                nextState = kMain;
                s.selectFirstMenuCow();
                playSceneSound("muu");
                main.fadeFactor = CGuiElement::kDefaultFadeFactor;
                placeRingOverCow();
                setEffectsActive(true);
            }
            break;
        case kMain:
            navigate();
            // Accept is read only in kMain. openSelectedPage still routes through kDelay before
            // the page's state begins.
            if (s.isPressed(menu_action::kReturn) || s.isPressed(menu_action::kAcceptPad)) {
                openSelectedPage();
            }
            break;
        case kNewGame:
            // The page's start flag is latched into startGame once, and the effects are switched
            // off. Nothing here clears either flag.
            if (newgame.start && !startGame) {
                stateTime = 0.0f;
                startGame = true;
                setEffectsActive(false);
            }
            break;
        case kOptions:
            if (opciones.done) {
                stateTime = 0.0f;
                opciones.fadeState = CGuiElement::kFadingOut;
                state = kDelay;
                if (s.isQuitRequested()) {
                    // A restart was accepted: leave with the music and the
                    // screen fading out while the program ends.
                    nextState = kExit;
                    s.fadeMusicVolume(0.0f, 0.5f);
                    s.showCartelInHoldOut("fundido_negro", 0.1f, 0.5f);
                } else {
                    // A declined or unchanged visit returns to main. reset rereads the config and
                    // puts the page back on its first row.
                    nextState = kMain;
                    main.fadeState = CGuiElement::kFadingIn;
                    opciones.reset();
                }
            }
            break;
        case kInstructions:
            if (instructions.done) {
                instructions.fadeState = CGuiElement::kFadingOut;
                nextState = kMain;
                instructions.reset();
                main.fadeState = CGuiElement::kFadingIn;
                state = kDelay;
            }
            break;
        case kExit:
            if (exit.done) {
                // nextState still holds kExit from openSelectedPage, so the controller stays in
                // kExit after requesting the quit.
                if (exit.answer) {
                    stateTime = 0.0f;
                    state = nextState;
                    s.requestQuit();
                    setEffectsActive(false);
                } else {
                    // A "no" restores the main page and swaps the pause card for the quit-pause
                    // card.
                    s.clearCarteles();
                    s.showCartelInHoldOut("quitar_pause", 0.2f, 0.5f);
                    exit.fadeState = CGuiElement::kFadingOut;
                    main.fadeState = CGuiElement::kFadingIn;
                    state = kDelay;
                    nextState = kMain;
                }
                exit.reset();
            }
            break;
        case kDelay:
            if (stateTime > kDelayTime) {
                stateTime = 0.0f;
                state = nextState;
            }
            break;
        case kCredits:
            if (creditos.done) {
                creditos.fadeState = CGuiElement::kFadingOut;
                creditos.reset();
                main.fadeState = CGuiElement::kFadingIn;
                state = kDelay;
                nextState = kMain;
            }
            break;
        default:
            break;
    }
}

void CMenuManager::navigate() {
    const IFrontendServices& s = *context_->services;
    if (s.isPressed(menu_action::kRightPad) || s.isPressed(menu_action::kRight)) {
        // There is no wrap-around: the selection stops at entry 0 and entry 4.
        if (selection + 1 < kEntryCount) {
            move(selection + 1, true);
        }
    } else if (s.isPressed(menu_action::kLeftPad) || s.isPressed(menu_action::kLeft)) {
        if (selection - 1 >= 0) {
            move(selection - 1, false);
        }
    }
}

void CMenuManager::move(int entry, bool forward) {
    IFrontendServices& s = *context_->services;
    const int left = selection;
    stateTime = 0.0f;
    selection = entry;
    // One move per delay: the next state is still the main state.
    state = kDelay;
    // The credits entry is the barrel. The selected cow stays selected but unlit, and the entry it
    // was left from is remembered for the return.
    if (entry == kEntryCredits) {
        s.setSelectedMenuCowLit(false);
        s.setMenuBarrelLit(true);
        Vec3 barrel(0.0f);
        if (s.getMenuBarrelPosition(barrel)) {
            placeRing(barrel + Vec3(0.0f, kRingHeight[kEntryCredits], 0.0f));
        }
        playSceneSound("barril");
        barrelReturnEntry = left;
        barrelFlag = true;
        return;
    }
    // For example, 1 → 2 → 1 relights the cow of entry 1. In contrast, 1 → 2 → 3 steps the cow
    // selection once, from entry 1's cow to the next one.
    if (barrelFlag && entry == barrelReturnEntry) {
        // Back where the barrel was reached from: the same cow lights again.
        s.setMenuBarrelLit(false);
        s.setSelectedMenuCowLit(true);
        barrelFlag = false;
    } else {
        if (barrelFlag) {
            s.setMenuBarrelLit(false);
        }
        if (forward) {
            s.selectNextMenuCow();
        } else {
            s.selectPreviousMenuCow();
        }
    }
    placeRingOverCow();
    if (rareSoundPlayed) {
        playSceneSound("muu");
    } else if (--rareSoundCountdown < 1) {
        playSceneSound("cat");
        rareSoundPlayed = true;
    } else {
        playSceneSound("muu");
    }
}

void CMenuManager::openSelectedPage() {
    switch (selection) {
        case kEntryNewGame:
            // Only new game sets this factor. Main keeps the value on later returns to kMain,
            // since only the intro resets it.
            main.fadeFactor = 0.85f;
            nextState = kNewGame;
            newgame.fadeState = CGuiElement::kFadingIn;
            break;
        case kEntryInstructions:
            nextState = kInstructions;
            instructions.fadeState = CGuiElement::kFadingIn;
            break;
        case kEntryCredits:
            nextState = kCredits;
            creditos.fadeState = CGuiElement::kFadingIn;
            break;
        case kEntryOptions:
            nextState = kOptions;
            opciones.fadeState = CGuiElement::kFadingIn;
            break;
        case kEntryExit:
            nextState = kExit;
            // Unlike the other pages, the exit path restarts the state time, so the full delay
            // passes before kExit.
            state = kDelay;
            context_->services->showCartelInHoldOut("pause", 0.2f, 0.5f);
            stateTime = 0.0f;
            exit.fadeState = CGuiElement::kFadingIn;
            main.fadeState = CGuiElement::kFadingOut;
            return;
        default:
            return;
    }
    // The state time still counts from the entry into the main state, so
    // the delay usually ends on the next frame.
    state = kDelay;
    main.fadeState = CGuiElement::kFadingOut;
}

void CMenuManager::placeRingOverCow() {
    Vec3 position(0.0f);
    float yaw = 0.0f;
    if (!context_->services->getSelectedMenuCow(position, yaw)) {
        return;
    }
    // With yaw 0 and selection 0, the offset is (0, 3, 0.4): forward along the cow's facing and
    // raised by that entry's ring height.
    Vec3 offset = kRingForward * Vec3(std::sin(yaw), 0.0f, std::cos(yaw));
    offset.y = kRingHeight[selection];
    placeRing(position + offset);
}

void CMenuManager::placeRing(const Vec3& centre) {
    for (int i = 0; i < kEffectCount; ++i) {
        if (effects[i] == nullptr) {
            continue;
        }
        // Sixteen steps of pi/8 make a full circle. For example, i = 4 gives a = pi/2 and places
        // the effect at centre + (1.25, 0, 0).
        const float a = static_cast<float>(i) * kPi / 8.0f;
        effects[i]->setPosition(centre + kRingRadius * Vec3(std::sin(a), 0.0f, std::cos(a)));
        effects[i]->updateWorldMatrix();
    }
}

void CMenuManager::setEffectsActive(bool active) {
    for (std::unique_ptr<TEfecto>& effect : effects) {
        if (effect != nullptr) {
            active ? effect->activate() : effect->deactivate();
        }
    }
}

void CMenuManager::playSceneSound(const char* name) {
    context_->services->playSound(name, false);
}

void CMenuManager::render() {
    // All pages are recorded into one sprite batch between begin and end.
    CSpriteRenderer* sprites = context_ != nullptr ? context_->sprites : nullptr;
    if (sprites != nullptr) {
        sprites->beginRecording();
    }
    // In kNewGame only the new-game page is drawn, so the main overlay and the other pages vanish
    // at once.
    if (state == kNewGame) {
        newgame.render();
    } else {
        main.render();
        opciones.render();
        instructions.render();
        creditos.render();
        exit.render();
    }
    if (sprites != nullptr) {
        sprites->endRecording();
    }
    if (context_ != nullptr && context_->debugText != nullptr) {
        // Prints the current selection index each frame when debug text is available.
        context_->debugText->addLinef(0xFF00FF00, true, "---- OPTION: %d", selection);
    }
}

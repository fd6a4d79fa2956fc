// The functions through which the level scripts place, hide and lock the
// player, switch the input and the head-up display, and show tutorial signs
// and screens. Without the object a function drives (no game world, no
// player, no sign manager) it does nothing.

#include "scripting/Logic.h"

#include "characters/EntityPlayer.h"
#include "scripting/ILogicWorld.h"
#include "world/CartelManager.h"

#include <string>

namespace {

// The single-precision pi the scripts' degrees have always been turned
// into radians with.
constexpr float kScriptPi = 3.1415927f;
// A tutorial sign fades in this quickly and stays this long unless the
// script says otherwise.
constexpr float kTutorialFadeIn = 0.15f;
constexpr float kTutorialStay = 4.0f;

TEntityPlayer* playerOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->playerEntity() : nullptr;
}

bool tutorialOn(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr && world->isTutorialOn();
}

void showTutorialSign(CLogic& logic, const std::string& name, float stay) {
    ILogicWorld* world = logic.getWorld();
    CCartelManager* signs = world != nullptr ? world->cartelManager() : nullptr;
    if (signs != nullptr) {
        signs->showCartelInStay(name, kTutorialFadeIn, stay);
    }
}

// x, y, z, yaw in degrees, and with exactly five arguments whether the
// player is forced into the idle animation.
void moverPlayer(CLogic& logic, const ScriptArgs& args) {
    TEntityPlayer* player = playerOf(logic);
    if (player == nullptr) {
        return;
    }
    player->yaw = args[3].number * kScriptPi / 180.0f;
    player->position = Vec3(args[0].number, args[1].number, args[2].number);
    player->updateWorldMatrix();
    player->stopMovement(args.size() == 5 && args[4].boolean);
}

// Keeps the pause menu closed as well: the end of a cutscene gives the
// control back, but the pause stays barred until a restore or game over.
void quitarControl(CLogic& logic, const ScriptArgs&) {
    if (TEntityPlayer* player = playerOf(logic)) {
        player->noPause = true;
        player->noControl = true;
    }
}

void playerInvisible(CLogic& logic, const ScriptArgs&) {
    if (TEntityPlayer* player = playerOf(logic)) {
        player->invisible = true;
    }
}

void playerVisible(CLogic& logic, const ScriptArgs&) {
    if (TEntityPlayer* player = playerOf(logic)) {
        player->invisible = false;
    }
}

void pasoCutsceneAbduccion(CLogic& logic, const ScriptArgs&) {
    if (TEntityPlayer* player = playerOf(logic)) {
        player->advanceAbductionStep();
    }
}

void activarInput(CLogic& logic, const ScriptArgs&) {
    if (ILogicWorld* world = logic.getWorld()) {
        world->setInputEnabled(true);
    }
}

void desactivarInput(CLogic& logic, const ScriptArgs&) {
    if (ILogicWorld* world = logic.getWorld()) {
        world->setInputEnabled(false);
    }
}

void uiVisible(CLogic& logic, const ScriptArgs& args) {
    if (ILogicWorld* world = logic.getWorld()) {
        world->setHudVisible(args[0].boolean);
    }
}

void activarTutorial(CLogic& logic, const ScriptArgs& args) {
    if (tutorialOn(logic)) {
        showTutorialSign(logic, args[0].text, args.size() == 2 ? args[1].number : kTutorialStay);
    }
}

// Shown whatever the configuration says.
void activarTutorialXmishuevos(CLogic& logic, const ScriptArgs& args) {
    showTutorialSign(logic, args[0].text, kTutorialStay);
}

void activarTutorialBloqueante(CLogic& logic, const ScriptArgs& args) {
    if (tutorialOn(logic)) {
        logic.getWorld()->openTutorialScreen(args[0].text);
    }
}

}  // namespace

void registerPlayerFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    out.push_back({"mover_player", 4, kNoMaxArgs, {K::Number, K::Number, K::Number, K::Number},
                   false, &moverPlayer,
                   {{5, {K::Number, K::Number, K::Number, K::Number, K::Boolean}}}});
    out.push_back({"quitarControl", 0, kNoMaxArgs, {}, false, &quitarControl});
    out.push_back({"playerInvisible", 0, kNoMaxArgs, {}, false, &playerInvisible});
    out.push_back({"playerVisible", 0, kNoMaxArgs, {}, false, &playerVisible});
    out.push_back(
        {"paso_cutscene_abduccion", 0, kNoMaxArgs, {}, false, &pasoCutsceneAbduccion});
    out.push_back({"activar_input", 0, kNoMaxArgs, {}, false, &activarInput});
    out.push_back({"desactivar_input", 0, kNoMaxArgs, {}, false, &desactivarInput});
    out.push_back({"uiVisible", 1, 1, {K::Boolean}, false, &uiVisible});
    out.push_back({"activar_tutorial", 1, 2, {K::String, K::Number}, false, &activarTutorial});
    out.push_back(
        {"activar_tutorial_xmishuevos", 1, 1, {K::String}, false, &activarTutorialXmishuevos});
    out.push_back(
        {"activar_tutorial_bloqueante", 1, 1, {K::String}, false, &activarTutorialBloqueante});
}

#include "tools/datagen/HelpTexts.h"

#include "characters/EntityPlayer.h"
#include "characters/XMLCombosParser.h"
#include "frontend/Creditos.h"
#include "frontend/GuiGameover.h"
#include "frontend/IMenuAbstract.h"
#include "frontend/Tutorial.h"

#include <algorithm>

namespace datagen {
namespace {

using input_bindings::Device;

// A combo as the chart names it: the moves from the opening one on.
struct ChartCombo {
    std::vector<std::string> moves;
    const char* does;
};

const std::vector<std::string> kStampede = {"adebil1", "adebil2", "adebil3", "fatality"};

const ChartCombo kChart[] = {
    {{"adebil1", "adebil2", "adebil3"}, "triple hit"},
    {{"adebil1", "afuerte2"}, "launcher"},
    {{"afuerte1", "afuerte2"}, "heavy blow"},
    {{"adebil1", "adebil2", "area"}, "area blast"},
    {kStampede, "stampede"},
};

// "J / A": every input of the action on the keyboard, then on the pad.
std::string keys(int action) {
    return input_bindings::joinedNames(Device::kKeyboard, action) + " / " +
           input_bindings::joinedNames(Device::kPad, action);
}

// The menus take ENTER on the keyboard and the weak attack's button on the
// pad (its key J accepts too, but ENTER is the one a menu teaches).
std::string menuKeys(int keyboardAction, int padAction) {
    return input_bindings::joinedNames(Device::kKeyboard, keyboardAction) + " / " +
           input_bindings::joinedNames(Device::kPad, padAction);
}

std::string moveKeys() {
    return input_bindings::moveNames(Device::kKeyboard) + " / " +
           input_bindings::moveNames(Device::kPad);
}

// "J J J K": one input of the device per press.
std::string pressNames(Device device, const ComboInputs& inputs) {
    std::string text;
    for (int action : inputs.actions) {
        text += (text.empty() ? "" : " ") + input_bindings::namesFor(device, action).front();
    }
    return text;
}

std::string bulletCost(int cost) {
    return std::to_string(cost) + (cost == 1 ? " bullet" : " bullets");
}

bool hasNames(int action) {
    return !input_bindings::namesFor(Device::kKeyboard, action).empty() &&
           !input_bindings::namesFor(Device::kPad, action).empty();
}

}  // namespace

bool comboInputs(const XMLCombosParser& combos, const std::vector<std::string>& chain,
                 ComboInputs& inputs, std::string& error) {
    inputs = ComboInputs();
    if (chain.empty()) {
        error = "an empty combo";
        return false;
    }
    const auto opening =
        std::find_if(std::begin(kComboOpenings), std::end(kComboOpenings),
                     [&](const TComboOpening& o) { return chain.front() == o.move; });
    if (opening == std::end(kComboOpenings)) {
        error = "no attack opens with '" + chain.front() + "'";
        return false;
    }
    inputs.actions.push_back(opening->button);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const TComboRecord* move = combos.find(chain[i]);
        if (move == nullptr) {
            error = "the combo diagram has no move '" + chain[i] + "'";
            return false;
        }
        // A press chains the last transition of the move that names it.
        const TComboTransition* taken = nullptr;
        for (const TComboTransition& t : move->transitions) {
            if (t.nextAnimation == chain[i + 1]) {
                taken = &t;
            }
        }
        if (taken != nullptr) {
            for (const TComboTransition& t : move->transitions) {
                if (t.button == taken->button && &t > taken) {
                    taken = nullptr;
                    break;
                }
            }
        }
        if (taken == nullptr || !hasNames(taken->button)) {
            error = "no press leads from '" + chain[i] + "' to '" + chain[i + 1] + "'";
            return false;
        }
        inputs.actions.push_back(taken->button);
        inputs.bulletCost += taken->bulletCost;
    }
    if (combos.find(chain.back()) == nullptr) {
        error = "the combo diagram has no move '" + chain.back() + "'";
        return false;
    }
    return true;
}

bool makeHelpTexts(const XMLCombosParser& combos, HelpTexts& texts, std::string& error) {
    using namespace input_bindings;
    texts = HelpTexts();
    ComboInputs stampede;
    if (!comboInputs(combos, kStampede, stampede, error)) {
        return false;
    }
    const std::string stampedeKeys = pressNames(Device::kKeyboard, stampede) + " / " +
                                     pressNames(Device::kPad, stampede);
    texts.signs = {
        {"tut_mover.dds", {"MOVE", moveKeys() + " to run"}},
        {"tut_atacar.dds",
         {"ATTACK", keys(kWeakAttack) + " weak, " + keys(kStrongAttack) + " strong",
          "press again and again for a combo"}},
        {"tut_defensa.dds", {"GUARD", "hold " + keys(kGuard) + " to block the aliens' blows"}},
        // A new press of a direction while the guard is held (the stick
        // from rest) turns the hero and dashes.
        {"tut_esquivar.dds",
         {"DASH", "hold " + keys(kGuard) + ", then " + moveKeys(), "to dash out of trouble"}},
        {"tut_estampida.dds",
         {"STAMPEDE", stampedeKeys + " costs " + bulletCost(stampede.bulletCost),
          "calls the herd to run the aliens down"}},
        // The saucers take no hits: the level's scripts alone end a raid.
        {"tut_vacas.dds", {"SAUCERS!", "they have come for the herd"}},
        {"tut_puntos_debiles.dds",
         {"WEAK POINTS", "shoot the glowing points with the revolver",
          keys(kRevolver) + " aim, " + keys(kGuard) + " mark, " + keys(kRevolver) + " fire"}},
    };
    // What the revolver really does: it opens on a full cylinder, each shot
    // press marks one shot on the current target, left and right change the
    // target, and the revolver's inputs again fire what was marked. A row
    // "keys  does" shows as a table; the close inputs come last.
    texts.blocking = {
        "tut_revolver.dds",
        {"REVOLVER",
         "with all " + std::to_string(TEntityPlayer::kFullCylinder) + " bullets in the cylinder",
         keys(kRevolver) + "  take aim", keys(kGuard) + "  mark a shot",
         keys(kLeft) + "  previous target", keys(kRight) + "  next target",
         keys(kRevolver) + "  fire marked shots", keys(CTutorial::kAccept) + "  close"}};
    // The keyboard's arrows (its A and D move too, but the arrows are the
    // keys a menu teaches) and the pad's directions.
    texts.navigate = joinedNames(Device::kKeyboard, menu_action::kLeft) + " " +
                     joinedNames(Device::kKeyboard, menu_action::kRight) + " / " +
                     joinedNames(Device::kPad, menu_action::kLeftPad) + " " +
                     joinedNames(Device::kPad, menu_action::kRightPad) + "  choose";
    texts.confirm = menuKeys(menu_action::kReturn, menu_action::kAcceptPad) + "  confirm";
    texts.gameOver = keys(CGuiGameover::kConfirm) + "  continue from the checkpoint";
    texts.creditsExit = keys(CCreditos::kAccept) + "  exit";
    // ESC has no twin on the pad, and quits without asking: the panel says
    // so before a player presses it to resume.
    texts.pauseKeys = keys(menu_action::kStart) + "  continue      " +
                      joinedNames(Device::kKeyboard, menu_action::kEscape) + "  quit the game";
    for (Device device : {Device::kKeyboard, Device::kPad}) {
        const int d = static_cast<int>(device);
        for (const ControlLine& line : kControlLines) {
            texts.controls[d].push_back(controlLine(device, line));
        }
        for (const ChartCombo& combo : kChart) {
            ComboInputs inputs;
            if (!comboInputs(combos, combo.moves, inputs, error)) {
                return false;
            }
            std::string text = pressNames(device, inputs) + "  " + combo.does;
            if (inputs.bulletCost > 0) {
                text += ", " + bulletCost(inputs.bulletCost);
            }
            texts.combos[d].push_back(text);
        }
        // The revolver opens only on a full cylinder, and melee kills load it
        // one bullet each; then as the REVOLVER screen teaches it: its inputs
        // aim and, once shots are marked on the targets, fire.
        texts.revolver[d] = {
            "revolver needs " + std::to_string(TEntityPlayer::kFullCylinder) +
                " bullets, earned back in melee",
            joinedNames(device, kRevolver) + "  aim, then fire",
            joinedNames(device, kGuard) + "  mark a shot",
            joinedNames(device, kLeft) + "  previous target",
            joinedNames(device, kRight) + "  next target",
        };
    }
    return true;
}

}  // namespace datagen

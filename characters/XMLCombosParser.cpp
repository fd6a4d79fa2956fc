/*
 * Turns button tokens into input actions and builds the combo map. A "combo" element creates or
 * reopens the record of its name and makes it current. Later "damage", "bloqueoPies" and
 * "transition" elements fill that current record until the next "combo". Every frame attribute is
 * divided by 30 into seconds; its fallback is divided too, so -1 frame becomes -1/30 s, as in the
 * record's defaults.
 */
#include "characters/XMLCombosParser.h"

namespace {

struct ButtonName {
    const char* token;
    int button;
};

// Tokens are compared whole and case-sensitively. Action numbers missing from this list can never
// come from a token.
const ButtonName kButtons[] = {
    {"IZQUIERDA", 0}, {"DERECHA", 1}, {"ARRIBA", 2},   {"ABAJO", 3},
    {"FUERTE", 6},    {"DEBIL", 7},   {"REVOLVER", 8}, {"BLOQUEAR", 9},
};

}  // namespace

// Scans the list and returns the first exact match. Any other token, the empty one included, gives
// kComboButtonNone.
int comboButtonFromName(const std::string& token) {
    for (const ButtonName& b : kButtons) {
        if (token == b.token) {
            return b.button;
        }
    }
    return kComboButtonNone;
}

// Uses map::find, so looking up an unknown name adds no entry, as operator[] would.
const TComboRecord* XMLCombosParser::find(const std::string& name) const {
    auto it = combos_.find(name);
    return it == combos_.end() ? nullptr : &it->second;
}

void XMLCombosParser::resetRecords() {
    // current_ points into combos_, so it is cleared with the map; otherwise it would be left
    // dangling.
    current_ = nullptr;
    combos_.clear();
}

void XMLCombosParser::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    // Example: duracion="27" gives 27 / 30 = 0.9 seconds.
    auto frames = [&](const char* key, float fallbackFrames) {
        return readFloat(name, attributes, key, fallbackFrames) / 30.0f;
    };
    if (name == "combo") {
        const std::string move = getString(attributes, "name", "");
        // std::map keeps element addresses valid when others are inserted, so current_ stays good
        // while later combos are added.
        auto [it, added] = combos_.try_emplace(move);
        if (!added) {
            reportIssue("<combo> '" + move + "' is defined again: its transitions are added");
        }
        current_ = &it->second;
        // A repeated combo resets its duration, blend-out flag, damage amount and feet lock. Its
        // transitions are kept, and new ones are appended after them.
        current_->duration = frames("duracion", -1.0f);
        current_->blendOut = readBool(name, attributes, "blendout", false);
        if (current_->blendOut) {
            // Without blendout the start time is not read, and the record keeps its earlier value.
            current_->blendOutStart = frames("blendoutInicio", -1.0f);
        }
        current_->damageAmount = 0.0f;
        current_->feetLockedAtStart = false;
        current_->lockWindow1Start = current_->lockWindow1End = 0.0f;
        current_->lockWindow2Start = current_->lockWindow2End = 0.0f;
        return;
    }
    // Any other element is skipped without a report.
    if (name != "damage" && name != "bloqueoPies" && name != "transition") {
        return;
    }
    if (current_ == nullptr) {
        reportIssue("<" + name + "> before any <combo>: ignored");
        return;
    }
    if (name == "damage") {
        current_->damageAmount = readFloat(name, attributes, "damageAmount", -1.0f);
        current_->damageStart = frames("damageMomentInicio", -1.0f);
        current_->damageEnd = frames("damageMomentFin", -1.0f);
        current_->radius = readFloat(name, attributes, "radius", -1.0f);
    } else if (name == "bloqueoPies") {
        current_->feetLockedAtStart = readBool(name, attributes, "comienzaBloqueado", false);
        current_->lockWindow1Start = frames("inicioBloqueo1", 0.0f);
        current_->lockWindow1End = frames("finBloqueo1", 0.0f);
        current_->lockWindow2Start = frames("inicioBloqueo2", 0.0f);
        current_->lockWindow2End = frames("finBloqueo2", 0.0f);
    } else {
        TComboTransition transition;
        const std::string token = getString(attributes, "buttonID", "");
        // An unknown token is reported but the transition is still stored, with kComboButtonNone,
        // which no input produces.
        transition.button = comboButtonFromName(token);
        if (transition.button == kComboButtonNone) {
            reportIssue("<transition> 'buttonID': '" + token +
                        "' names no button; the transition never fires");
        }
        transition.nextAnimation = getString(attributes, "nextAnimation", "");
        transition.windowIn = frames("windowIn", -1.0f);
        transition.windowOut = frames("windowOut", -1.0f);
        transition.switchTime = frames("transition", -1.0f);
        transition.bulletCost = readInt(name, attributes, "numBalas", 0);
        if (transition.bulletCost < 0) {
            // Paying a negative cost would hand out bullets beyond the maximum.
            reportIssue("<transition> 'numBalas' " + std::to_string(transition.bulletCost) +
                        " is negative; 0 used");
            transition.bulletCost = 0;
        }
        current_->transitions.push_back(transition);
    }
}

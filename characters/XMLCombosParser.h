#pragma once

// The player's combo diagram from "diagramaCombos.xml": one record per
// melee move (the move's name is also its animation's name) with its damage
// window, feet lock and the transitions into further moves. Times are
// written in animation frames and kept in seconds (frames / 30).
//
//   <combo name="afuerte1" duracion="27" blendout="true" blendoutInicio="20">
//     <damage damageAmount="10" damageMomentInicio="6" damageMomentFin="14" radius="1"/>
//     <bloqueoPies comienzaBloqueado="false" inicioBloqueo1="0" finBloqueo1="10"/>
//     <transition buttonID="FUERTE" nextAnimation="afuerte2" windowIn="8"
//                 windowOut="22" transition="18" numBalas="0"/>
//   </combo>

#include "characters/CharacterXMLParser.h"

#include <map>
#include <string>
#include <vector>

// The input actions a combo transition can name; any other token reads as
// kComboButtonNone, which no action produces.
constexpr int kComboButtonNone = 18;
// "IZQUIERDA" 0, "DERECHA" 1, "ARRIBA" 2, "ABAJO" 3, "FUERTE" 6, "DEBIL" 7,
// "REVOLVER" 8, "BLOQUEAR" 9; the whole token, case-sensitive.
int comboButtonFromName(const std::string& token);

// The move a first press of an attack opens, before any transition: the
// diagram holds only the moves and their chaining. The player tries them in
// this order, so with both pressed at once the weak attack wins; the
// instructions page and the signs read the combos' inputs from here too.
struct TComboOpening {
    int button;  // an input action
    const char* move;
};
inline constexpr TComboOpening kComboOpenings[] = {{6, "afuerte1"}, {7, "adebil1"}};

struct TComboTransition {
    int button = kComboButtonNone;
    std::string nextAnimation;
    float windowIn = -1.0f / 30.0f;  // the input window, in the current move's time
    float windowOut = -1.0f / 30.0f;
    float switchTime = -1.0f / 30.0f;  // when the next move starts
    int bulletCost = 0;
};

struct TComboRecord {
    float damageAmount = 0.0f;
    float damageStart = -1.0f / 30.0f;
    float damageEnd = -1.0f / 30.0f;
    float radius = -1.0f;  // read, not used by the hit test
    float duration = -1.0f / 30.0f;
    bool blendOut = false;
    float blendOutStart = 0.0f;
    bool feetLockedAtStart = false;
    // The feet are the opposite of feetLockedAtStart inside these windows.
    float lockWindow1Start = 0.0f, lockWindow1End = 0.0f;
    float lockWindow2Start = 0.0f, lockWindow2End = 0.0f;
    std::vector<TComboTransition> transitions;  // in file order
};

class XMLCombosParser : public CCharacterXMLParser {
public:
    static constexpr const char* kFileName = "diagramaCombos.xml";

    // The move of that name, or nullptr; a lookup never creates a move.
    const TComboRecord* find(const std::string& name) const;
    const std::map<std::string, TComboRecord>& getCombos() const { return combos_; }

protected:
    void resetRecords() override;
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    // The move that "damage", "bloqueoPies" and "transition" fill; null
    // before the first "combo".
    TComboRecord* current_ = nullptr;
    std::map<std::string, TComboRecord> combos_;
};

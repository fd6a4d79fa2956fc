#pragma once

// The dynamite alien: it fights as a melee alien, but when it gets an
// attack slot it may instead run off, turn, throw a stick of dynamite at
// the player and then flee and burst. Its first attack is a dynamite throw
// one time in two; after any earlier attack it always is. It measures its
// fight distance in 3D.

#include "characters/AlienMelee.h"

// Its own states after the melee alien's.
constexpr int kDinamiteroRunOff = 29;
constexpr int kDinamiteroThrow = 30;

class CAlienDinamitero : public CAlienMelee {
public:
    static constexpr float kRunOffTime = 2.0f;
    static constexpr float kReleaseMoment = 10.0f / 30.0f;
    static constexpr float kThrowTime = 25.0f / 30.0f;
    static constexpr float kThrowTurn = 0.2f;

    CAlienDinamitero(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);
    // Gives back the player's attack slot it holds through the whole dynamite
    // sequence (running off, hit reactions, the throw), whatever the state.
    ~CAlienDinamitero() override;

    // The draw that picks the dynamite for an attack: true one time in two
    // with no earlier attack, always after one or more.
    bool drawDynamite() const;

    int attacksMade = 0;
    bool dynamiteChosen = false;
    bool dynamiteThrown = false;

protected:
    bool dispatchState() override;
    int lowLifeEscape() const override;
    void beginAttack() override;
    float fightDistance() const override;
};

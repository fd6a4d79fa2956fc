#pragma once

// Base of every alien enemy: the link to the enemy manager and to the
// alien's slot (group, index), a per-alien time factor, the AI parameters
// of its type (each alien draws its own values within the type's spreads),
// the in-cutscene flag that freezes its state machine, its type id and the
// per-frame update every alien shares. The classes add their state machine
// through dispatchState.

#include "characters/Personaje.h"
#include "characters/XMLTiposIA.h"

#include <string>

class CEnemyManager;

// value when delta is 0, else a draw within value - delta .. value + delta.
float randomAround(float value, float delta);
// A draw within value - 0.5 .. value + 0.5.
float randomAroundUnit(float value);

class IIAAlien : public IPersonaje {
public:
    static constexpr float kTimeFactorMin = 0.9f;
    static constexpr float kTimeFactorMax = 1.1f;

    IIAAlien(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType,
             bool collidesWithSceneryFlag = true);
    ~IIAAlien() override;

    // Scaled step, the class's dispatcher, and when the alien still exists
    // the movement, the skeleton and the collision placement. The dispatcher
    // stands still during a cutscene; the rest goes on.
    void update(float dt) override;
    void reset() override;
    int hit(int damage, const Vec3* source) override = 0;

    // The parameters of the named type (the defaults and no special attacks
    // for a name the types lack), drawn within their spreads.
    void loadAIParameters(const std::string& aiType);
    void setInCutscene(bool on) { inCutscene = on; }
    // Leaves without a death: out of the world, then out of its slot. The
    // alien is deleted before this returns.
    void removeAtOnce();
    // The removal state's handler: the alien is deleted before this returns.
    void removeWhenDead();

    CEnemyManager* getManager() const { return manager; }
    int getGroup() const { return group; }
    int getSlotIndex() const { return slotIndex; }

    CEnemyManager* manager;
    int slotIndex;
    int group;
    float scaledDt = 0.0f;
    float stateTimer = 0.0f;
    float timeFactor = 1.0f;
    // Drawn values of the alien's type; specialAttacks copied from it.
    TAITypeParams params;
    int attackIndex = -1;
    std::string aiTypeName;
    bool inCutscene = false;
    int typeId = 0;

protected:
    // Runs the current state's handler; false when the alien has just been
    // removed (deleted). The base one only leaves the start state.
    virtual bool dispatchState();
    // Body and hit volume follow the alien.
    void placeCollision();
};

#pragma once

// Base of every character: a skeleton-animated model with a numbered state
// machine. Each class owns its state numbers and handlers; the base knows
// only -1 (initialise on the next update) and 0 (the idle pose that heads
// every table). Every state change goes through setAnimState, which also
// plays the state's animation as the character's XML file maps it.
//
// Movement is asked for, not done: a state handler writes this frame's
// requests and applyMovement, run once after the handler, eases the speeds
// toward them (the inertia) and moves the character.

#include "characters/StateTable.h"
#include "world/ICollisionCharacter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCollisionWorld;
class CObjeto_colision;
class CObjeto_colision_LOD;

class IPersonaje : public ICollisionCharacter {
public:
    // Per call, the player turns at most 40 degrees and everyone else 5.
    static constexpr float kPlayerTurnLimit = 0.6981317f;
    static constexpr float kCharacterTurnLimit = 0.08726647f;
    // Below this magnitude a smoothed speed no longer moves the character.
    static constexpr float kMinSpeed = 0.01f;
    static constexpr float kBodyRadius = 0.5f;
    static constexpr float kBodyLength = 1.75f;

    IPersonaje(bool isPlayerFlag, bool collidesWithSceneryFlag, float height);
    // Deactivates, then takes the body out of the collision world it was
    // entered into and deletes it.
    ~IPersonaje() override;

    // The classes run their state handler first; the base part is the
    // movement step and the skeleton.
    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    // Model, render items and trackers from the catalogue record, the body
    // (and for everyone but the player a hit box) entered into the collision
    // world given by setCollisionWorld.
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
    float getSpeed() const override { return speed; }
    bool isHittable() override { return isActiveWithCollision() && life > 0; }
    // Makes the character start over from its initialisation handler.
    virtual void reset() { state = -1; }

    // The world the body goes into at initFromCatalogue; null keeps the body
    // out of any world (tests, the menu).
    void setCollisionWorld(CCollisionWorld* world) { collisionWorld_ = world; }
    CCollisionWorld* getCollisionWorld() const { return collisionWorld_; }

    // Enters state n and plays its animation (the transition from the
    // current animation); a state without one only changes the number.
    // Entering the current state again runs the transition again.
    void setAnimState(int n);
    void applyMovement(float dt);
    // Turns toward a yaw at pi / halfTurnTime radians per second, never more
    // than the per-call limit.
    void turnTowards(float dt, float goalYaw, float halfTurnTime);
    // The body capsule's segment starts at its place and its margin reaches
    // one radius below: at feet + radius it stands on the ground, as the
    // collision world places every body at its step.
    void placeBody();
    // The handler of state -1 of the classes that need nothing else.
    void stateInitGeneric() { setAnimState(0); }
    // Copies a loaded state table in.
    void setStateTable(const TStateTable& table);
    // "" for a state the table does not cover.
    const std::string& stateName(int s) const;

    // Set while the character reacts to a hit: the same attack does not
    // strike it again.
    bool untouchable = false;

    bool gunFlag = false;
    float sideSpeed = 0.0f;
    float verticalSpeed = 0.0f;
    float speed = 0.0f;
    std::string currentAnim;
    // The name of state s at index s + 1.
    std::vector<std::string> stateNames;
    std::map<std::string, std::string> stateAnims;
    std::unique_ptr<CObjeto_colision_LOD> bodyCollision;
    float targetYaw = 0.0f;
    int life = 0;
    // This frame's wishes, cleared by every movement step.
    float forwardRequest = 0.0f;
    float sideRequest = 0.0f;
    float verticalRequest = 0.0f;
    // Smoothing factors 0 (none) to below 1: speed = (1 - k) request + k speed.
    float forwardInertia = 0.0f;
    float sideInertia = 0.0f;

protected:
    // Takes the body out of the collision world (if entered) and deletes it.
    void dropBody();

private:
    CCollisionWorld* collisionWorld_ = nullptr;
    bool bodyRegistered_ = false;
};

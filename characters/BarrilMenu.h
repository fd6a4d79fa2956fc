#pragma once

// The animated barrel among the main menu's cows. Pinned to its spot: when
// the menu selects it, it plays a short move into its selected pose and
// holds it; when the menu moves away, a short move back to rest.

#include "characters/Personaje.h"

class CActorManager;

enum MenuBarrelState {
    kBarrelInit = -1,
    kBarrelResting = 0,
    kBarrelToSelected = 1,
    kBarrelSelected = 2,
    kBarrelToRest = 3,
};

class barril_menu : public IPersonaje {
public:
    // 8 animation frames.
    static constexpr float kMoveTime = 8.0f / 30.0f;

    // The owner is not kept: a pinned barrel never removes itself.
    barril_menu(const Vec3& where, float yawRadians, CActorManager* owner,
                const TStateTable& states, CCollisionWorld* world = nullptr);
    ~barril_menu() override;

    void update(float dt) override;
    void reset() override {}

    void select() { selected_ = true; }
    void deselect() { selected_ = false; }
    bool isSelected() const { return selected_; }

private:
    float stateTime_ = 0.0f;
    float frameDt_ = 0.0f;
    bool selected_ = false;
    Vec3 pinned_;
};

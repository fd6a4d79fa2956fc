/*
 * Drives a menu barrel between a resting pose and a selected pose. Setting the selection flag
 * starts a timed move one way, clearing it starts the move back, and each move ends after
 * kMoveTime. The barrel animates but stays on the spot it was built at.
 */
#include "characters/BarrilMenu.h"

barril_menu::barril_menu(const Vec3& where, float yawRadians, CActorManager* owner,
                         const TStateTable& states, CCollisionWorld* world)
    : IPersonaje(false, false, 0.0f), pinned_(where) {
    setStateTable(states);
    yaw = yawRadians;
    position = where;
    state = kBarrelInit;
    updateWorldMatrix();
    setCollisionWorld(world);
    initFromCatalogue("barril_menu", "barril_menu");
    activate();
}

barril_menu::~barril_menu() {
    deactivate();
}

void barril_menu::update(float dt) {
    frameDt_ = dt;
    stateTime_ += dt;
    // stateTime_ is reset only on leaving rest or selected, so each move's kMoveTime counts from
    // the moment the flag changed.
    switch (state) {
        case kBarrelInit:
            setAnimState(kBarrelResting);
            break;
        case kBarrelResting:
            if (selected_) {
                stateTime_ = 0.0f;
                setAnimState(kBarrelToSelected);
            }
            break;
        case kBarrelToSelected:
            if (stateTime_ > kMoveTime) {
                setAnimState(kBarrelSelected);
            }
            break;
        case kBarrelSelected:
            if (!selected_) {
                stateTime_ = 0.0f;
                setAnimState(kBarrelToRest);
            }
            break;
        case kBarrelToRest:
            if (stateTime_ > kMoveTime) {
                setAnimState(kBarrelResting);
            }
            break;
        default:
            break;
    }
    applyMovement(dt);
    updateSkeleton(dt);
    // Its animations' root motion never moves it.
    position = pinned_;
    updateWorldMatrix();
}

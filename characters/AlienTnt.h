#pragma once

// The alien that rides the train and lobs dynamite at the player. It rides
// its piece until the train has stopped (ready) and the level script has
// given leave (permission); then it stands where it was and throws, one
// train alien at a time (the manager's TNT throw slot). Hit, it flinches
// and waits again; killed, it bursts, clears every stick in flight and has
// the script's pre-explosion tasks run half a second later.
//
// It neither alerts its group nor reacts to a group alert, and its body is
// out of the collision world (the train carries it; nothing pushes it).

#include "characters/IIAAlien.h"
#include "world/ITrenHost.h"

#include <string>

enum AlienTntState {
    kTntRiding = 0,
    kTntWaiting = 1,
    kTntThrow = 2,
    kTntHit = 3,
    kTntDying = 4,
    kTntRemoved = 5,
};

class CAlienTnt : public IIAAlien, public ITrenAlien {
public:
    static constexpr const char* kPreExplosionScript = "tareas_preexplosion_tren";
    static constexpr float kPreExplosionDelay = 0.5f;
    static constexpr float kReleaseMoment = 10.0f / 30.0f;
    static constexpr float kThrowTime = 25.0f / 30.0f;
    static constexpr float kHitTime = 0.5f;
    static constexpr float kDyingTime = 0.25f;

    CAlienTnt(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);
    // Gives back a held TNT slot: a rider deleted in mid-throw must not keep
    // the only slot from the others.
    ~CAlienTnt() override;

    // IIAAlien's and ITrenAlien's activation are the same thing.
    void activate() override { IIAAlien::activate(); }
    int hit(int damage, const Vec3* source) override;

    // The piece must stay alive while the train calls followTrainPiece; the
    // alien itself never reads it. A null piece leaves the position alone.
    void attachToTrainPiece(IEntity* piece, const Vec3& offset, float yaw) override;
    void followTrainPiece() override;
    void setReady() override { ready = true; }
    void grantPermission() override;

    // Its body leaves the collision world (it stays with the alien).
    void removeBodyFromWorld();
    void startDeath();
    // The stick in its hand, shown or hidden with its attached items.
    void showStick(bool on);

    IEntity* trainPiece = nullptr;
    Vec3 offset{0.0f};
    Vec3 heldPosition{0.0f};
    bool ready = false;
    bool permission = false;
    bool thrown = false;
    float throwWait = 0.0f;
    int tntSlot = -1;

protected:
    bool dispatchState() override;

private:
    void placeOn(const Matrix& pieceWorld, const Vec3& add);
    void holdPosition();
    void releaseTntSlot();
    void effect(const std::string& name) const;
    void sound(const std::string& name) const;
    Vec3 playerPosition() const;
};

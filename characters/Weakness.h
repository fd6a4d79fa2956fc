#pragma once

// One of the final boss's two weak points: a small visible model ("bolica")
// with a 3 x 3 x 3 hit box that rides on one calf bone of the boss. It has
// no life and cannot be destroyed: every hit only asks the boss to fall
// (the boss decides, in its next update, whether the request counts). The
// boss creates, updates and deletes both; the hit box is never entered into
// the collision world, the player's lock-on and melee test reach it through
// the boss.
//
// Its model, a lens set into the shin, turns with the calf bone. Its lens
// glows through a per-object glow level: while the boss shows its weak
// points the level pulses near full, and once they are shut it drops, so
// the glow goes out.

#include "world/IObject3D.h"

#include <string>

class CFinal_Boss;

class CWeakness : public IObject3D {
public:
    static constexpr const char* kCatalogueName = "bolica";
    static constexpr float kBoxSize = 3.0f;
    // The glow level while open swings between these, kGlowPulseHz times a
    // second; shut, it stays at kGlowShut.
    static constexpr float kGlowLow = 0.75f;
    static constexpr float kGlowHigh = 1.0f;
    static constexpr float kGlowPulseHz = 1.5f;
    static constexpr float kGlowShut = 0.2f;

    // side 0 rides the left calf, side 1 the right one.
    CWeakness(CFinal_Boss* boss, int side);
    ~CWeakness() override;

    // Follows the calf bone and steps the glow (dt paces its pulse).
    void update(float dt) override;
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
    // Asks the boss to fall and shows the hit; damage and source are ignored.
    int hit(int damage, const Vec3* source) override;
    bool isHittable() override { return isActiveWithCollision(); }
    // The lock-on's highlight clears every per-object parameter when it
    // goes: the glow level is put back.
    void setHighlight(bool on) override;

    CFinal_Boss* owner;
    std::string boneName;
    TShaderParamFLOAT glowLevel{"glow_level", kGlowShut};
    float glowPhase = 0.0f;

private:
    void keepGlowParam();
    // The world matrix: the calf bone's turn at the weak point's place (a
    // plain turn by the yaw when the owner has no such bone).
    void placeOnCalf();
};

#pragma once

// One of the final boss's two weak points: a small visible model ("bolica")
// with a 3 x 3 x 3 hit box that rides on one calf bone of the boss. It has
// no life and cannot be destroyed: every hit only asks the boss to fall
// (the boss decides, in its next update, whether the request counts). The
// boss creates, updates and deletes both; the hit box is never entered into
// the collision world, the player's lock-on and melee test reach it through
// the boss.

#include "world/IObject3D.h"

#include <string>

class CFinal_Boss;

class CWeakness : public IObject3D {
public:
    static constexpr const char* kCatalogueName = "bolica";
    static constexpr float kBoxSize = 3.0f;

    // side 0 rides the left calf, side 1 the right one.
    CWeakness(CFinal_Boss* boss, int side);
    ~CWeakness() override;

    // Follows the calf bone; dt is not used.
    void update(float dt) override;
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
    // Asks the boss to fall and shows the hit; damage and source are ignored.
    int hit(int damage, const Vec3* source) override;
    bool isHittable() override { return isActiveWithCollision(); }

    CFinal_Boss* owner;
    std::string boneName;
};

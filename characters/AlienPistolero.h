#pragma once

// The gunman: a melee alien that keeps its distance and shoots. He decides
// by the 3D distance, loads his gun before each shot, and fires a shot
// through the enemy manager at the impact moment of his attack.

#include "characters/AlienMelee.h"

class CAlienPistolero : public CAlienMelee {
public:
    // Where the gun's muzzle sits, in the model's own axes.
    static constexpr float kMuzzleX = -0.027f;
    static constexpr float kMuzzleY = 0.968f;
    static constexpr float kMuzzleZ = 1.115f;

    CAlienPistolero(bool patrols, const std::vector<Vec3>& waypoints, CEnemyManager* manager,
                    int group, int slotIndex, const std::string& aiType);

protected:
    float fightDistance() const override;
    void decide() override;
    void updateAttack() override;
    void updateSpecialAttack() override;

private:
    // Until the impact moment sight decides; at it the shot, once; at the
    // end of the motion back to the alarm.
    void shoot(float impactMoment, float duration, int damage, bool fromMuzzle);
};

#pragma once

// The two-legged skeleton every humanoid of the game shares (the test
// character, the hero, the aliens, the robot): one bone order, so the same
// poses play on all of them whatever their proportions.

#include "tools/datagen/Rig.h"

#include <string>
#include <utility>
#include <vector>

namespace datagen {
namespace biped {

enum Bone {
    kPelvis,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLUpperArm,
    kLForearm,
    kLHand,
    kRUpperArm,
    kRForearm,
    kRHand,
    kLThigh,
    kLCalf,
    kLFoot,
    kRThigh,
    kRCalf,
    kRFoot,
    kBoneCount
};

// Lengths in world units; the defaults are the 1.8-unit test character.
struct Proportions {
    float hip = 0.95f;  // pelvis above the ground
    float spine = 0.12f;
    float chest = 0.22f;
    float neck = 0.2f;
    float head = 0.08f;
    float shoulderX = 0.21f;
    float shoulderY = 0.16f;
    float upperArm = 0.28f;
    float forearm = 0.25f;
    float armFlare = 0.04f;  // the elbow sits this far outside the shoulder
    float hipX = 0.1f;
    float thigh = 0.42f;
    float calf = 0.4f;
};

// Bone names are `prefix`, `prefix` + " Spine", ... as the 3D packages name
// a biped ("Bip01", "Bip01 L Thigh"...).
rig::Skeleton skeleton(const std::string& prefix, const Proportions& p);

// Left and right bones, for mirrored motions.
const std::vector<std::pair<int, int>>& mirrorPairs();

// The test character's body of lathed parts, skinned to a biped skeleton.
void humanBody(rig::MeshBuild& mesh, const rig::Skeleton& skeleton);

// A gait: phase 0..1 over one stride.
rig::Pose gait(int bones, float phase, float swing, float knee, float lean, float bob);
// Standing and breathing, phase 0..1 over one breath.
rig::Pose idlePose(int bones, float phase);

}  // namespace biped
}  // namespace datagen

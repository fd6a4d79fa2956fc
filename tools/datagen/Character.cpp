// The first humanoid test character, "maniqui", in Cal3D's binary files: a
// 17-bone biped skeleton, a skinned mesh of lathed body parts, the in-place
// cycles "idle", "walk" and "run", and the action "attack" whose root moves
// forward along +Z. Y is up, +Z forward, bone 0 the only root; every vertex
// has at most two influences. Its animation file, anim_maniqui.xml, is
// written by hand.
//
// The biped skeleton, body and base motions here are shared with the game's
// other humanoids (Characters_*.cpp).

#include "tools/datagen/Biped.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/Rig.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace datagen {

namespace biped {

using rig::forward;
using rig::kTau;

rig::Skeleton skeleton(const std::string& prefix, const Proportions& p) {
    auto n = [&](const char* part) { return part[0] ? prefix + " " + part : prefix; };
    rig::Skeleton s;
    // The character's left is +X (it faces +Z with +Y up).
    s.bones = {
        {n(""), -1, {0.0f, p.hip, 0.0f}},
        {n("Spine"), kPelvis, {0.0f, p.spine, 0.0f}},
        {n("Spine1"), kSpine, {0.0f, p.chest, 0.0f}},
        {n("Neck"), kChest, {0.0f, p.neck, 0.0f}},
        {n("Head"), kNeck, {0.0f, p.head, 0.0f}},
        {n("L UpperArm"), kChest, {p.shoulderX, p.shoulderY, 0.0f}},
        {n("L Forearm"), kLUpperArm, {p.armFlare, -p.upperArm, 0.0f}},
        {n("L Hand"), kLForearm, {0.01f, -p.forearm, 0.02f}},
        {n("R UpperArm"), kChest, {-p.shoulderX, p.shoulderY, 0.0f}},
        {n("R Forearm"), kRUpperArm, {-p.armFlare, -p.upperArm, 0.0f}},
        {n("R Hand"), kRForearm, {-0.01f, -p.forearm, 0.02f}},
        {n("L Thigh"), kPelvis, {p.hipX, -0.05f, 0.0f}},
        {n("L Calf"), kLThigh, {0.0f, -p.thigh, 0.0f}},
        {n("L Foot"), kLCalf, {0.0f, -p.calf, 0.0f}},
        {n("R Thigh"), kPelvis, {-p.hipX, -0.05f, 0.0f}},
        {n("R Calf"), kRThigh, {0.0f, -p.thigh, 0.0f}},
        {n("R Foot"), kRCalf, {0.0f, -p.calf, 0.0f}},
    };
    return s;
}

const std::vector<std::pair<int, int>>& mirrorPairs() {
    static const std::vector<std::pair<int, int>> pairs = {
        {kLUpperArm, kRUpperArm}, {kLForearm, kRForearm}, {kLHand, kRHand},
        {kLThigh, kRThigh},       {kLCalf, kRCalf},       {kLFoot, kRFoot}};
    return pairs;
}

void humanBody(rig::MeshBuild& m, const rig::Skeleton& s) {
    using rig::lathe;
    using rig::limb;
    auto at = [&](int bone) { return s.bindPosition(bone); };
    // Cells of the skin: 0 trousers, 1 shirt, 2 skin, 3 hair/boots, 6 belt.
    // Every joint lies inside the parts on both sides of it (the limbs end
    // in balls round their joints), so the body stays whole in any pose.
    const glm::vec3 spine = at(kSpine), chest = at(kChest), neck = at(kNeck), head = at(kHead);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The hips: a rounded block round both hip joints and the waist's, and
    // the belt round the waist.
    {
        const glm::vec3 from(0.0f, at(kLThigh).y - 0.07f, 0.0f), to = spine + up * 0.06f;
        lathe(m, from, to, rig::roundedRings(to.y - from.y, 0.16f, 0.08f, 0.16f, 0.06f), kPelvis,
              -1, 0, {0.72f});
        lathe(m, spine - up * 0.06f, spine + up * 0.005f, rig::slabRings(0.168f, 0.168f), kPelvis,
              -1, 6, {0.74f});
    }
    // The trunk: a ball round the waist's joint below, the shoulders'
    // breadth above; the belly moves with the spine, the chest with the
    // upper spine, blended across the upper spine's joint.
    {
        const float r0 = 0.145f, r1 = 0.19f, cap1 = 0.08f;
        const glm::vec3 from = spine - up * r0, to = neck + up * 0.03f;
        const float length = to.y - from.y;
        std::vector<rig::Ring> rings = rig::roundedRings(length, r0, r0, r1, cap1);
        // Rings across the blend, so the trunk bends there rather than shears.
        const size_t side = rings.size() / 2;
        const rig::Ring low = rings[side - 1], high = rings[side];
        for (float y : {chest.y - 0.08f, chest.y, chest.y + 0.08f}) {
            const float t = (y - from.y) / length;
            const float f = (t - low.t) / (high.t - low.t);
            rings.insert(rings.end() - static_cast<std::ptrdiff_t>(side),
                         {t, low.radius + (high.radius - low.radius) * f, 0.0f});
        }
        for (rig::Ring& r : rings) {
            const float y = from.y + r.t * length;
            // The chest's share: none up to the belly, all from the breast.
            const float share = std::clamp((y - (chest.y - 0.08f)) / 0.16f, 0.0f, 1.0f);
            r.parentWeight = 1.0f - share;
        }
        lathe(m, from, to, rings, kChest, kSpine, 1, {0.65f});
    }
    // The shoulders, round both shoulder joints.
    limb(m, at(kRUpperArm), at(kLUpperArm), 0.068f, 0.068f, kChest, 1, {0.8f});
    limb(m, neck, head, 0.05f, 0.05f, kNeck, 2);
    // The head, round its joint.
    lathe(m, head - up * 0.03f, head + up * 0.23f,
          rig::roundedRings(0.26f, 0.115f, 0.13f, 0.115f, 0.13f, 5), kHead, -1, 2, {1.0f, 12});
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? kLUpperArm : kRUpperArm;
        const int thigh = side == 0 ? kLThigh : kRThigh;
        limb(m, at(upper), at(upper + 1), 0.062f, 0.05f, upper, 1);
        limb(m, at(upper + 1), at(upper + 2), 0.05f, 0.04f, upper + 1, 2);
        // A mitten, round the wrist and a grip held ahead of the palm.
        const glm::vec3 wrist = at(upper + 2);
        limb(m, wrist, wrist + glm::vec3(0, -0.09f, 0.018f), 0.042f, 0.036f, upper + 2, 2);
        limb(m, at(thigh), at(thigh + 1), 0.09f, 0.068f, thigh, 0);
        limb(m, at(thigh + 1), at(thigh + 2), 0.066f, 0.05f, thigh + 1, 0);
        // The boot points forward from the ankle, its sole on the ground.
        const glm::vec3 ankle = at(thigh + 2);
        const float sole = 0.052f;
        const glm::vec3 heel(ankle.x, sole, ankle.z - 0.05f), toe(ankle.x, sole, ankle.z + 0.13f);
        limb(m, heel, toe, sole, 0.045f, thigh + 2, 3);
    }
}

rig::Pose gait(int bones, float phase, float swing, float knee, float lean, float bob) {
    using rig::aroundY;
    using rig::aroundZ;
    rig::Pose p(bones);
    const float a = kTau * phase;
    p.rotation[kLThigh] = forward(std::sin(a) * swing);
    p.rotation[kRThigh] = forward(-std::sin(a) * swing);
    // Knees bend (the shin swings backwards) while the leg comes forward.
    p.rotation[kLCalf] = forward(-std::max(0.0f, std::cos(a)) * knee);
    p.rotation[kRCalf] = forward(-std::max(0.0f, -std::cos(a)) * knee);
    p.rotation[kLUpperArm] = forward(-std::sin(a) * swing * 0.8f) * aroundZ(0.08f);
    p.rotation[kRUpperArm] = forward(std::sin(a) * swing * 0.8f) * aroundZ(-0.08f);
    p.rotation[kLForearm] = forward(0.3f + knee * 0.4f);
    p.rotation[kRForearm] = forward(0.3f + knee * 0.4f);
    p.rotation[kSpine] = forward(lean) * aroundY(std::sin(a) * 0.1f);
    p.rootOffset = glm::vec3(0.0f, -bob * (1.0f - std::cos(2.0f * a)) * 0.5f, 0.0f);
    return p;
}

rig::Pose idlePose(int bones, float phase) {
    using rig::aroundY;
    using rig::aroundZ;
    rig::Pose p(bones);
    const float breath = std::sin(kTau * phase);
    p.rotation[kSpine] = forward(0.02f * breath);
    p.rotation[kChest] = forward(0.02f * breath);
    p.rotation[kHead] = aroundY(0.15f * std::sin(kTau * phase));
    p.rotation[kLUpperArm] = aroundZ(0.1f + 0.03f * breath);
    p.rotation[kRUpperArm] = aroundZ(-0.1f - 0.03f * breath);
    p.rotation[kLForearm] = forward(0.2f);
    p.rotation[kRForearm] = forward(0.2f);
    p.rootOffset = glm::vec3(0.0f, -0.01f * (1.0f + breath), 0.0f);
    return p;
}

}  // namespace biped

namespace {

using namespace biped;
using rig::aroundY;
using rig::aroundZ;
using rig::forward;
using rig::kTau;

// A lunge with a right-hand swing; the root travels 1.2 along +Z.
rig::Pose attackPose(float phase) {
    const float e = phase * phase * (3.0f - 2.0f * phase);
    const float strike = std::sin(std::min(1.0f, phase * 1.5f) * kTau * 0.5f);
    rig::Pose p = gait(kBoneCount, 0.25f * strike, 0.6f, 0.5f, 0.15f * strike, 0.0f);
    p.rotation[kRUpperArm] = forward(1.8f * strike) * aroundZ(-0.3f);
    p.rotation[kRForearm] = forward(0.4f * (1.0f - strike));
    p.rotation[kChest] = aroundY(-0.5f * strike);
    p.rootOffset = glm::vec3(0.0f, -0.08f * strike, 1.2f * e);
    return p;
}

}  // namespace

bool generateCharacter(COutput& out) {
    rig::Model m;
    m.name = "maniqui";
    m.skeleton = biped::skeleton("Bip01", {});
    humanBody(m.mesh, m.skeleton);
    m.skin = characterSkinImage();
    m.writeSkin = false;  // saved with the other textures
    m.writeAnimationFile = false;
    m.clips = {
        rig::cycle("idle", 2.0f, [](float p) { return idlePose(kBoneCount, p); }),
        rig::cycle("walk", 1.0f,
                   [](float p) { return gait(kBoneCount, p, 0.45f, 0.7f, 0.05f, 0.03f); }),
        rig::cycle("run", 0.6f,
                   [](float p) { return gait(kBoneCount, p, 0.85f, 1.4f, 0.25f, 0.06f); }),
        rig::action("attack", 0.9f, attackPose),
    };
    m.shots = {{"", 0.0f, false, "bind front"},
               {"", 0.0f, true, "bind side"},
               {"walk", 0.25f, true, "walk 0.25s"},
               {"run", 0.15f, true, "run 0.15s"},
               {"attack", 0.45f, true, "attack 0.45s"}};
    return rig::writeModel(out, m);
}

}  // namespace datagen

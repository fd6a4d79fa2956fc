// The hero, "feng_niu": the test character's body with a hat, the bone
// "espada" in the right hand (his sword, a prop of its own, rides it, and so
// does the stampede's effect) and a revolver in the left. Its clips are the
// ones player.xml, the combo diagram and the revolver's aim poses name.
// Actions that move the hero (combo lunges, the dash, being knocked back)
// carry it by their root motion along +Z; the loops stay in place.

#include "tools/datagen/Biped.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/Rig.h"

#include <cmath>

namespace datagen {
namespace {

using namespace biped;
using rig::JointKey;
using rig::Key;
using rig::KeyedMotion;
using rig::with;

// The two extra bones take the indices just after the biped's, kEspada first. heroSkeleton must
// append them in this same order, or keys and mesh parts that name them land on the wrong bone.
enum HeroBone { kEspada = kBoneCount, kRevolver, kHeroBones };

// Builds the biped skeleton rooted at "Bip01" and hangs the sword and revolver bones off the two
// hands. heroMesh and every clip index into this bone list, so its order is part of the model.
rig::Skeleton heroSkeleton() {
    rig::Skeleton s = biped::skeleton("Bip01", {});
    // The grip sits inside the fist; in the bind pose the blade points ahead.
    s.bones.push_back({"espada", kRHand, {0.0f, -0.08f, 0.03f}});
    // Same offset as the sword's grip, on the other hand's bone. The revolver's mesh is built
    // around this point, so moving it moves the gun in the hand.
    s.bones.push_back({"revolver", kLHand, {0.0f, -0.08f, 0.03f}});
    return s;
}

// Takes the skeleton so each added part is placed from its bone's bind position. Every part is
// lathed along a segment from one point to another and given the one bone named, so hat and gun
// ride the head and revolver bones as rigid pieces on top of the shared body.
rig::MeshBuild heroMesh(const rig::Skeleton& s) {
    using rig::capsuleRings;
    using rig::lathe;
    rig::MeshBuild m;
    humanBody(m, s);
    // Both hat pieces are placed from the head joint and use cell 3, the dark brown the skin gives
    // hat and boots.
    const glm::vec3 head = s.bindPosition(kHead);
    // A wide-brimmed hat: brim, then crown.
    lathe(m, head + glm::vec3(0, 0.16f, 0), head + glm::vec3(0, 0.19f, 0),
          rig::slabRings(0.27f, 0.25f), kHead, -1, 3, {1.0f, 16});
    // The crown starts at 0.18, inside the brim's top at 0.19, so the two pieces overlap by 0.01
    // and no gap shows between them.
    lathe(m, head + glm::vec3(0, 0.18f, 0), head + glm::vec3(0, 0.33f, 0),
          capsuleRings(0.13f, 0.11f, 0.2f), kHead, -1, 3);
    // The revolver: handle down from the grip, barrel ahead.
    const glm::vec3 gun = s.bindPosition(kRevolver);
    // The barrel runs from 0.04 behind the bone to 0.22 ahead along +Z, in cell 12, the gun metal.
    lathe(m, gun + glm::vec3(0, 0.02f, -0.04f), gun + glm::vec3(0, 0.04f, 0.22f),
          capsuleRings(0.028f, 0.022f, 0.15f), kRevolver, -1, 12, {1.0f, 6});
    // The grip runs through the gun's bone, where the hand holds it.
    lathe(m, gun + glm::vec3(0, 0.045f, 0.012f), gun + glm::vec3(0, -0.06f, -0.016f),
          capsuleRings(0.024f, 0.02f, 0.2f), kRevolver, -1, 3, {1.0f, 6});
    return m;
}

// A 16-cell palette handed to cellSkin. Cells 8 to 11 repeat 0 to 3, 13 repeats 5 and 15 repeats
// 7, so those pairs look alike wherever the mesh uses them.
CImage heroSkin() {
    // 0 leather trousers, 1 green poncho, 2 skin, 3 hat and boots, 5 brass,
    // 6 belt, 12 gun metal, 14 steel. Under 0.64 in every channel: the sky
    // and the sun's full band light a face turned up to them about 1.55
    // times over, and a brighter colour would burn flat there.
    const Color c[16] = {{0.42f, 0.28f, 0.18f, 1}, {0.25f, 0.45f, 0.3f, 1},
                         {0.64f, 0.5f, 0.38f, 1},  {0.3f, 0.2f, 0.12f, 1},
                         {0.2f, 0.2f, 0.2f, 1},    {0.64f, 0.52f, 0.15f, 1},
                         {0.26f, 0.16f, 0.09f, 1}, {0.64f, 0.64f, 0.64f, 1},
                         {0.42f, 0.28f, 0.18f, 1}, {0.25f, 0.45f, 0.3f, 1},
                         {0.64f, 0.5f, 0.38f, 1},  {0.3f, 0.2f, 0.12f, 1},
                         {0.16f, 0.16f, 0.18f, 1}, {0.64f, 0.52f, 0.15f, 1},
                         {0.58f, 0.61f, 0.64f, 1}, {0.64f, 0.64f, 0.64f, 1}};
    return rig::cellSkin(c, 211);
}

// Pose size for every keyed clip: the biped's bones plus sword and revolver, so keys on kEspada or
// kRevolver stay in range.
constexpr int N = kHeroBones;

// ---- Poses the motions pass through ------------------------------------------

// Feet apart, knees soft, sword held low ahead.
std::vector<JointKey> stance(float crouch = 0.0f) {
    // Crouch bends both thighs forward by its amount and both calves back by twice it, with the
    // spine leaning half as far. For crouch 0.2 the left thigh goes from 0.25 to 0.45, the left
    // calf from -0.35 to -0.75 and the spine from 0.1 to 0.2. Keys that pass a deep crouch also
    // lower the root, as weak3's 0.35 crouch does with y -0.2.
    return {{kLThigh, 0.25f + crouch, 0.12f, 0},  {kLCalf, -0.35f - 2 * crouch, 0, 0},
            {kRThigh, -0.1f + crouch, -0.12f, 0}, {kRCalf, -0.2f - 2 * crouch, 0, 0},
            {kRUpperArm, 0.3f, -0.15f, 0},        {kRForearm, 0.6f, 0, 0},
            {kLUpperArm, 0.1f, 0.2f, 0},          {kLForearm, 0.5f, 0, 0},
            {kSpine, 0.1f + crouch * 0.5f, 0, 0}};
}

// The gun hand sits left of the body's centre: the waist turns it back so
// the centre pose shoots straight ahead.
constexpr float kAimBias = -0.49f;

// The left arm holds the revolver out at shoulder height; `turn` swings the
// aim to the hero's left (+) or right (-) from the waist.
std::vector<JointKey> aim(float turn, float recoil = 0.0f) {
    // Spine and chest each take half of turn plus kAimBias, so the whole waist twist is their sum.
    // The centre aim gives -0.49, kAimLeft gives 0.06 and kAimRight gives -1.14. Recoil at 1
    // raises the gun arm by 0.45 to 1.95, bends the forearm by 0.35 and tips the chest back by
    // 0.05.
    return {{kLThigh, 0.05f, 0.14f, 0},
            {kRThigh, -0.05f, -0.14f, 0},
            {kSpine, 0.0f, 0, (turn + kAimBias) * 0.5f},
            {kChest, -0.05f * recoil, 0, (turn + kAimBias) * 0.5f},
            {kLUpperArm, 1.5f + 0.45f * recoil, -0.35f, 0},
            {kLForearm, 0.05f + 0.35f * recoil, 0, 0},
            {kRUpperArm, 0.2f, -0.2f, 0},
            {kRForearm, 0.5f, 0, 0},
            {kHead, 0.05f, 0, 0.1f}};
}

// The turns every left and right loop, shot, swing and retarget is built from. Each action and the
// aim loop it leads into use the same constant, so changing one keeps their poses matched.
constexpr float kAimLeft = 0.55f, kAimRight = -0.65f;

// Lying on the back, as the death ends.
std::vector<JointKey> lying() {
    // A pelvis pitch of 1.45, about 83 degrees, lays the body on its back. The same pose is the
    // death's last two keys and both keys of "muerto", so these stay identical.
    return {{kPelvis, 1.45f, 0, 0.1f},   {kSpine, 0.1f, 0, 0},         {kHead, -0.2f, 0, 0.4f},
            {kLUpperArm, 0.2f, 1.1f, 0}, {kRUpperArm, 0.1f, -0.9f, 0}, {kLForearm, 0.5f, 0, 0},
            {kRForearm, 0.3f, 0, 0},     {kLThigh, 0.15f, 0.2f, 0},    {kLCalf, -0.3f, 0, 0},
            {kRThigh, 0.05f, -0.15f, 0}, {kRCalf, -0.1f, 0, 0}};
}
// The root drop that puts the lying pose on the ground; deathMove adds its own back step to it.
const glm::vec3 kLyingRoot(0.0f, -0.8f, 0.0f);

// ---- Melee moves ----------------------------------------------------------------

// Quick slash from the right across to the left, with a half step in.
KeyedMotion weak1() {
    // Keys run at fractions of the clip, each with a pose and a root offset. Here the root dips by
    // up to 0.05 as the crouch deepens and advances 0.4 along +Z, ending on the plain stance every
    // combo move also starts from. At 24 frames of 30 per second the cut at 0.45 falls at 0.36 s.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.2f,
         with(stance(0.1f),
              {{kChest, 0, 0, -0.6f}, {kRUpperArm, 0.4f, -1.3f, 0}, {kRForearm, 0.3f, 0, 0}}),
         {0, -0.03f, 0.1f}},
        {0.45f,
         with(stance(0.15f),
              {{kChest, 0.1f, 0, 0.7f}, {kRUpperArm, 1.45f, -0.2f, 0.9f}, {kRForearm, 0.1f, 0, 0}}),
         {0, -0.05f, 0.35f}},
        {0.7f,
         with(stance(0.1f),
              {{kChest, 0.1f, 0, 0.5f}, {kRUpperArm, 1.1f, 0.1f, 0.8f}, {kRForearm, 0.4f, 0, 0}}),
         {0, -0.04f, 0.4f}},
        {1.0f, stance(), {0, 0, 0.4f}},
    };
}

// Backhand: from across the chest out to the right.
KeyedMotion weak2() {
    // Mirrors weak1: the chest twists from +0.7 to -0.7 instead of the other way, over the same
    // root path of 0.4 forward.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.2f,
         with(stance(0.1f),
              {{kChest, 0, 0, 0.7f}, {kRUpperArm, 1.2f, 0.2f, 0.9f}, {kRForearm, 1.2f, 0, 0}}),
         {0, -0.03f, 0.1f}},
        {0.45f,
         with(stance(0.15f), {{kChest, 0.1f, 0, -0.7f},
                              {kRUpperArm, 1.3f, -1.3f, -0.3f},
                              {kRForearm, 0.05f, 0, 0}}),
         {0, -0.05f, 0.35f}},
        {0.7f,
         with(stance(0.1f),
              {{kChest, 0.1f, 0, -0.5f}, {kRUpperArm, 0.9f, -1.0f, 0}, {kRForearm, 0.3f, 0, 0}}),
         {0, -0.04f, 0.4f}},
        {1.0f, stance(), {0, 0, 0.4f}},
    };
}

// Overhead chop, leaning into it.
KeyedMotion weak3() {
    // Both arms rise to 2.9 and 2.6 at 0.25, then drop as the crouch deepens to 0.35 at 0.45. That
    // crouch is why the root falls 0.2 there. Over 27 frames the chop carries the hero 0.6
    // forward.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.25f,
         with(stance(0.05f), {{kSpine, -0.2f, 0, 0},
                              {kRUpperArm, 2.9f, -0.1f, 0},
                              {kRForearm, 0.9f, 0, 0},
                              {kLUpperArm, 2.6f, 0.1f, 0},
                              {kLForearm, 1.0f, 0, 0}}),
         {0, 0.02f, 0.15f}},
        {0.45f,
         with(stance(0.35f), {{kSpine, 0.55f, 0, 0},
                              {kRUpperArm, 0.9f, 0.2f, 0},
                              {kRForearm, 0.0f, 0, 0},
                              {kLUpperArm, 0.9f, -0.2f, 0},
                              {kLForearm, 0.1f, 0, 0}}),
         {0, -0.2f, 0.55f}},
        {0.7f,
         with(stance(0.3f),
              {{kSpine, 0.5f, 0, 0}, {kRUpperArm, 0.8f, 0.2f, 0}, {kLUpperArm, 0.8f, -0.2f, 0}}),
         {0, -0.18f, 0.6f}},
        {1.0f, stance(), {0, 0, 0.6f}},
    };
}

// Heavy thrust: wind back, then lunge with the blade straight ahead.
KeyedMotion strong1() {
    // Winds back 0.1 behind the start, then lunges. The 0.5 and 0.75 keys are full poses rather
    // than stance overrides, with the left leg forward and the blade arm at 1.55. The root goes
    // from -0.1 to 1.0, the longest step of the combo moves.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.3f,
         with(stance(0.1f), {{kSpine, -0.15f, 0, 0},
                             {kChest, 0, 0, -0.8f},
                             {kRUpperArm, -0.5f, -0.4f, 0},
                             {kRForearm, 1.4f, 0, 0}}),
         {0, -0.04f, -0.1f}},
        {0.5f,
         {{kLThigh, 1.0f, 0.1f, 0},
          {kLCalf, -0.9f, 0, 0},
          {kRThigh, -0.6f, -0.1f, 0},
          {kRCalf, -0.2f, 0, 0},
          {kSpine, 0.35f, 0, 0},
          {kChest, 0, 0, 0.3f},
          {kRUpperArm, 1.55f, 0.1f, 0},
          {kRForearm, 0.0f, 0, 0},
          {kLUpperArm, -0.6f, 0.5f, 0}},
         {0, -0.2f, 0.9f}},
        {0.75f,
         {{kLThigh, 0.9f, 0.1f, 0},
          {kLCalf, -0.8f, 0, 0},
          {kRThigh, -0.5f, -0.1f, 0},
          {kSpine, 0.3f, 0, 0},
          {kRUpperArm, 1.4f, 0.1f, 0},
          {kLUpperArm, -0.5f, 0.5f, 0}},
         {0, -0.18f, 1.0f}},
        {1.0f, stance(), {0, 0, 1.0f}},
    };
}

// A full turn on the spot with the sword held out flat.
KeyedMotion strong2() {
    // Shared by every turning key, so only the pelvis twist differs between them.
    const std::vector<JointKey> out = {{kRUpperArm, 0.2f, -1.45f, 0}, {kRForearm, 0.0f, 0, 0},
                                       {kLUpperArm, 0.1f, 1.2f, 0},   {kLThigh, 0.2f, 0.2f, 0},
                                       {kRThigh, 0.2f, -0.2f, 0},     {kLCalf, -0.5f, 0, 0},
                                       {kRCalf, -0.5f, 0, 0}};
    // The pelvis twist goes 0.6, 3.4, then 6.28, one full turn. Keeping 6.28 in the last key
    // instead of 0 avoids a twist back through the whole turn between 0.65 and 1.0. The root moves
    // 0.5 forward.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.2f, with(out, {{kPelvis, 0, 0, 0.6f}}), {0, -0.1f, 0.1f}},
        {0.45f, with(out, {{kPelvis, 0, 0, 3.4f}}), {0, -0.12f, 0.3f}},
        {0.65f, with(out, {{kPelvis, 0, 0, 6.28f}}), {0, -0.1f, 0.5f}},
        {1.0f, with(stance(), {{kPelvis, 0, 0, 6.28f}}), {0, 0, 0.5f}},
    };
}

// The area blast: gather, leap, and drive the sword into the ground at 2 s.
KeyedMotion areaMove() {
    // Both arms overhead and the head tipped back, held from the gather through the leap.
    const std::vector<JointKey> raised = {{kRUpperArm, 2.9f, 0.2f, 0},  {kRForearm, 0.3f, 0, 0},
                                          {kLUpperArm, 2.9f, -0.2f, 0}, {kLForearm, 0.3f, 0, 0},
                                          {kSpine, -0.2f, 0, 0},        {kHead, -0.4f, 0, 0}};
    // A deep left knee, the right calf folded to -2.0 and the spine bent 0.7 forward as the blade
    // meets the ground.
    const std::vector<JointKey> slam = {{kSpine, 0.7f, 0, 0},         {kRUpperArm, 1.0f, 0.3f, 0},
                                        {kLUpperArm, 1.0f, -0.3f, 0}, {kLThigh, 1.4f, 0.2f, 0},
                                        {kLCalf, -1.6f, 0, 0},        {kRThigh, 0.2f, -0.2f, 0},
                                        {kRCalf, -2.0f, 0, 0}};
    // Over 75 frames (2.5 s), the 0.7 key lifts the root 0.7 for the leap at 1.75 s. The two slam
    // keys at 0.8 and 0.9 hold the impact from 2.0 to 2.25 s, the 2 s named above. The chest's
    // twist of +0.15 then -0.15 at 0.55 and 0.62 makes a short shake before the jump.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.2f, with(stance(0.35f), raised), {0, -0.2f, 0}},
        {0.55f, with(stance(0.4f), with(raised, {{kChest, 0, 0, 0.15f}})), {0, -0.24f, 0}},
        {0.62f, with(stance(0.45f), with(raised, {{kChest, 0, 0, -0.15f}})), {0, -0.26f, 0}},
        {0.7f,
         with(raised, {{kLThigh, 0.9f, 0, 0},
                       {kLCalf, -1.2f, 0, 0},
                       {kRThigh, 0.6f, 0, 0},
                       {kRCalf, -1.4f, 0, 0}}),
         {0, 0.7f, 0.3f}},
        {0.8f, slam, {0, -0.45f, 0.6f}},
        {0.9f, slam, {0, -0.45f, 0.6f}},
        {1.0f, stance(), {0, 0, 0.6f}},
    };
}

// The stampede: sword raised and twirled (the effect rides on it), pointed at
// the ground, a stomp, and the thrust that lets the herd loose at 87 frames.
KeyedMotion fatalityMove() {
    // twirl(t) turns the sword arm by t through its third value and the chest by a fifth of it.
    // Keys at 0, 3.14, 6.28 and 9.42 give one and a half turns between 0.12 and 0.47 of the clip.
    auto twirl = [](float t) {
        return std::vector<JointKey>{{kRUpperArm, 2.8f, -0.2f, t}, {kRForearm, 0.4f, 0, 0},
                                     {kLUpperArm, 0.4f, 0.6f, 0},  {kLForearm, 0.8f, 0, 0},
                                     {kChest, -0.1f, 0, 0.2f * t}, {kHead, -0.35f, 0, 0},
                                     {kLThigh, 0.1f, 0.15f, 0},    {kRThigh, 0.0f, -0.15f, 0}};
    };
    // The blade arm drops to 1.2 with the forearm tipped back and the body leaning 0.3, pointing
    // at the ground before the stomp.
    const std::vector<JointKey> point = {{kRUpperArm, 1.2f, 0.1f, 0}, {kRForearm, -0.2f, 0, 0},
                                         {kSpine, 0.3f, 0, 0},        {kLUpperArm, 0.2f, 0.8f, 0},
                                         {kLThigh, 0.3f, 0.15f, 0},   {kLCalf, -0.5f, 0, 0}};
    // Over 100 frames (about 3.33 s) the root stays at z 0 until the thrust: wind back at 0.82
    // (frame 82), lunge at 0.88 (frame 88). Frame 87 lies between them. These keys are close to
    // strong1's lunge poses but step only 0.5 to 0.55 forward.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.12f, twirl(0.0f), {0, 0, 0}},
        {0.25f, twirl(3.14f), {0, 0, 0}},
        {0.37f, twirl(6.28f), {0, 0, 0}},
        {0.47f, twirl(9.42f), {0, 0, 0}},
        {0.58f, point, {0, -0.05f, 0}},
        {0.66f, with(point, {{kLThigh, 1.3f, 0.1f, 0}, {kLCalf, -1.4f, 0, 0}}), {0, 0.05f, 0}},
        {0.72f,
         with(point, {{kLThigh, 0.4f, 0.2f, 0}, {kLCalf, -0.4f, 0, 0}, {kSpine, 0.45f, 0, 0}}),
         {0, -0.15f, 0}},
        {0.82f,
         with(stance(0.1f),
              {{kRUpperArm, -0.4f, -0.3f, 0}, {kRForearm, 1.5f, 0, 0}, {kChest, 0, 0, -0.6f}}),
         {0, -0.05f, 0}},
        {0.88f,
         {{kLThigh, 1.0f, 0.1f, 0},
          {kLCalf, -0.9f, 0, 0},
          {kRThigh, -0.6f, -0.1f, 0},
          {kSpine, 0.35f, 0, 0},
          {kRUpperArm, 1.55f, 0.1f, 0},
          {kLUpperArm, -0.6f, 0.5f, 0}},
         {0, -0.2f, 0.5f}},
        {0.94f,
         {{kLThigh, 0.9f, 0.1f, 0},
          {kLCalf, -0.8f, 0, 0},
          {kRThigh, -0.5f, -0.1f, 0},
          {kSpine, 0.3f, 0, 0},
          {kRUpperArm, 1.45f, 0.1f, 0},
          {kLUpperArm, -0.5f, 0.5f, 0}},
         {0, -0.18f, 0.55f}},
        {1.0f, stance(), {0, 0, 0.55f}},
    };
}

// ---- Guard, dash, hits ------------------------------------------------------------

std::vector<JointKey> guardPose(float breath = 0.0f) {
    // Crouched 0.2 with the sword arm raised across the body. breath only adds to the right
    // forearm's bend, which the "bloqueo" loop takes to 0.1 at its midpoint.
    return with(stance(0.2f), {{kRUpperArm, 1.1f, 0.55f, 0.4f},
                               {kRForearm, 1.2f + breath, 0, 0},
                               {kLUpperArm, 0.9f, -0.3f, 0},
                               {kLForearm, 1.5f, 0, 0},
                               {kHead, 0.15f, 0, 0}});
}

KeyedMotion dashMove() {
    // A low forward lean with both arms swept back and the legs in a long stride.
    const std::vector<JointKey> dive = {{kSpine, 0.8f, 0, 0},         {kChest, 0.2f, 0, 0},
                                        {kHead, -0.4f, 0, 0},         {kRUpperArm, -1.0f, -0.2f, 0},
                                        {kLUpperArm, -1.0f, 0.2f, 0}, {kRForearm, 0.2f, 0, 0},
                                        {kLThigh, 1.2f, 0.1f, 0},     {kLCalf, -1.3f, 0, 0},
                                        {kRThigh, -0.5f, -0.1f, 0},   {kRCalf, -1.0f, 0, 0}};
    // Starts from guardPose, not stance, so the dash leaves the block pose. In 0.9 s the root runs
    // 4.8 forward, 2.6 of it between the 0.15 and 0.5 keys, about 0.32 s. The legs swap at 0.5 for
    // the second stride.
    return {
        {0.0f, guardPose(), {0, 0, 0}},
        {0.15f, dive, {0, -0.25f, 0.6f}},
        {0.5f,
         with(dive, {{kLThigh, -0.4f, 0.1f, 0},
                     {kRThigh, 1.1f, -0.1f, 0},
                     {kLCalf, -1.0f, 0, 0},
                     {kRCalf, -1.3f, 0, 0}}),
         {0, -0.3f, 3.2f}},
        {0.8f, with(stance(0.3f), {{kSpine, 0.4f, 0, 0}}), {0, -0.15f, 4.6f}},
        {1.0f, stance(), {0, 0, 4.8f}},
    };
}

KeyedMotion impactMove() {
    const std::vector<JointKey> rocked = {{kSpine, -0.45f, 0, 0.2f},   {kChest, -0.2f, 0, 0},
                                          {kHead, -0.5f, 0, 0},        {kRUpperArm, 0.8f, -0.9f, 0},
                                          {kLUpperArm, 0.7f, 0.9f, 0}, {kRForearm, 0.6f, 0, 0},
                                          {kLForearm, 0.6f, 0, 0},     {kLThigh, 0.4f, 0.1f, 0},
                                          {kLCalf, -0.5f, 0, 0},       {kRThigh, -0.3f, -0.1f, 0}};
    // The hit pushes the root back along -Z, 0.35 by 0.2 and 0.55 by the end. It ends on the
    // stance, so the hero recovers standing 0.55 behind where he was.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.2f, rocked, {0, -0.05f, -0.35f}},
        {0.5f, with(rocked, {{kSpine, -0.2f, 0, 0.1f}}), {0, -0.08f, -0.5f}},
        {1.0f, stance(), {0, 0, -0.55f}},
    };
}

KeyedMotion deathMove() {
    // Staggers at 0.25 and sits at 0.55 with the pelvis pitched 0.6, then lies from 0.8. At 0.8
    // the root is 0.05 above its final height, so the body settles onto the ground. The 0.35 back
    // step holds from 0.8 on.
    return {
        {0.0f, stance(), {0, 0, 0}},
        {0.25f,
         with(stance(0.3f), {{kSpine, -0.3f, 0, 0.3f},
                             {kHead, -0.6f, 0, 0},
                             {kRUpperArm, 1.0f, -1.0f, 0},
                             {kLUpperArm, 0.8f, 1.0f, 0}}),
         {0, -0.2f, -0.1f}},
        {0.55f,
         {{kPelvis, 0.6f, 0, 0.1f},
          {kLThigh, 1.2f, 0.2f, 0},
          {kLCalf, -1.8f, 0, 0},
          {kRThigh, 1.0f, -0.1f, 0},
          {kRCalf, -1.6f, 0, 0},
          {kHead, -0.4f, 0, 0.3f},
          {kRUpperArm, 1.2f, -1.2f, 0},
          {kLUpperArm, 0.9f, 1.2f, 0}},
         {0, -0.5f, -0.25f}},
        {0.8f, lying(), kLyingRoot + glm::vec3(0, 0.05f, -0.35f)},
        {1.0f, lying(), kLyingRoot + glm::vec3(0, 0, -0.35f)},
    };
}

// ---- The abduction ----------------------------------------------------------------

std::vector<JointKey> lookUp(float flail) {
    // Head and neck tip back to look up. flail swings the arms in opposite directions and the
    // thighs by half as much. At flail 0.5 the right arm goes to 1.1 and the left to 0.1, and the
    // thighs to 0.45 and -0.05.
    return {{kHead, -0.7f, 0, 0},
            {kNeck, -0.2f, 0, 0},
            {kRUpperArm, 0.6f + flail, -1.1f, 0},
            {kLUpperArm, 0.6f - flail, 1.1f, 0},
            {kRForearm, 1.0f, 0, 0},
            {kLForearm, 1.0f, 0, 0},
            {kLThigh, 0.2f - flail * 0.5f, 0.05f, 0},
            {kRThigh, 0.2f + flail * 0.5f, -0.05f, 0},
            {kLCalf, -0.5f, 0, 0},
            {kRCalf, -0.5f, 0, 0}};
}

std::vector<JointKey> curled(float turn) {
    // Knees to chest. turn spins the whole curled body through the pelvis's third value, which
    // "abducida_standby" runs from 0 to 6.28 once a second.
    return {{kPelvis, 0, 0, turn},    {kSpine, 0.5f, 0, 0},         {kHead, 0.4f, 0, 0},
            {kLThigh, 1.7f, 0.1f, 0}, {kRThigh, 1.7f, -0.1f, 0},    {kLCalf, -2.2f, 0, 0},
            {kRCalf, -2.2f, 0, 0},    {kLUpperArm, 0.9f, -0.2f, 0}, {kRUpperArm, 0.9f, 0.2f, 0},
            {kLForearm, 1.6f, 0, 0},  {kRForearm, 1.6f, 0, 0}};
}
// The height the abducted hero hangs at. "abducida" rises through 0.8 and 1.9 to end on it, and
// "abducida_standby" starts and ends on it, so the two join without a jump.
const glm::vec3 kHighUp(0.0f, 3.0f, 0.0f);

}  // namespace

// Assembles the hero: skeleton, a mesh built on it, skin, then the clips, transitions and preview
// shots. The file name and bounding radius go into models before writing, whatever writeModel
// returns, and its result is the return value.
bool generateHero(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "feng_niu";
    m.comment = "The hero: the moves player.xml, diagramaCombos.xml and the revolver name.";
    m.skeleton = heroSkeleton();
    m.mesh = heroMesh(m.skeleton);
    m.skin = heroSkin();
    using rig::keyedAction;
    using rig::keyedCycle;
    // A breathing hold of aim(turn). The midpoint key only adds 0.03 to the chest's twist and lean
    // and dips the root 0.01. Both ends equal aim(turn), so the loop joins the shots and swings of
    // the same turn.
    auto aimLoop = [&](float turn) {
        return KeyedMotion{{0.0f, aim(turn), {0, 0, 0}},
                           {0.5f,
                            with(aim(turn), {{kChest, 0.03f, 0, (turn + kAimBias) * 0.5f + 0.03f}}),
                            {0, -0.01f, 0}},
                           {1.0f, aim(turn), {0, 0, 0}}};
    };
    // Recoil peaks at 0.2 of the clip, about 0.05 s into its 8 frames, and settles back over the
    // rest.
    auto shoot = [&](float turn) {
        return KeyedMotion{{0.0f, aim(turn), {0, 0, 0}},
                           {0.2f, aim(turn, 1.0f), {0, 0, 0}},
                           {1.0f, aim(turn), {0, 0, 0}}};
    };
    // Goes straight from one aim to another. The side-to-side swings cross 1.2 of turn and get 12
    // frames, against 8 for centre-to-side swings of 0.55 and 0.65.
    auto swing = [&](float from, float to) {
        return KeyedMotion{{0.0f, aim(from), {0, 0, 0}}, {1.0f, aim(to), {0, 0, 0}}};
    };
    // A short reaim: at 0.45 the aim is 0.12 further left and the gun arm drops from 1.5 to 1.25,
    // back on the same aim at the end.
    auto retarget = [&](float turn) {
        return KeyedMotion{
            {0.0f, aim(turn), {0, 0, 0}},
            {0.45f, with(aim(turn + 0.12f), {{kLUpperArm, 1.25f, -0.35f, 0}}), {0, 0, 0}},
            {1.0f, aim(turn), {0, 0, 0}}};
    };
    // A slight sway of arms, spine and head with a 0.015 dip of the root. Its first key's joints
    // are the rest pose that holster, draw, the block's end, pre_abducida and pre_idle start or
    // end on, so changing it changes all of them.
    const KeyedMotion idleKeys = {{0.0f,
                                   {{kLUpperArm, 0, 0.1f, 0},
                                    {kRUpperArm, 0.15f, -0.1f, 0},
                                    {kRForearm, 0.4f, 0, 0},
                                    {kLForearm, 0.2f, 0, 0}},
                                   {0, 0, 0}},
                                  {0.5f,
                                   {{kLUpperArm, 0, 0.13f, 0},
                                    {kRUpperArm, 0.15f, -0.13f, 0},
                                    {kRForearm, 0.45f, 0, 0},
                                    {kLForearm, 0.2f, 0, 0},
                                    {kSpine, 0.03f, 0, 0},
                                    {kHead, 0, 0, 0.2f}},
                                   {0, -0.015f, 0}},
                                  {1.0f,
                                   {{kLUpperArm, 0, 0.1f, 0},
                                    {kRUpperArm, 0.15f, -0.1f, 0},
                                    {kRForearm, 0.4f, 0, 0},
                                    {kLForearm, 0.2f, 0, 0}},
                                   {0, 0, 0}}};
    // Lifts the gun arm to 1.7 off the aim, drops it by 0.7 and finishes on the idle's first pose,
    // where "idle" continues.
    const KeyedMotion holster = {
        {0.0f, aim(0.0f), {0, 0, 0}},
        {0.35f,
         with(aim(0.0f), {{kLUpperArm, 1.7f, -0.2f, 0}, {kLForearm, 1.2f, 0, 0}}),
         {0, 0, 0}},
        {0.7f, {{kLUpperArm, 0.1f, 0.2f, 0}, {kLForearm, 0.8f, 0, 0}}, {0, 0, 0}},
        {1.0f, idleKeys[0].joints, {0, 0, 0}}};
    // The reverse path: from the idle pose the left forearm bends to 1.6 at 0.4, then the arm
    // comes up to the centre aim that "idle_apuntar" loops on.
    const KeyedMotion draw = {
        {0.0f, idleKeys[0].joints, {0, 0, 0}},
        {0.4f,
         {{kLUpperArm, 0.3f, 0.3f, 0}, {kLForearm, 1.6f, 0, 0}, {kSpine, 0, 0, 0.1f}},
         {0, -0.02f, 0}},
        {1.0f, aim(0.0f), {0, 0, 0}}};
    // stance(0.5) bends the left thigh to 0.75 and its calf to -1.35, the deepest crouch in the
    // file, with the spine and head bowed over it.
    const std::vector<JointKey> landed =
        with(stance(0.5f), {{kSpine, 0.6f, 0, 0}, {kHead, 0.3f, 0, 0}});
    // The bent legs lift the heels: the pelvis drops no lower than keeps
    // the soles on the road.
    const glm::vec3 kLandedRoot(0.0f, -0.1f, 0.0f);
    // Durations are in seconds, most written as frames at 30 per second: "adebil1" is 24 frames,
    // 0.8 s. Each action's trailing name is a clip whose first key repeats the action's last pose.
    // For example, "bt_izda_dcha" ends on aim(kAimRight), where "idle_apuntar_dr" starts, and
    // "bloqueo_inicio" ends on guardPose at root y -0.08, as "bloqueo" begins.
    m.clips = {
        keyedCycle("idle", 2.0f, idleKeys, N),
        rig::cycle("run", 0.6f, [](float p) { return gait(N, p, 0.85f, 1.4f, 0.25f, 0.06f); }),
        keyedAction("adebil1", 24 / 30.0f, weak1(), N),
        keyedAction("adebil2", 24 / 30.0f, weak2(), N),
        keyedAction("adebil3", 27 / 30.0f, weak3(), N),
        keyedAction("afuerte1", 27 / 30.0f, strong1(), N),
        keyedAction("afuerte2", 27 / 30.0f, strong2(), N),
        keyedAction("area", 75 / 30.0f, areaMove(), N),
        keyedAction("fatality", 100 / 30.0f, fatalityMove(), N),
        keyedAction("bloqueo_inicio", 6 / 30.0f,
                    {{0.0f, stance(), {0, 0, 0}}, {1.0f, guardPose(), {0, -0.08f, 0}}}, N,
                    "bloqueo"),
        keyedCycle("bloqueo", 1.0f,
                   {{0.0f, guardPose(), {0, -0.08f, 0}},
                    {0.5f, guardPose(0.1f), {0, -0.09f, 0}},
                    {1.0f, guardPose(), {0, -0.08f, 0}}},
                   N),
        keyedAction("bloqueo_fin", 6 / 30.0f,
                    {{0.0f, guardPose(), {0, -0.08f, 0}}, {1.0f, idleKeys[0].joints, {0, 0, 0}}}, N,
                    "idle"),
        keyedAction("dash", 0.9f, dashMove(), N),
        keyedAction("impacto", 0.6f, impactMove(), N),
        keyedAction("muerte", 1.0f, deathMove(), N, "muerto", true),
        keyedCycle("muerto", 2.0f, {{0.0f, lying(), kLyingRoot}, {1.0f, lying(), kLyingRoot}}, N),
        keyedAction("sacar_revolver", 0.5f, draw, N, "idle_apuntar"),
        keyedCycle("idle_apuntar", 1.5f, aimLoop(0.0f), N),
        keyedCycle("idle_apuntar_iz", 1.5f, aimLoop(kAimLeft), N),
        keyedCycle("idle_apuntar_dr", 1.5f, aimLoop(kAimRight), N),
        keyedAction("disparar", 8 / 30.0f, shoot(0.0f), N, "idle_apuntar"),
        keyedAction("disparar_iz", 8 / 30.0f, shoot(kAimLeft), N, "idle_apuntar_iz"),
        keyedAction("disparar_dr", 8 / 30.0f, shoot(kAimRight), N, "idle_apuntar_dr"),
        keyedAction("bt_centro_izda", 8 / 30.0f, swing(0.0f, kAimLeft), N, "idle_apuntar_iz"),
        keyedAction("bt_centro_dcha", 8 / 30.0f, swing(0.0f, kAimRight), N, "idle_apuntar_dr"),
        keyedAction("bt_izda_centro", 8 / 30.0f, swing(kAimLeft, 0.0f), N, "idle_apuntar"),
        keyedAction("bt_dcha_centro", 8 / 30.0f, swing(kAimRight, 0.0f), N, "idle_apuntar"),
        keyedAction("bt_izda_dcha", 12 / 30.0f, swing(kAimLeft, kAimRight), N, "idle_apuntar_dr"),
        keyedAction("bt_dcha_izda", 12 / 30.0f, swing(kAimRight, kAimLeft), N, "idle_apuntar_iz"),
        keyedAction("bt_cambiar_centro", 8 / 30.0f, retarget(0.0f), N, "idle_apuntar"),
        keyedAction("bt_cambiar_izda", 8 / 30.0f, retarget(kAimLeft), N, "idle_apuntar_iz"),
        keyedAction("bt_cambiar_dcha", 8 / 30.0f, retarget(kAimRight), N, "idle_apuntar_dr"),
        keyedAction("guardar_revolver", 0.5f, holster, N, "idle"),
        keyedAction("pre_abducida", 0.6f,
                    {{0.0f, idleKeys[0].joints, {0, 0, 0}},
                     {0.3f, with(lookUp(0.0f), {{kSpine, -0.2f, 0, 0}}), {0, 0.03f, -0.15f}},
                     {1.0f, lookUp(0.0f), {0, 0.05f, -0.25f}}},
                    N, "pre_abducida_idle"),
        keyedCycle("pre_abducida_idle", 37 / 30.0f,
                   {{0.0f, lookUp(0.0f), {0, 0.05f, 0}},
                    {0.25f, lookUp(0.5f), {0, 0.12f, 0}},
                    {0.75f, lookUp(-0.5f), {0, 0.12f, 0}},
                    {1.0f, lookUp(0.0f), {0, 0.05f, 0}}},
                   N),
        keyedAction("abducida", 1.3f,
                    {{0.0f, lookUp(0.0f), {0, 0.05f, 0}},
                     {0.3f, lookUp(0.6f), {0, 0.8f, 0}},
                     {0.6f, lookUp(-0.6f), {0, 1.9f, 0}},
                     {1.0f, curled(0.0f), kHighUp}},
                    N, "abducida_standby", true),
        keyedCycle("abducida_standby", 1.0f,
                   {{0.0f, curled(0.0f), kHighUp},
                    {0.5f, curled(3.14f), kHighUp + glm::vec3(0, 0.1f, 0)},
                    {1.0f, curled(6.28f), kHighUp}},
                   N),
        // Put down on the road in the dark: crouched as he lands, the pose
        // PRE_IDLE rises from, so the black lifts on him there.
        keyedCycle("pre_idle_standby", 1.0f,
                   {{0.0f, landed, kLandedRoot}, {1.0f, landed, kLandedRoot}}, N),
        keyedAction("pre_idle", 29 / 30.0f,
                    {{0.0f, landed, kLandedRoot},
                     {0.5f,
                      with(stance(0.2f), {{kSpine, 0.2f, 0, 0}, {kHead, 0.1f, 0, -0.4f}}),
                      {0, -0.02f, 0}},
                     {0.75f, with(idleKeys[0].joints, {{kHead, 0.1f, 0, 0.4f}}), {0, 0, 0}},
                     {1.0f, idleKeys[0].joints, {0, 0, 0}}},
                    N, "idle"),
    };
    // From the landing's held pose PRE_IDLE goes on from its own first
    // frame: nothing to fade between the two.
    m.transitions = {{"pre_idle_standby", "pre_idle", 0.0f}};
    // Each shot names a clip, a time in seconds into it, a flag and a label. "area" at 2.0 is
    // labelled "area 2s", the slam. The entry with an empty clip name is labelled "bind front".
    m.shots = {{"", 0.0f, false, "bind front"},
               {"adebil1", 0.35f, false, "adebil1"},
               {"adebil3", 0.4f, true, "adebil3"},
               {"afuerte1", 0.45f, true, "afuerte1"},
               {"area", 2.0f, true, "area 2s"},
               {"fatality", 1.2f, false, "fatality"},
               {"bloqueo", 0.5f, false, "bloqueo"},
               {"dash", 0.4f, true, "dash"},
               {"muerto", 0.0f, true, "muerto"},
               {"idle_apuntar_iz", 0.0f, false, "apuntar_iz"},
               {"pre_abducida_idle", 0.3f, false, "pre_abducida"}};
    // Records the written file as the model's name plus ".cmf", with the mesh's bounding radius.
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

}  // namespace datagen

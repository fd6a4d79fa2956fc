// The final boss, "boss": a giant robot some fifteen units tall on the
// humanoids' bone layout under the prefix "Bip02" (the fight follows its
// head, right forearm, right hand and finger, and the weak points ride its
// calves), built of the blocks of its one body description. Its clips cover
// parametrosBoss.xml's states and the turn and taunt animations the boss
// starts itself. The boss places and glides itself, so no clip moves its
// root sideways but the walk back from its punch, which walks it to the
// stage's centre; jumps and the fall only move it up and down.

#include "characters/BossBody.h"
#include "tools/datagen/Biped.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/Rig.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace datagen {
namespace {

using namespace biped;
using rig::JointKey;
using rig::Key;
using rig::KeyedMotion;
using rig::with;

enum BossBone { kRFinger = kBoneCount, kBossBones };
constexpr int N = kBossBones;
constexpr float kPi = 3.14159265f;

rig::Skeleton bossSkeleton() {
    Proportions p;
    p.hip = 7.2f;
    p.spine = 1.2f;
    p.chest = 2.6f;
    p.neck = 1.5f;
    p.head = 0.5f;
    p.shoulderX = 3.0f;
    p.shoulderY = 1.6f;
    p.upperArm = 3.4f;
    p.forearm = 3.2f;
    p.armFlare = 0.5f;
    p.hipX = 1.3f;
    p.thigh = 3.1f;
    p.calf = 3.0f;
    rig::Skeleton s = biped::skeleton("Bip02", p);
    s.bones.push_back({"Bip02 R Finger31", kRHand, {0.0f, -0.9f, 0.45f}});
    return s;
}

// The drawn body is the robot's one description (characters/BossBody.h),
// which its collision and the fight's camera read too.
rig::MeshBuild bossMesh(const rig::Skeleton& s) {
    rig::MeshBuild m;
    const float k = 1.41421356f;  // a square's half-diagonal to its half-side
    for (const TBossBodyPart& part : kBossBody) {
        const int bone = s.find(part.bone);
        const glm::vec3 at = s.bindPosition(bone);
        const glm::vec3 from = at + part.from;
        const glm::vec3 to = at + part.to;
        switch (part.shape) {
            case EBossPartShape::kBlock:
                rig::lathe(m, from, to, rig::slabRings(part.half0 * k, part.half1 * k), bone, -1,
                           part.cell, {1.0f, 4, kPi / 4});
                break;
            case EBossPartShape::kPod:
                rig::lathe(m, from, to, rig::capsuleRings(part.half0, part.half1, 0.15f), bone,
                           -1, part.cell, {1.0f, 8});
                break;
            case EBossPartShape::kBall:
                rig::lathe(m, from, to, rig::sphereRings(part.half0), bone, -1, part.cell,
                           {1.0f, 8});
                break;
        }
    }
    return m;
}

CImage bossSkin() {
    const Color c[16] = {{0.55f, 0.58f, 0.62f, 1}, {0.3f, 0.32f, 0.36f, 1},
                         {0.55f, 0.58f, 0.62f, 1}, {0.95f, 0.1f, 0.1f, 1},
                         {0.55f, 0.58f, 0.62f, 1}, {0.9f, 0.75f, 0.1f, 1},
                         {0.15f, 0.15f, 0.17f, 1}, {1, 1, 1, 1},
                         {0.55f, 0.58f, 0.62f, 1}, {0.3f, 0.32f, 0.36f, 1},
                         {0.55f, 0.58f, 0.62f, 1}, {0.95f, 0.1f, 0.1f, 1},
                         {0.55f, 0.58f, 0.62f, 1}, {0.9f, 0.75f, 0.1f, 1},
                         {0.15f, 0.15f, 0.17f, 1}, {1, 1, 1, 1}};
    return rig::cellSkin(c, 229);
}

const std::vector<JointKey> kStand = {{kLUpperArm, 0.05f, 0.2f, 0}, {kRUpperArm, 0.05f, -0.2f, 0},
                                      {kLForearm, 0.3f, 0, 0},      {kRForearm, 0.3f, 0, 0},
                                      {kLThigh, 0.1f, 0.08f, 0},    {kRThigh, 0.1f, -0.08f, 0},
                                      {kLCalf, -0.2f, 0, 0},        {kRCalf, -0.2f, 0, 0}};

std::vector<JointKey> crouch(float d) {
    return with(kStand, {{kLThigh, 0.9f * d, 0.1f, 0},
                         {kRThigh, 0.9f * d, -0.1f, 0},
                         {kLCalf, -1.6f * d, 0, 0},
                         {kRCalf, -1.6f * d, 0, 0},
                         {kSpine, 0.5f * d, 0, 0},
                         {kLUpperArm, -0.4f * d, 0.3f, 0},
                         {kRUpperArm, -0.4f * d, -0.3f, 0}});
}
glm::vec3 crouchRoot(float d) {
    return {0, -2.2f * d, 0};
}

KeyedMotion turnSteps(float dir) {
    return {{0.0f, kStand, {0, 0, 0}},
            {0.3f,
             with(kStand,
                  {{kLThigh, 0.7f, 0.1f, 0}, {kLCalf, -1.0f, 0, 0}, {kChest, 0, 0, 0.3f * dir}}),
             {0, 0.2f, 0}},
            {0.6f,
             with(kStand,
                  {{kRThigh, 0.7f, -0.1f, 0}, {kRCalf, -1.0f, 0, 0}, {kChest, 0, 0, 0.2f * dir}}),
             {0, 0.2f, 0}},
            {1.0f, kStand, {0, 0, 0}}};
}

// Face down, its head ahead of it where its fallen head's blows land (some
// units beyond the head), the left arm bent with its hand on the floor
// beside the head and the right flung out to the side, the legs out behind
// on their toes: the trunk, both arms and the right foot rest on the floor
// and nothing sinks into it, so the hero strikes the head from open ground.
std::vector<JointKey> fallen() {
    return {{kPelvis, -1.45f, 0.15f, 0}, {kHead, -0.5f, 0, 0.3f},   {kLUpperArm, 0.7f, -1.0f, 0},
            {kRUpperArm, 0.45f, -1.45f, 0}, {kLForearm, 2.2f, 0, 0}, {kRForearm, -0.65f, 0, 0},
            {kLThigh, 0.3f, 0.2f, 0},     {kLCalf, -0.6f, 0, 0},    {kRThigh, 0.2f, -0.15f, 0},
            {kRCalf, -0.5f, 0, 0}};
}
const glm::vec3 kFallenRoot(0, -4.47f, 0);

// The punch's landing: down on its right knee with the left foot ahead,
// leaning far over the right fist it has driven into the floor on its
// heading (a little right of the middle, some ten units ahead), the forearm
// slanting into the ground behind it and the left hand braced on the floor.
// `pull` (0 to 1) tugs at the stuck fist: the body rises a little and the
// arm straightens, the fist staying in the ground.
std::vector<JointKey> stuck(float pull) {
    return {{kSpine, -0.765f + 0.05f * pull, 0, 0},
            {kChest, -0.969f, 0, 0.6f},
            {kHead, 0.6f, 0, 0},
            {kRUpperArm, 2.2f - 0.093f * pull, 0.255f + 0.02f * pull, -0.133f},
            {kRForearm, 0.447f + 0.016f * pull, -0.254f + 0.013f * pull, 0},
            {kRHand, -0.154f + 0.029f * pull, 0, 0},
            {kLUpperArm, 1.608f, 0.903f, 0},
            {kLForearm, 0.947f, 0, 0},
            {kLHand, 0.027f, 0, 0},
            {kLThigh, 1.554f, 0.497f, 0},
            {kLCalf, -0.813f, 0, 0},
            {kLFoot, -0.738f, 0, 0},
            {kRThigh, -0.623f, -0.5f, 0},
            {kRCalf, -1.048f, 0, 0},
            {kRFoot, 1.656f, 0, 0}};
}
glm::vec3 stuckRoot(float pull) {
    return {0, -3.876f + 0.2f * pull, 0};
}

// `count` tugs at the stuck fist over the clip, each rising and falling
// back twice, from and back to the pose the punch lands in.
KeyedMotion stuckTugs(int count) {
    KeyedMotion keys = {{0.0f, stuck(0.0f), stuckRoot(0.0f)}};
    const float n = static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float at = static_cast<float>(i) / n;
        for (const auto& [share, pull] : {std::pair{0.3f, 1.0f}, std::pair{0.5f, 0.0f},
                                          std::pair{0.8f, 0.8f}, std::pair{1.0f, 0.0f}}) {
            keys.push_back({at + share / n, stuck(pull), stuckRoot(pull)});
        }
    }
    return keys;
}

// A long stride backwards on one leg, the other bent under the body.
std::vector<JointKey> strideBack(int leg) {
    const bool left = leg == kLThigh;
    const float side = left ? 1.0f : -1.0f;
    const int other = left ? kRThigh : kLThigh;
    return with(kStand, {{leg, -0.5f, 0.1f * side, 0},
                         {leg + 1, -1.0f, 0, 0},
                         {other, 0.35f, -0.1f * side, 0},
                         {other + 1, -0.4f, 0, 0},
                         {left ? kLUpperArm : kRUpperArm, 0.5f, 0.3f * side, 0},
                         {left ? kRUpperArm : kLUpperArm, -0.4f, -0.3f * side, 0},
                         {kSpine, 0.15f, 0, 0}});
}

// The walk back from the punch to the stage's centre ("vuelta", 48 frames):
// the fist held a moment where it stuck, then pulled free of the ground,
// three long strides backwards and the robot straightening up. Its root
// walks kBossWalkBackTravel units backwards from the eighth frame to the
// twenty-eighth, easing in and out:
// the game's mixer takes that out of the pose as the robot's own movement,
// and the boss reads it as its way from the punch's place to the centre,
// where its logic puts it on the thirtieth frame.
rig::Pose walkBack(float phase) {
    constexpr float kFrames = 48.0f;
    constexpr float kTravelFrom = 8.0f;
    constexpr float kTravelTo = 28.0f;
    auto at = [](float frame) { return frame / kFrames; };
    const KeyedMotion keys = {
        {0.0f, stuck(0.0f), stuckRoot(0.0f)},
        {at(2), stuck(0.0f), stuckRoot(0.0f)},
        {at(8),
         with(crouch(0.8f), {{kRUpperArm, 1.2f, -0.3f, 0},
                             {kRForearm, 1.3f, 0, 0},
                             {kSpine, -0.2f, 0, 0},
                             {kLUpperArm, 0.2f, 0.4f, 0}}),
         crouchRoot(0.8f)},
        {at(11), strideBack(kLThigh), {0, 0.3f, 0}},
        {at(14), crouch(0.25f), crouchRoot(0.25f)},
        {at(18), strideBack(kRThigh), {0, 0.3f, 0}},
        {at(21), crouch(0.25f), crouchRoot(0.25f)},
        {at(25), strideBack(kLThigh), {0, 0.3f, 0}},
        {at(28), crouch(0.4f), crouchRoot(0.4f)},
        {at(38), with(kStand, {{kSpine, 0.1f, 0, 0}}), {0, 0, 0}},
        {1.0f, kStand, {0, 0, 0}}};
    rig::Pose pose = rig::sampleKeys(keys, N, phase);
    const float share =
        std::clamp((phase * kFrames - kTravelFrom) / (kTravelTo - kTravelFrom), 0.0f, 1.0f);
    pose.rootOffset.z = -kBossWalkBackTravel * share * share * (3.0f - 2.0f * share);
    return pose;
}

std::vector<JointKey> pointFinger(float wag) {
    return with(kStand, {{kRUpperArm, 1.5f, 0.1f, 0},
                         {kRForearm, 0.6f, 0, wag},
                         {kRHand, 0, wag, 0},
                         {kLUpperArm, 0.3f, 0.5f, 0},
                         {kLForearm, 1.8f, 0, 0},
                         {kHead, 0.1f, 0, -0.2f}});
}

std::vector<JointKey> chestBeat(float side) {
    return with(kStand, {{kLUpperArm, 1.3f, -0.1f, 0},
                         {kRUpperArm, 1.3f, 0.1f, 0},
                         {kLForearm, 1.9f + 0.4f * side, 0, 0},
                         {kRForearm, 1.9f - 0.4f * side, 0, 0},
                         {kHead, -0.4f, 0, 0},
                         {kChest, -0.15f, 0, 0}});
}

}  // namespace

bool generateBoss(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "boss";
    m.comment = "The robot boss: the states of parametrosBoss.xml and its turns and taunts.";
    m.skeleton = bossSkeleton();
    m.mesh = bossMesh(m.skeleton);
    m.skin = bossSkin();
    m.previewHeight = 16.0f;
    // A body this big takes its time to change step: a walk starting or
    // ending, or an action giving way to a loop, blends over half a second.
    m.loopBlend = 15.0f;
    using rig::keyedAction;
    using rig::keyedCycle;
    auto F = [](float frames) { return frames / 30.0f; };
    const std::vector<JointKey> launch = with(crouch(0.3f), {{kSpine, 0.7f, 0, 0},
                                                             {kHead, 0.3f, 0, 0},
                                                             {kLUpperArm, 0.2f, 0.9f, 0},
                                                             {kRUpperArm, 0.2f, -0.9f, 0}});
    KeyedMotion missiles = {{0.0f, kStand, {0, 0, 0}}, {0.3f, launch, crouchRoot(0.3f)}};
    for (float f : {65.0f, 85.0f, 105.0f, 125.0f, 145.0f}) {
        missiles.push_back({(f - 3) / 150.0f, launch, crouchRoot(0.3f)});
        missiles.push_back({f / 150.0f, with(launch, {{kSpine, 0.45f, 0, 0}}),
                            crouchRoot(0.3f) + glm::vec3(0, 0.3f, 0)});
    }
    missiles.push_back({1.0f, kStand, {0, 0, 0}});
    auto beam = [&](float twist) {
        return with(kStand, {{kChest, 0, 0, twist},
                             {kHead, 0.2f, 0, twist * 0.5f},
                             {kRUpperArm, 1.55f, 0.3f, 0},
                             {kRForearm, 0.0f, 0, 0},
                             {kLUpperArm, 1.0f, -0.2f, 0},
                             {kLForearm, 1.2f, 0, 0},
                             {kLThigh, 0.4f, 0.2f, 0},
                             {kLCalf, -0.5f, 0, 0}});
    };
    const glm::vec3 up(0, 5.0f, 0);
    m.clips = {
        keyedCycle("idle", 3.0f,
                   {{0.0f, kStand, {0, 0, 0}},
                    {0.5f,
                     with(kStand, {{kChest, -0.04f, 0, 0}, {kHead, 0.05f, 0, 0.25f}}),
                     {0, 0.12f, 0}},
                    {1.0f, kStand, {0, 0, 0}}},
                   N),
        // The intro lasts 150 frames ("intro" "duracion" and 60), but its
        // show-off holds the pose from frame 25 ("show_off" 50 counted in
        // sixtieths) to frame 110, 85 frames the clip does not play: it
        // crouches and throws its arms up for the show-off, and stands again
        // on its 65th frame, as the intro ends.
        keyedAction("intro", F(65),
                    {{0.0f, kStand, {0, 0, 0}},
                     {10.0f / 65.0f, crouch(0.6f), crouchRoot(0.6f)},
                     {25.0f / 65.0f,
                      with(kStand, {{kLUpperArm, 2.6f, 0.8f, 0},
                                    {kRUpperArm, 2.6f, -0.8f, 0},
                                    {kLForearm, 0.8f, 0, 0},
                                    {kRForearm, 0.8f, 0, 0},
                                    {kHead, -0.6f, 0, 0},
                                    {kChest, -0.3f, 0, 0}}),
                      {0, 0.3f, 0}},
                     {0.7f,
                      with(kStand, {{kLUpperArm, 2.6f, 0.8f, 0},
                                    {kRUpperArm, 2.6f, -0.8f, 0},
                                    {kLForearm, 1.6f, 0, 0},
                                    {kRForearm, 1.6f, 0, 0},
                                    {kHead, -0.5f, 0, 0}}),
                      {0, 0.3f, 0}},
                     {1.0f, kStand, {0, 0, 0}}},
                    N, "idle"),
        rig::cycle("walk", 2 * F(30), [](float p) { return gait(N, p, 0.45f, 0.8f, 0.08f, 0.4f); }),
        rig::cycle("walk_atras", 2 * F(30),
                   [](float p) { return gait(N, 1.0f - p, 0.35f, 0.7f, -0.05f, 0.35f); }),
        keyedAction("rotate_left", F(20), turnSteps(1.0f), N, "idle"),
        keyedAction("rotate_right", F(20), turnSteps(-1.0f), N, "idle"),
        keyedAction(
            "taunt", F(160),
            {{0.0f, kStand, {0, 0, 0}},
             {0.15f, chestBeat(1), {0, 0, 0}},
             {0.25f, chestBeat(-1), {0, 0, 0}},
             {0.35f, chestBeat(1), {0, 0, 0}},
             {0.45f, chestBeat(-1), {0, 0, 0}},
             {0.6f,
              with(kStand, {{kSpine, -0.4f, 0, 0},
                            {kHead, -0.8f, 0, 0},
                            {kLUpperArm, 0.4f, 0.6f, 0},
                            {kRUpperArm, 0.4f, -0.6f, 0}}),
              {0, 0, 0}},
             {0.75f, with(kStand, {{kSpine, 0.3f, 0, 0}, {kHead, -0.3f, 0, 0}}), {0, -0.2f, 0}},
             {0.85f, with(kStand, {{kSpine, -0.3f, 0, 0}, {kHead, -0.8f, 0, 0}}), {0, 0, 0}},
             {1.0f, kStand, {0, 0, 0}}},
            N, "idle"),
        keyedAction(
            "taunt_finger", F(160),
            {{0.0f, kStand, {0, 0, 0}},
             {0.15f, pointFinger(0.0f), {0, 0, 0}},
             {0.25f, pointFinger(0.4f), {0, 0, 0}},
             {0.35f, pointFinger(-0.4f), {0, 0, 0}},
             {0.45f, pointFinger(0.4f), {0, 0, 0}},
             {0.55f, pointFinger(-0.4f), {0, 0, 0}},
             {0.72f, with(kStand, {{kSpine, -0.4f, 0, 0}, {kHead, -0.8f, 0, 0}}), {0, 0, 0}},
             {1.0f, kStand, {0, 0, 0}}},
            N, "idle"),
        keyedAction("salto", F(36),
                    {{0.0f, kStand, {0, 0, 0}},
                     {0.17f, crouch(0.8f), crouchRoot(0.8f)},
                     {0.45f,
                      with(kStand, {{kLThigh, 0.8f, 0, 0},
                                    {kLCalf, -1.2f, 0, 0},
                                    {kLUpperArm, 2.0f, 0.3f, 0},
                                    {kRUpperArm, 2.0f, -0.3f, 0}}),
                      up},
                     {0.67f, crouch(0.7f), crouchRoot(0.7f)},
                     {1.0f, kStand, {0, 0, 0}}},
                    N, "idle"),
        keyedAction("misiles", F(150), missiles, N, "idle"),
        keyedAction("laser", F(80),
                    {{0.0f, kStand, {0, 0, 0}},
                     {0.3f, beam(-0.4f), {0, 0, 0}},
                     {0.72f, beam(0.4f), {0, 0, 0}},
                     {0.85f, beam(0.4f), {0, 0, 0}},
                     {1.0f, kStand, {0, 0, 0}}},
                    N, "idle"),
        // The fist lands at the blow's moment ("frame_hit", 22 of 31 frames)
        // and the pose holds until the stuck fist's tugging or the walk back
        // takes over from it, each starting from the pose it holds.
        keyedAction(
            "punyo", F(31),
            {{0.0f, kStand, {0, 0, 0}},
             {0.2f, crouch(0.7f), crouchRoot(0.7f)},
             {0.5f,
              with(kStand,
                   {{kRUpperArm, 3.0f, -0.2f, 0}, {kRForearm, 0.5f, 0, 0}, {kSpine, -0.3f, 0, 0}}),
              up},
             {0.71f, stuck(0.0f), stuckRoot(0.0f)},
             {1.0f, stuck(0.0f), stuckRoot(0.0f)}},
            N, "", true),
        // Two tugs a second for as long as the fist stays stuck ("duracion_jammed",
        // 60 frames), ending where the walk back starts.
        keyedAction("atascado", F(60), stuckTugs(2), N, "", true),
        rig::action("vuelta", F(48), walkBack, "idle"),
        keyedAction(
            "salto_atras", F(28),
            {{0.0f, kStand, {0, 0, 0}},
             {0.3f, crouch(0.7f), crouchRoot(0.7f)},
             {0.55f,
              with(kStand, {{kSpine, -0.3f, 0, 0}, {kLThigh, -0.3f, 0, 0}, {kRThigh, -0.3f, 0, 0}}),
              up * 0.8f},
             {0.78f, crouch(0.6f), crouchRoot(0.6f)},
             {1.0f, kStand, {0, 0, 0}}},
            N, "idle"),
        // Down on its face over the fall's 30 frames; the last pose holds
        // until lying takes over from it.
        keyedAction("caida", F(30),
                    {{0.0f, kStand, {0, 0, 0}},
                     {0.3f,
                      with(kStand, {{kSpine, -0.4f, 0.3f, 0},
                                    {kHead, -0.6f, 0, 0},
                                    {kLUpperArm, 1.2f, 1.2f, 0},
                                    {kRUpperArm, 1.2f, -1.2f, 0},
                                    {kRCalf, -1.0f, 0, 0}}),
                      {0, -0.5f, 0}},
                     {0.8f, fallen(), kFallenRoot + glm::vec3(0, 0.4f, 0)},
                     {1.0f, fallen(), kFallenRoot}},
                    N, "", true),
        // Lying still: a loop plays from any point of its turn, so it holds
        // the pose the fall and the blows end in.
        keyedCycle("caido", 2.0f, {{0.0f, fallen(), kFallenRoot}, {1.0f, fallen(), kFallenRoot}},
                   N),
        keyedAction("golpeado", F(20),
                    {{0.0f, fallen(), kFallenRoot},
                     {0.3f,
                      with(fallen(), {{kSpine, 0.3f, 0, 0},
                                      {kHead, 0.2f, 0, -0.4f},
                                      {kLUpperArm, 0.9f, -0.5f, 0},
                                      {kLThigh, -0.1f, 0.3f, 0}}),
                      kFallenRoot + glm::vec3(0, 0.6f, 0)},
                     {1.0f, fallen(), kFallenRoot}},
                    N, "caido"),
        keyedAction(
            "levantarse", F(30),
            {{0.0f, fallen(), kFallenRoot},
             {0.5f, with(crouch(0.9f), {{kLUpperArm, 0.9f, 0.3f, 0}, {kRUpperArm, 0.9f, -0.3f, 0}}),
              crouchRoot(0.9f)},
             {1.0f, kStand, {0, 0, 0}}},
            N, "idle"),
        // It dies where it lies (only a felled robot can be hurt): it shudders
        // as the blasts go off inside it and sags still.
        keyedAction("muerte", F(90),
                    {{0.0f, fallen(), kFallenRoot},
                     {0.1f, with(fallen(), {{kHead, -0.3f, 0.3f, 0.3f}}),
                      kFallenRoot + glm::vec3(0, 0.35f, 0)},
                     {0.2f, with(fallen(), {{kHead, -0.7f, -0.3f, 0.3f}}),
                      kFallenRoot + glm::vec3(0, 0.1f, 0)},
                     {0.35f, with(fallen(), {{kHead, -0.2f, 0.3f, 0.3f}, {kChest, 0.1f, 0, 0}}),
                      kFallenRoot + glm::vec3(0, 0.4f, 0)},
                     {0.6f, with(fallen(), {{kHead, -0.6f, 0, 0.3f}}), kFallenRoot},
                     {1.0f, fallen(), kFallenRoot}},
                    N, "", true),
    };
    // An action takes over from what plays over 8 frames, as slowly as a
    // walk's stride, so a turn, a taunt or the fall taking over from a walk
    // does not hurry its limbs. The loop it leads into comes in over the
    // action, not with its fade in: a walk the action takes over from shows
    // no standing pose in between.
    for (rig::Clip& clip : m.clips) {
        if (clip.kind != rig::ClipKind::kAction) {
            continue;
        }
        clip.delayIn = 8.0f;
        if (!clip.follow.empty()) {
            clip.followDelay = clip.duration * 30.0f - clip.delayOut;
        }
    }
    // Each of these starts from the pose the one before it holds, at once:
    // a fade would let the loop under them show through.
    m.transitions = {{"punyo", "atascado", 0.0f},  {"punyo", "vuelta", 0.0f},
                     {"atascado", "vuelta", 0.0f}, {"caida", "caido", 0.0f},
                     {"caido", "levantarse", 0.0f}, {"golpeado", "levantarse", 0.0f}};
    m.shots = {{"", 0.0f, false, "bind front"},
               {"", 0.0f, true, "bind side"},
               {"walk", 0.5f, true, "walk"},
               {"punyo", F(26), true, "punyo"},
               {"taunt_finger", 1.2f, false, "taunt_finger"},
               {"caido", 0.0f, false, "caido"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

}  // namespace datagen

// The final boss, "boss": a giant robot some fifteen units tall on the
// humanoids' bone layout under the prefix "Bip02" (the fight follows its
// head, right forearm, right hand and finger, and the weak points ride its
// calves), built of square blocks. Its clips cover parametrosBoss.xml's
// states and the turn and taunt animations the boss starts itself. The boss
// places and glides itself, so no clip moves its root sideways; jumps and the
// fall only move it up and down.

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

rig::MeshBuild bossMesh(const rig::Skeleton& s) {
    using rig::lathe;
    using rig::slabRings;
    rig::MeshBuild m;
    auto at = [&](int bone) { return s.bindPosition(bone); };
    const rig::LatheStyle box{1.0f, 4, kPi / 4};
    const float k = 1.41421356f;  // a square's half-diagonal to its half-side
    auto block = [&](glm::vec3 a, glm::vec3 b, float half0, float half1, int bone, int parent,
                     int cell) {
        lathe(m, a, b, slabRings(half0 * k, half1 * k), bone, parent, cell, box);
    };
    // Cells: 0 hull, 1 dark plates, 3 red eye, 5 hazard yellow, 6 joints.
    block(at(kPelvis) + glm::vec3(0, -0.9f, 0), at(kSpine) + glm::vec3(0, 0.2f, 0), 1.7f, 1.5f,
          kPelvis, -1, 1);
    block(at(kSpine), at(kNeck) + glm::vec3(0, 0.3f, 0), 2.0f, 3.0f, kChest, kSpine, 0);
    block(at(kNeck), at(kHead), 0.6f, 0.6f, kNeck, kChest, 6);
    const glm::vec3 head = at(kHead);
    block(head, head + glm::vec3(0, 2.3f, 0), 1.3f, 1.1f, kHead, -1, 0);
    block(head + glm::vec3(0, 1.1f, 1.1f), head + glm::vec3(0, 1.5f, 1.1f), 0.9f, 0.9f, kHead, -1,
          3);
    // Missile pods on the back.
    for (float x : {-1.2f, 1.2f}) {
        lathe(m, at(kChest) + glm::vec3(x, 0.5f, -2.2f), at(kChest) + glm::vec3(x, 3.4f, -2.4f),
              rig::capsuleRings(0.8f, 0.7f, 0.15f), kChest, -1, 5, {1.0f, 8});
    }
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? kLUpperArm : kRUpperArm;
        const int thigh = side == 0 ? kLThigh : kRThigh;
        const float x = side == 0 ? 1.0f : -1.0f;
        lathe(m, at(upper) + glm::vec3(0, 0.7f, 0), at(upper) + glm::vec3(x * 0.6f, -0.9f, 0),
              rig::sphereRings(1.2f), upper, -1, 5, {1.0f, 8});
        block(at(upper), at(upper + 1), 0.8f, 0.7f, upper, kChest, 0);
        block(at(upper + 1), at(upper + 2), 0.9f, 1.0f, upper + 1, upper, 1);
        block(at(upper + 2) - glm::vec3(0, 0.2f, 0), at(upper + 2) + glm::vec3(0, -1.5f, 0.2f),
              1.0f, 0.9f, upper + 2, upper + 1, 6);
        block(at(thigh), at(thigh + 1), 0.9f, 0.8f, thigh, kPelvis, 0);
        block(at(thigh + 1), at(thigh + 2), 0.8f, 1.0f, thigh + 1, thigh, 1);
        const glm::vec3 ankle = at(thigh + 2);
        // The soles rest on the ground.
        block(ankle + glm::vec3(0, -0.3f, -0.9f), ankle + glm::vec3(0, -0.3f, 1.8f), 0.75f, 0.75f,
              thigh + 2, thigh + 1, 6);
    }
    block(at(kRFinger) + glm::vec3(0, 0.3f, -0.2f), at(kRFinger) + glm::vec3(0, -0.4f, 0.2f), 0.25f,
          0.2f, kRFinger, kRHand, 6);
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
// units beyond the head), the left arm reaching ahead beside it and the right
// flung out to the side, the legs out behind: the trunk lies on the ground
// with no room under it, and the hero strikes the head from open ground.
std::vector<JointKey> fallen() {
    return {{kPelvis, -1.45f, 0.15f, 0},  {kHead, -0.5f, 0, 0.3f}, {kLUpperArm, 1.3f, 0.4f, 0},
            {kRUpperArm, 0.3f, -1.3f, 0}, {kLForearm, 0.4f, 0, 0}, {kRForearm, 0.3f, 0, 0},
            {kLThigh, 0.1f, 0.2f, 0},     {kLCalf, -0.3f, 0, 0},   {kRThigh, 0.0f, -0.15f, 0},
            {kRCalf, -0.2f, 0, 0}};
}
const glm::vec3 kFallenRoot(0, -4.9f, 0);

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
        keyedAction("intro", F(150),
                    {{0.0f, crouch(0.6f), crouchRoot(0.6f)},
                     {0.25f,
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
        // and the pose holds; the stuck fist's loop plays under it from the
        // start, so that the fist stays down when the loop takes over.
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
            N, "atascado", true),
        keyedCycle("atascado", 1.0f,
                   {{0.0f, stuck(0.0f), stuckRoot(0.0f)},
                    {0.3f, stuck(1.0f), stuckRoot(1.0f)},
                    {0.5f, stuck(0.0f), stuckRoot(0.0f)},
                    {0.8f, stuck(0.8f), stuckRoot(0.8f)},
                    {1.0f, stuck(0.0f), stuckRoot(0.0f)}},
                   N),
        keyedAction(
            "vuelta", F(48),
            {{0.0f, stuck(0.0f), stuckRoot(0.0f)},
             {0.3f,
              with(crouch(0.8f), {{kRUpperArm, 1.2f, -0.3f, 0},
                                  {kRForearm, 1.3f, 0, 0},
                                  {kSpine, -0.2f, 0, 0},
                                  {kLUpperArm, 0.2f, 0.4f, 0}}),
              crouchRoot(0.8f)},
             {0.5f, with(kStand, {{kLThigh, 0.6f, 0.1f, 0}, {kLCalf, -0.9f, 0, 0}}), {0, 0.3f, 0}},
             {0.75f,
              with(kStand, {{kRThigh, 0.6f, -0.1f, 0}, {kRCalf, -0.9f, 0, 0}}),
              {0, 0.3f, 0}},
             {1.0f, kStand, {0, 0, 0}}},
            N, "idle"),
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
                    N, "caido", true),
        keyedCycle("caido", 2.0f,
                   {{0.0f, fallen(), kFallenRoot},
                    {0.5f, with(fallen(), {{kHead, -0.2f, 0, 0.3f}, {kLUpperArm, 0.6f, 1.2f, 0}}),
                     kFallenRoot},
                    {1.0f, fallen(), kFallenRoot}},
                   N),
        keyedAction("golpeado", F(20),
                    {{0.0f, fallen(), kFallenRoot},
                     {0.3f,
                      with(fallen(), {{kSpine, 0.3f, 0, 0},
                                      {kHead, 0.2f, 0, -0.4f},
                                      {kLUpperArm, 1.2f, 0.6f, 0},
                                      {kLThigh, 1.0f, 0.3f, 0}}),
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
        keyedAction(
            "muerte", F(90),
            {{0.0f, kStand, {0, 0, 0}},
             {0.1f, with(kStand, {{kChest, 0, 0.1f, 0.2f}, {kHead, -0.4f, 0.3f, 0}}), {0, 0, 0}},
             {0.2f, with(kStand, {{kChest, 0, -0.1f, -0.2f}, {kHead, -0.2f, -0.3f, 0}}), {0, 0, 0}},
             {0.3f,
              with(
                  kStand,
                  {{kChest, 0, 0.15f, 0.2f}, {kHead, -0.5f, 0.3f, 0}, {kLUpperArm, 1.5f, 0.9f, 0}}),
              {0, 0, 0}},
             {0.55f, crouch(0.9f), crouchRoot(0.9f)},
             {0.85f, fallen(), kFallenRoot},
             {1.0f, fallen(), kFallenRoot}},
            N, "", true),
    };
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

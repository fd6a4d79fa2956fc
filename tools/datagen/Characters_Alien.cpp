// The alien, "alien": a short biped with a big round head, goggle eyes and two
// antennae, on the humanoids' bone layout. Its clips cover every state that
// parametrosTiposIA.xml names, for all the AI types, and the gunman's
// special shot. The AI moves the aliens itself, so every clip stays in place
// except the knock-up's fall, which lands where it started.

#include "tools/datagen/Biped.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/Rig.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

using namespace biped;
using rig::JointKey;
using rig::Key;
using rig::KeyedMotion;
using rig::with;

// Every pose built here has one rotation per biped bone, seventeen of them from kPelvis to kRFoot.
constexpr int N = kBoneCount;

// Only the lengths change; the bone order stays the biped's. With these values the pelvis stands
// at 0.52, the hip joints at 0.47, the knees at 0.25 and the ankles at 0.03.
rig::Skeleton alienSkeleton() {
    Proportions p;
    p.hip = 0.52f;
    p.spine = 0.1f;
    p.chest = 0.16f;
    p.neck = 0.12f;
    p.head = 0.05f;
    p.shoulderX = 0.16f;
    p.shoulderY = 0.1f;
    p.upperArm = 0.22f;
    p.forearm = 0.2f;
    p.armFlare = 0.03f;
    p.hipX = 0.08f;
    p.thigh = 0.22f;
    p.calf = 0.22f;
    return biped::skeleton("Bip01", p);
}

// Each part is lathed, or drawn as a limb, between bind positions and bound to the bone that will
// move it. The last plain number in each call picks the skin cell listed below.
rig::MeshBuild alienMesh(const rig::Skeleton& s) {
    using rig::capsuleRings;
    using rig::lathe;
    using rig::limb;
    rig::MeshBuild m;
    auto at = [&](int bone) { return s.bindPosition(bone); };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // With the alien's proportions, spine is at y 0.62, chest at 0.78 and neck at 0.90.
    const glm::vec3 spine = at(kSpine), chest = at(kChest), neck = at(kNeck);
    // Cells: 0 green skin, 1 belly, 3 eyes, 5 antenna tips, 6 suit. As on
    // the humans, every joint lies inside the parts on both sides of it.
    {
        // The hip block runs from 0.05 below the hip joints (0.42) to 0.05 above the waist (0.67).
        // The rounded rings are sized to that length of 0.25.
        const glm::vec3 from(0.0f, at(kLThigh).y - 0.05f, 0.0f), to = spine + up * 0.05f;
        const float length = to.y - from.y;
        lathe(m, from, to, rig::roundedRings(length, 0.125f, 0.05f, 0.125f, 0.05f), kPelvis, -1, 6,
              {0.8f});
    }
    {
        const float r0 = 0.12f, r1 = 0.15f, cap1 = 0.06f;
        // The trunk starts one radius below the waist joint (0.50), so its rounded bottom encloses
        // that joint. It ends just above the neck joint (0.925).
        const glm::vec3 from = spine - up * r0, to = neck + up * 0.025f;
        const float length = to.y - from.y;
        std::vector<rig::Ring> rings = rig::roundedRings(length, r0, r0, r1, cap1);
        for (rig::Ring& r : rings) {
            const float y = from.y + r.t * length;
            // The ring's weight on kSpine falls from 1 at 0.05 below the chest joint to 0 at 0.05
            // above it. A ring at the chest joint, y 0.78, splits half and half, so the trunk
            // bends across the joint rather than breaking there.
            r.parentWeight = 1.0f - std::clamp((y - (chest.y - 0.05f)) / 0.1f, 0.0f, 1.0f);
        }
        lathe(m, from, to, rings, kChest, kSpine, 6, {0.8f});
    }
    // The shoulder bar runs between the two upper-arm joints, so both joints lie inside it, and it
    // moves with the chest.
    limb(m, at(kRUpperArm), at(kLUpperArm), 0.052f, 0.052f, kChest, 6, {0.85f});
    limb(m, neck, at(kHead), 0.045f, 0.045f, kNeck, 0);
    const glm::vec3 head = at(kHead);
    // The big round head sits on its joint.
    lathe(m, head - glm::vec3(0, 0.03f, 0), head + glm::vec3(0, 0.51f, 0),
          rig::roundedRings(0.54f, 0.27f, 0.27f, 0.27f, 0.27f, 6), kHead, -1, 0, {0.9f, 16});
    // x is -1 and then 1, which mirrors each eye and antenna across the body's centre.
    for (float x : {-1.0f, 1.0f}) {
        const glm::vec3 eye = head + glm::vec3(0.11f * x, 0.25f, 0.19f);
        lathe(m, eye - glm::vec3(0, 0, 0.05f), eye + glm::vec3(0, 0, 0.1f),
              rig::sphereRings(0.075f), kHead, -1, 3, {1.0f, 8});
        // Each antenna leans outward by 0.13 and rises 0.25 from its root. The ball on its tip
        // therefore reaches about 1.67, the model's highest point.
        const glm::vec3 root = head + glm::vec3(0.1f * x, 0.42f, 0.0f);
        const glm::vec3 tip = root + glm::vec3(0.13f * x, 0.25f, 0.04f);
        limb(m, root, tip, 0.015f, 0.012f, kHead, 0, {1.0f, 6});
        lathe(m, tip - glm::vec3(0, 0.04f, 0), tip + glm::vec3(0, 0.05f, 0),
              rig::sphereRings(0.045f), kHead, -1, 5, {1.0f, 6});
    }
    // upper + 1, upper + 2, thigh + 1 and thigh + 2 rely on the Bone enum listing upper arm,
    // forearm, hand and thigh, calf, foot one after another for each side.
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? kLUpperArm : kRUpperArm;
        const int thigh = side == 0 ? kLThigh : kRThigh;
        limb(m, at(upper), at(upper + 1), 0.046f, 0.04f, upper, 0);
        limb(m, at(upper + 1), at(upper + 2), 0.04f, 0.035f, upper + 1, 0);
        // Three-fingered hands read as one fat mitten.
        const glm::vec3 wrist = at(upper + 2);
        limb(m, wrist, wrist + glm::vec3(0, -0.08f, 0.02f), 0.048f, 0.03f, upper + 2, 0);
        limb(m, at(thigh), at(thigh + 1), 0.06f, 0.05f, thigh, 6);
        limb(m, at(thigh + 1), at(thigh + 2), 0.05f, 0.04f, thigh + 1, 0);
        // A flat foot round the ankle, its sole on the ground.
        const glm::vec3 ankle = at(thigh + 2);
        // ankle.y / 0.05 is 0.03 / 0.05 = 0.6 here, the ankle's height as a share of the foot's
        // 0.05 radius.
        rig::LatheStyle flat{ankle.y / 0.05f, 10};
        flat.flattenAlong = up;
        limb(m, ankle - glm::vec3(0, 0, 0.04f), ankle + glm::vec3(0, 0, 0.1f), 0.05f, 0.05f,
             thigh + 2, 0, flat);
    }
    return m;
}

// The sky's light from above and the sun's full band together light a face
// turned up to them about 1.55 times over: every colour stays under 0.64 in
// each channel, so the top of the big head keeps its shading in the sun
// instead of burning to a flat lime.
CImage alienSkin() {
    // Colours by skin cell: 0 skin, 1 belly, 3 eyes, 5 antenna tips and 6 suit. The last eight
    // entries repeat the first eight, and 0.64 is the largest channel anywhere.
    const Color c[16] = {{0.35f, 0.62f, 0.24f, 1}, {0.52f, 0.62f, 0.38f, 1},
                         {0.35f, 0.62f, 0.24f, 1}, {0.05f, 0.05f, 0.08f, 1},
                         {0.35f, 0.62f, 0.24f, 1}, {0.64f, 0.54f, 0.13f, 1},
                         {0.48f, 0.29f, 0.62f, 1}, {0.64f, 0.64f, 0.64f, 1},
                         {0.35f, 0.62f, 0.24f, 1}, {0.52f, 0.62f, 0.38f, 1},
                         {0.35f, 0.62f, 0.24f, 1}, {0.05f, 0.05f, 0.08f, 1},
                         {0.35f, 0.62f, 0.24f, 1}, {0.64f, 0.54f, 0.13f, 1},
                         {0.48f, 0.29f, 0.62f, 1}, {0.64f, 0.64f, 0.64f, 1}};
    return rig::cellSkin(c, 223);
}

// Crouched, claws up: how an alien squares up to the hero.
std::vector<JointKey> ready(float bob = 0.0f) {
    // bob adds to the spine's key and moves the forearms apart, by +2·bob on the left and −2·bob
    // on the right; ready(0.08f) is alerta's other pose.
    return {{kLThigh, 0.4f, 0.15f, 0},
            {kRThigh, 0.4f, -0.15f, 0},
            {kLCalf, -0.8f, 0, 0},
            {kRCalf, -0.8f, 0, 0},
            {kSpine, 0.3f + bob, 0, 0},
            {kHead, -0.2f, 0, 0},
            {kLUpperArm, 0.7f, 0.5f, 0},
            {kRUpperArm, 0.7f, -0.5f, 0},
            {kLForearm, 1.3f + bob * 2, 0, 0},
            {kRForearm, 1.3f - bob * 2, 0, 0}};
}
// This is the crouch's root offset, 0.05 lower than standing; keys that hold ready() use it as
// their root.
const glm::vec3 kReadyRoot(0, -0.05f, 0);

KeyedMotion loop2(const std::vector<JointKey>& a, const std::vector<JointKey>& b,
                  glm::vec3 ra = {0, 0, 0}, glm::vec3 rb = {0, 0, 0}) {
    // Keys sit at 0, 0.5 and 1, and the last repeats the first along with its root, so a cycle
    // ends exactly where it began.
    return {{0.0f, a, ra}, {0.5f, b, rb}, {1.0f, a, ra}};
}

// A sideways shuffle towards the alien's left, legs opening and closing.
KeyedMotion sideStep() {
    // Both poses keep ready()'s keys but take new thigh keys. The root rises 0.03 at the half-way
    // key.
    const auto open = with(ready(), {{kLThigh, 0.4f, 0.45f, 0}, {kRThigh, 0.4f, -0.3f, 0}});
    const auto close = with(ready(), {{kLThigh, 0.4f, 0.05f, 0}, {kRThigh, 0.4f, 0.05f, 0}});
    return loop2(open, close, kReadyRoot, kReadyRoot + glm::vec3(0, 0.03f, 0));
}

// Short steps in the fighting crouch; `dir` -1 walks backwards.
rig::Pose combatStep(float phase, float dir) {
    // For dir < 0 the gait runs with phase 1 − phase, so the same stride plays in reverse.
    rig::Pose g = gait(N, dir > 0 ? phase : 1.0f - phase, 0.35f, 0.6f, 0.0f, 0.02f);
    // Sampling a one-key motion at 0 yields the ready pose's rotations. These replace the gait's
    // on the trunk, head and arms, so only the legs walk.
    const rig::Pose r = rig::sampleKeys({{0.0f, ready(), kReadyRoot}}, N, 0.0f);
    for (int b : {kSpine, kHead, kLUpperArm, kRUpperArm, kLForearm, kRForearm}) {
        g.rotation[static_cast<size_t>(b)] = r.rotation[static_cast<size_t>(b)];
    }
    // Adds the crouch's drop on top of the gait's own bob.
    g.rootOffset += kReadyRoot;
    return g;
}

KeyedMotion swipe() {
    // The wind-up comes at 0.35 and the strike at 0.52, with the root 0.05 lower still. The
    // follow-through is at 0.75, and the alien is back in the crouch at 1, so the next attack
    // starts from the same pose.
    return {
        {0.0f, ready(), kReadyRoot},
        {0.35f,
         with(ready(),
              {{kChest, 0, 0, -0.7f}, {kRUpperArm, 2.2f, -0.6f, 0}, {kRForearm, 0.9f, 0, 0}}),
         kReadyRoot},
        {0.52f,
         with(ready(), {{kSpine, 0.6f, 0, 0},
                        {kChest, 0, 0, 0.6f},
                        {kRUpperArm, 0.9f, 0.4f, 0.5f},
                        {kRForearm, 0.1f, 0, 0}}),
         kReadyRoot + glm::vec3(0, -0.05f, 0)},
        {0.75f,
         with(ready(),
              {{kSpine, 0.5f, 0, 0}, {kChest, 0, 0, 0.4f}, {kRUpperArm, 0.7f, 0.3f, 0.4f}}),
         kReadyRoot},
        {1.0f, ready(), kReadyRoot},
    };
}

KeyedMotion shot() {
    // aimed is built once and reused: it is held from 0.3, kicked up by the recoil key at 0.4, and
    // held again at 0.6 before the return.
    const auto aimed = with(ready(), {{kSpine, 0.1f, 0, 0},
                                      {kRUpperArm, 1.55f, 0.15f, 0},
                                      {kRForearm, 0.0f, 0, 0},
                                      {kHead, 0, 0, -0.2f}});
    return {
        {0.0f, ready(), kReadyRoot},
        {0.3f, aimed, kReadyRoot},
        {0.4f,
         with(aimed,
              {{kRUpperArm, 2.0f, 0.15f, 0}, {kRForearm, 0.4f, 0, 0}, {kSpine, -0.1f, 0, 0}}),
         kReadyRoot},
        {0.6f, aimed, kReadyRoot},
        {1.0f, ready(), kReadyRoot},
    };
}

// A blow from one side: folded over to the alien's right (+ side hits from
// its left).
KeyedMotion hitFromSide() {
    // The explicit JointKey on each element lets auto deduce a std::initializer_list<JointKey>.
    // The key at 0.25 lists only five bones, and its root (0, -0.05, 0) equals kReadyRoot.
    const auto bent = {JointKey{kSpine, 0.1f, -0.5f, 0.3f}, JointKey{kHead, 0.1f, -0.5f, 0},
                       JointKey{kLUpperArm, 0.3f, 1.2f, 0}, JointKey{kRUpperArm, 0.5f, -0.3f, 0},
                       JointKey{kLThigh, 0.1f, 0.3f, 0}};
    return {
        {0.0f, ready(), kReadyRoot}, {0.25f, bent, {0, -0.05f, 0}}, {1.0f, ready(), kReadyRoot}};
}

KeyedMotion hitFront() {
    // The spine key goes to -0.5 at 0.25, then to 0.7 at 0.5 with the root 0.1 down, before the
    // alien returns to the crouch.
    return {{0.0f, ready(), kReadyRoot},
            {0.25f,
             {{kSpine, -0.5f, 0, 0},
              {kHead, -0.6f, 0, 0},
              {kLUpperArm, 0.9f, 0.9f, 0},
              {kRUpperArm, 0.9f, -0.9f, 0},
              {kLThigh, 0.4f, 0, 0},
              {kLCalf, -0.5f, 0, 0}},
             {0, -0.03f, 0}},
            {0.5f,
             {{kSpine, 0.7f, 0, 0},
              {kHead, 0.3f, 0, 0},
              {kLUpperArm, 0.3f, 0.3f, 0},
              {kRUpperArm, 0.3f, -0.3f, 0},
              {kLThigh, 0.5f, 0, 0},
              {kRThigh, 0.5f, 0, 0},
              {kLCalf, -0.9f, 0, 0},
              {kRCalf, -0.9f, 0, 0}},
             {0, -0.1f, 0}},
            {1.0f, ready(), kReadyRoot}};
}

std::vector<JointKey> lying() {
    // The pelvis key of 1.5 turns the whole body, since bone 0 is the only root. kLyingRoot drops
    // the root 0.4.
    return {{kPelvis, 1.5f, 0, 0},        {kHead, -0.3f, 0, 0.5f},  {kLUpperArm, 0.3f, 1.3f, 0},
            {kRUpperArm, 0.3f, -1.3f, 0}, {kLThigh, 0.2f, 0.3f, 0}, {kRThigh, 0.2f, -0.3f, 0},
            {kLCalf, -0.3f, 0, 0},        {kRCalf, -0.3f, 0, 0}};
}
const glm::vec3 kLyingRoot(0, -0.4f, 0);

std::vector<JointKey> tumble(float spin) {
    // spin sets only the pelvis key. en_el_aire steps it by 3.14 each half cycle.
    return {{kPelvis, spin, 0, 0},     {kLUpperArm, 1.0f, 1.2f, 0}, {kRUpperArm, 1.0f, -1.2f, 0},
            {kLForearm, 0.8f, 0, 0},   {kRForearm, 0.8f, 0, 0},     {kLThigh, 0.9f, 0.4f, 0},
            {kRThigh, 0.3f, -0.4f, 0}, {kLCalf, -1.2f, 0, 0},       {kRCalf, -0.6f, 0, 0},
            {kHead, -0.4f, 0, 0}};
}

std::vector<JointKey> armsUp(float spread, float bend = 0.3f) {
    // Both upper arms take 2.8 as their first value. spread is mirrored by sign between the sides,
    // and bend goes to both forearms.
    return {{kLUpperArm, 2.8f, spread, 0},
            {kRUpperArm, 2.8f, -spread, 0},
            {kLForearm, bend, 0, 0},
            {kRForearm, bend, 0, 0}};
}

}  // namespace

// Fills one rig::Model and adds its mesh file name and bounding radius to models. It returns what
// rig::writeModel returns.
bool generateAlien(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "alien";
    m.comment = "The alien: every state of parametrosTiposIA.xml plays one of these.";
    m.skeleton = alienSkeleton();
    m.mesh = alienMesh(m.skeleton);
    m.skin = alienSkin();
    m.previewHeight = 1.8f;
    const auto& pairs = mirrorPairs();
    using rig::keyedAction;
    using rig::keyedCycle;
    // The relaxed upright pose, with root offset 0 rather than ready()'s crouch. idle, saludar,
    // animar_2, animar_3 and posar build on it.
    const std::vector<JointKey> stand = {{kLUpperArm, 0.1f, 0.25f, 0},
                                         {kRUpperArm, 0.1f, -0.25f, 0},
                                         {kLForearm, 0.4f, 0, 0},
                                         {kRForearm, 0.4f, 0, 0}};
    // The throw starts on sujetar's first pose, ready with armsUp(0.3, 1.2). It passes
    // preparar_lanzar's first pose at 0.4, releases at 0.55 and ends in the crouch.
    const KeyedMotion throwMove = {
        {0.0f, with(ready(), armsUp(0.3f, 1.2f)), kReadyRoot},
        {0.4f, with(ready(), with(armsUp(0.3f, 1.8f), {{kSpine, -0.4f, 0, 0}})), kReadyRoot},
        {0.55f,
         with(ready(), {{kSpine, 0.6f, 0, 0},
                        {kLUpperArm, 1.4f, 0.2f, 0},
                        {kRUpperArm, 1.4f, -0.2f, 0},
                        {kLForearm, 0, 0, 0},
                        {kRForearm, 0, 0, 0}}),
         kReadyRoot},
        {1.0f, ready(), kReadyRoot}};
    // rig::cycle clips sample a pose function over phase 0..1, and the keyed ones interpolate
    // keys. lanzado ends on tumble(-0.8f) at root (0, 0.3, 0), the first key of en_el_aire.
    // aterrizaje ends where levantarse starts, lying at kLyingRoot. levantarse ends on stand at
    // root 0, idle's first key. paso_dr and impacto_otro_lado mirror their motions through the
    // bone pairs. en_el_aire and animar_4 advance a key by 3.14 per half cycle, about a full turn
    // per loop.
    m.clips = {
        keyedCycle("idle", 2.0f,
                   loop2(stand, with(stand, {{kSpine, 0.05f, 0, 0}, {kHead, 0.1f, 0.15f, 0.3f}}),
                         {0, 0, 0}, {0, -0.01f, 0}),
                   N),
        rig::cycle("walk", 0.8f, [](float p) { return gait(N, p, 0.5f, 0.8f, 0.1f, 0.03f); }),
        rig::cycle("run", 0.5f, [](float p) { return gait(N, p, 0.9f, 1.5f, 0.35f, 0.05f); }),
        keyedCycle("alerta", 0.8f,
                   loop2(ready(), ready(0.08f), kReadyRoot, kReadyRoot + glm::vec3(0, -0.02f, 0)),
                   N),
        keyedAction("alarma", 1.0f,
                    {{0.0f, stand, {0, 0, 0}},
                     {0.25f, armsUp(0.4f), {0, 0.15f, 0}},
                     {0.5f, armsUp(0.9f), {0, 0, 0}},
                     {0.75f, armsUp(0.4f), {0, 0.15f, 0}},
                     {1.0f, stand, {0, 0, 0}}},
                    N, "alerta"),
        keyedCycle("paso_iz", 17 / 30.0f, sideStep(), N),
        keyedCycle("paso_dr", 17 / 30.0f, rig::mirrored(sideStep(), pairs), N),
        rig::cycle("paso_adelante", 0.6f, [](float p) { return combatStep(p, 1.0f); }),
        rig::cycle("paso_atras", 0.6f, [](float p) { return combatStep(p, -1.0f); }),
        keyedAction("attack", 27 / 30.0f, swipe(), N),
        keyedAction("disparar", 27 / 30.0f, shot(), N),
        keyedCycle("autodestruccion", 0.3f,
                   loop2(with(armsUp(0.6f), {{kSpine, 0, 0.15f, 0}, {kHead, -0.5f, 0.3f, 0}}),
                         with(armsUp(0.8f), {{kSpine, 0, -0.15f, 0}, {kHead, -0.5f, -0.3f, 0}}),
                         {0, 0, 0}, {0, 0.04f, 0}),
                   N),
        keyedAction("impacto_lado", 0.5f, hitFromSide(), N),
        keyedAction("impacto_otro_lado", 0.5f, rig::mirrored(hitFromSide(), pairs), N),
        keyedAction("impacto_frente", 0.5f, hitFront(), N),
        keyedAction("muerte", 0.4f,
                    {{0.0f, ready(), kReadyRoot},
                     {0.4f,
                      with(armsUp(1.2f), {{kSpine, -0.5f, 0, 0}, {kHead, -0.8f, 0, 0}}),
                      {0, 0.1f, 0}},
                     {1.0f, lying(), kLyingRoot}},
                    N, "", true),
        keyedAction("lanzado", 0.4f,
                    {{0.0f, ready(), kReadyRoot}, {1.0f, tumble(-0.8f), {0, 0.3f, 0}}}, N,
                    "en_el_aire", true),
        keyedCycle("en_el_aire", 0.6f,
                   {{0.0f, tumble(-0.8f), {0, 0.3f, 0}},
                    {0.5f, tumble(-0.8f - 3.14f), {0, 0.3f, 0}},
                    {1.0f, tumble(-0.8f - 6.28f), {0, 0.3f, 0}}},
                   N),
        keyedCycle("cayendo", 0.4f,
                   loop2(with(armsUp(1.0f), {{kLThigh, 0.5f, 0.3f, 0}}),
                         with(armsUp(1.3f), {{kRThigh, 0.5f, -0.3f, 0}})),
                   N),
        keyedAction("aterrizaje", 0.5f,
                    {{0.0f, armsUp(1.0f), {0, 0, 0}},
                     {0.4f, lying(), kLyingRoot + glm::vec3(0, 0.08f, 0)},
                     {1.0f, lying(), kLyingRoot}},
                    N, "", true),
        keyedAction("levantarse", 0.8f,
                    {{0.0f, lying(), kLyingRoot},
                     {0.4f,
                      {{kPelvis, 0.3f, 0, 0},
                       {kSpine, 0.6f, 0, 0},
                       {kLThigh, 1.6f, 0, 0},
                       {kRThigh, 1.6f, 0, 0},
                       {kLCalf, -2.2f, 0, 0},
                       {kRCalf, -2.2f, 0, 0},
                       {kLUpperArm, 0.8f, 0.3f, 0},
                       {kRUpperArm, 0.8f, -0.3f, 0}},
                      {0, -0.3f, 0}},
                     {1.0f, stand, {0, 0, 0}}},
                    N, "idle"),
        keyedCycle(
            "trabajar", 0.8f,
            loop2(
                with(ready(),
                     {{kSpine, 0.7f, 0, 0}, {kRUpperArm, 2.4f, -0.2f, 0}, {kRForearm, 1.0f, 0, 0}}),
                with(ready(),
                     {{kSpine, 0.8f, 0, 0}, {kRUpperArm, 0.9f, 0.1f, 0}, {kRForearm, 0.2f, 0, 0}}),
                kReadyRoot, kReadyRoot),
            N),
        keyedCycle("saludar", 1.0f,
                   loop2(with(stand, {{kRUpperArm, 2.7f, -0.5f, 0},
                                      {kRForearm, 0.3f, 0, 0},
                                      {kHead, -0.4f, 0, 0}}),
                         with(stand, {{kRUpperArm, 2.7f, -1.0f, 0},
                                      {kRForearm, 0.8f, 0, 0},
                                      {kHead, -0.4f, 0, 0}})),
                   N),
        keyedCycle("animar_1", 0.8f,
                   loop2(with(ready(), armsUp(0.5f)), armsUp(0.3f), kReadyRoot, {0, 0.25f, 0}), N),
        keyedCycle("animar_2", 1.0f,
                   {{0.0f,
                     with(stand, {{kPelvis, 0, 0.15f, 0},
                                  {kLUpperArm, 2.5f, 0.6f, 0},
                                  {kRUpperArm, 0.3f, -0.8f, 0}}),
                     {0, 0, 0}},
                    {0.5f,
                     with(stand, {{kPelvis, 0, -0.15f, 0},
                                  {kRUpperArm, 2.5f, -0.6f, 0},
                                  {kLUpperArm, 0.3f, 0.8f, 0}}),
                     {0, 0, 0}},
                    {1.0f,
                     with(stand, {{kPelvis, 0, 0.15f, 0},
                                  {kLUpperArm, 2.5f, 0.6f, 0},
                                  {kRUpperArm, 0.3f, -0.8f, 0}}),
                     {0, 0, 0}}},
                   N),
        keyedCycle("animar_3", 0.6f,
                   loop2(with(stand, {{kLUpperArm, 2.9f, 0.2f, 0},
                                      {kRUpperArm, 0.8f, -0.2f, 0},
                                      {kRForearm, 1.8f, 0, 0}}),
                         with(stand, {{kRUpperArm, 2.9f, -0.2f, 0},
                                      {kLUpperArm, 0.8f, 0.2f, 0},
                                      {kLForearm, 1.8f, 0, 0}}),
                         {0, 0, 0}, {0, 0.05f, 0}),
                   N),
        keyedCycle("animar_4", 1.2f,
                   {{0.0f, with(armsUp(1.4f, 0.0f), {{kPelvis, 0, 0, 0}}), {0, 0, 0}},
                    {0.5f, with(armsUp(1.4f, 0.0f), {{kPelvis, 0, 0, 3.14f}}), {0, 0.1f, 0}},
                    {1.0f, with(armsUp(1.4f, 0.0f), {{kPelvis, 0, 0, 6.28f}}), {0, 0, 0}}},
                   N),
        keyedCycle("sujetar", 1.0f,
                   loop2(with(ready(), armsUp(0.3f, 1.2f)), with(ready(0.05f), armsUp(0.35f, 1.3f)),
                         kReadyRoot, kReadyRoot + glm::vec3(0, -0.02f, 0)),
                   N),
        keyedCycle("preparar_lanzar", 0.6f,
                   loop2(with(ready(), with(armsUp(0.3f, 1.8f), {{kSpine, -0.4f, 0, 0}})),
                         with(ready(), with(armsUp(0.3f, 1.9f), {{kSpine, -0.45f, 0, 0}})),
                         kReadyRoot, kReadyRoot),
                   N),
        keyedAction("lanzar", 25 / 30.0f, throwMove, N),
        keyedCycle("montar", 0.5f,
                   loop2(with(ready(), {{kLThigh, 0.9f, 0.3f, 0},
                                        {kRThigh, 0.9f, -0.3f, 0},
                                        {kLCalf, -1.6f, 0, 0},
                                        {kRCalf, -1.6f, 0, 0}}),
                         with(ready(0.06f), {{kLThigh, 0.9f, 0.3f, 0},
                                             {kRThigh, 0.9f, -0.3f, 0},
                                             {kLCalf, -1.6f, 0, 0},
                                             {kRCalf, -1.6f, 0, 0}}),
                         {0, -0.2f, 0}, {0, -0.16f, 0}),
                   N),
        keyedCycle("posar", 2.0f,
                   loop2(with(stand, {{kLUpperArm, 0.2f, 1.5f, 0},
                                      {kRUpperArm, 0.2f, -1.5f, 0},
                                      {kLForearm, 0.0f, 0, -1.8f},
                                      {kRForearm, 0.0f, 0, 1.8f},
                                      {kLThigh, 0.1f, 0.25f, 0},
                                      {kRThigh, 0.1f, -0.25f, 0}}),
                         with(stand, {{kLUpperArm, 0.2f, 1.5f, 0},
                                      {kRUpperArm, 0.2f, -1.5f, 0},
                                      {kLForearm, 1.9f, 0, -1.5f},
                                      {kRForearm, 1.9f, 0, 1.5f},
                                      {kChest, -0.15f, 0, 0},
                                      {kLThigh, 0.1f, 0.25f, 0},
                                      {kRThigh, 0.1f, -0.25f, 0}})),
                   N),
        keyedCycle("mear", 1.0f,
                   loop2({{kPelvis, -0.15f, 0, 0},
                          {kSpine, 0.1f, 0, 0},
                          {kLUpperArm, 0.5f, -0.2f, 0},
                          {kRUpperArm, 0.5f, 0.2f, 0},
                          {kLForearm, 0.6f, 0, 0},
                          {kRForearm, 0.6f, 0, 0},
                          {kHead, -0.3f, 0, 0.4f}},
                         {{kPelvis, -0.15f, 0, 0},
                          {kSpine, 0.1f, 0, 0},
                          {kLUpperArm, 0.5f, -0.2f, 0},
                          {kRUpperArm, 0.5f, 0.2f, 0},
                          {kLForearm, 0.6f, 0, 0},
                          {kRForearm, 0.6f, 0, 0},
                          {kHead, -0.3f, 0, -0.4f}}),
                   N),
    };
    // The blow comes from either hand, one picked at random at each swing.
    for (rig::Clip& c : m.clips) {
        // The match is by name, so renaming the clip above drops this variant.
        if (c.name == "attack") {
            // The lambda captures otherHand by value, so the motion outlives this loop's local.
            // The variant samples the mirrored, left-hand swipe at phase p.
            const KeyedMotion otherHand = rig::mirrored(swipe(), pairs);
            c.variants = {[otherHand](float p) { return rig::sampleKeys(otherHand, N, p); }};
        }
    }
    // A fall ends on the ground at once: the landing takes the body with no
    // fade from the fall.
    m.transitions = {{"cayendo", "aterrizaje", 0.0f}};
    // Each shot names a clip ("" for the bind pose), a time into it, a flag and a caption.
    m.shots = {
        {"", 0.0f, false, "bind front"},          {"walk", 0.2f, true, "walk"},
        {"attack", 0.45f, true, "attack"},        {"disparar", 0.35f, false, "disparar"},
        {"alarma", 0.5f, false, "alarma"},        {"impacto_lado", 0.12f, false, "impacto_lado"},
        {"en_el_aire", 0.2f, true, "en_el_aire"}, {"sujetar", 0.0f, true, "sujetar"},
        {"animar_2", 0.1f, false, "animar_2"},    {"posar", 1.0f, false, "posar"}};
    // The summary names the mesh file, the model name plus .cmf, with the mesh's bounding radius.
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

}  // namespace datagen

// The characters that are not humanoids: the cow "vaca" (every herd, boss
// scene and menu cow), the flying saucer "ovni", the menu barrel
// "barril_menu" and the scrap "chatarra" of the boss's death. All are
// skeletal like every character; the saucer, the barrel and the scrap are
// rigid parts on a few bones. Their clips are the ones
// parametrosVaca.xml, parametrosOvni.xml and parametrosBarrilMenu.xml name;
// the game moves and pins them itself, so no clip moves the root sideways.

#include "tools/datagen/Generators.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Rig.h"

#include <cmath>

namespace datagen {
namespace {

using rig::JointKey;
using rig::Key;
using rig::KeyedMotion;
using rig::with;

constexpr float kPi = 3.14159265f;

KeyedMotion loop2(const std::vector<JointKey>& a, const std::vector<JointKey>& b,
                  glm::vec3 ra = {0, 0, 0}, glm::vec3 rb = {0, 0, 0}) {
    return {{0.0f, a, ra}, {0.5f, b, rb}, {1.0f, a, ra}};
}

// ---- The cow ----------------------------------------------------------------------

enum CowBone {
    kBody,
    kChest,
    kNeck,
    kHead,
    kTail,
    kLHip,  // hind legs
    kLHock,
    kLHoof,
    kRHip,
    kRHock,
    kRHoof,
    kLShoulder,  // front legs
    kLKnee,
    kLFrontHoof,
    kRShoulder,
    kRKnee,
    kRFrontHoof,
    kCowBones
};

rig::Skeleton cowSkeleton() {
    rig::Skeleton s;
    s.bones = {
        {"Bip01", -1, {0.0f, 1.05f, -0.1f}},
        {"Bip01 Spine", kBody, {0.0f, 0.02f, 0.5f}},
        {"Bip01 Neck", kChest, {0.0f, 0.12f, 0.3f}},
        {"Bip01 Head", kNeck, {0.0f, 0.12f, 0.28f}},
        {"Bip01 Tail", kBody, {0.0f, 0.12f, -0.62f}},
        {"Bip01 L Thigh", kBody, {0.2f, -0.08f, -0.48f}},
        {"Bip01 L Calf", kLHip, {0.0f, -0.45f, 0.0f}},
        {"Bip01 L Foot", kLHock, {0.0f, -0.42f, 0.0f}},
        {"Bip01 R Thigh", kBody, {-0.2f, -0.08f, -0.48f}},
        {"Bip01 R Calf", kRHip, {0.0f, -0.45f, 0.0f}},
        {"Bip01 R Foot", kRHock, {0.0f, -0.42f, 0.0f}},
        {"Bip01 L UpperArm", kChest, {0.2f, -0.12f, 0.05f}},
        {"Bip01 L Forearm", kLShoulder, {0.0f, -0.45f, 0.0f}},
        {"Bip01 L Hand", kLKnee, {0.0f, -0.4f, 0.0f}},
        {"Bip01 R UpperArm", kChest, {-0.2f, -0.12f, 0.05f}},
        {"Bip01 R Forearm", kRShoulder, {0.0f, -0.45f, 0.0f}},
        {"Bip01 R Hand", kRKnee, {0.0f, -0.4f, 0.0f}},
    };
    return s;
}

rig::MeshBuild cowMesh(const rig::Skeleton& s) {
    using rig::capsuleRings;
    using rig::lathe;
    using rig::limb;
    rig::MeshBuild m;
    auto at = [&](int bone) { return s.bindPosition(bone); };
    // Cells: 0 spotted hide, 1 pink muzzle and udder, 3 hooves, horns and
    // collar, 5 bell. Every joint lies inside the parts on both sides of it.
    // The barrel of the body holds the joints of the neck, the tail and the
    // four legs.
    const glm::vec3 body = at(kBody);
    {
        const glm::vec3 rump = body + glm::vec3(0, 0.0f, -0.84f);
        const glm::vec3 breast = body + glm::vec3(0, 0.03f, 0.9f);
        lathe(m, rump, breast,
              rig::roundedRings(glm::length(breast - rump), 0.37f, 0.3f, 0.4f, 0.3f, 4), kBody, -1,
              0, {1.0f, 12});
    }
    lathe(m, body + glm::vec3(0, -0.32f, -0.38f), body + glm::vec3(0, -0.5f, -0.36f),
          capsuleRings(0.14f, 0.1f, 0.4f), kBody, -1, 1);
    // The neck swings from its joint in the chest; a collar and the bell
    // ride it under the throat.
    const glm::vec3 neck = at(kNeck), head = at(kHead);
    limb(m, neck, head, 0.17f, 0.13f, kNeck, 0);
    const glm::vec3 along = glm::normalize(head - neck);
    const glm::vec3 down = glm::normalize(glm::cross(glm::vec3(1, 0, 0), along));
    const glm::vec3 collar = neck + along * 0.14f;
    lathe(m, collar - along * 0.02f, collar + along * 0.02f, rig::slabRings(0.165f, 0.16f), kNeck,
          -1, 3, {1.0f, 12});
    const glm::vec3 bell = collar + down * 0.17f;
    lathe(m, bell - down * 0.04f, bell + down * 0.11f, capsuleRings(0.055f, 0.065f, 0.3f), kNeck,
          -1, 5, {1.0f, 8});
    // The head round its joint, the muzzle ahead and below.
    limb(m, head + glm::vec3(0, 0.05f, -0.05f), head + glm::vec3(0, -0.17f, 0.29f), 0.15f, 0.12f,
         kHead, 0);
    limb(m, head + glm::vec3(0, -0.15f, 0.27f), head + glm::vec3(0, -0.2f, 0.34f), 0.1f, 0.09f,
         kHead, 1);
    for (float x : {-1.0f, 1.0f}) {
        limb(m, head + glm::vec3(0.06f * x, 0.11f, -0.03f), head + glm::vec3(0.2f * x, 0.2f, 0.0f),
             0.03f, 0.015f, kHead, 3, {1.0f, 6});
        rig::LatheStyle ear{0.4f, 6};
        ear.flattenAlong = glm::vec3(0, 1, 0);
        limb(m, head + glm::vec3(0.08f * x, 0.04f, -0.06f),
             head + glm::vec3(0.25f * x, 0.0f, -0.08f), 0.05f, 0.03f, kHead, 0, ear);
    }
    // The tail, ending in a tuft.
    const glm::vec3 tail = at(kTail), tuft = tail + glm::vec3(0, -0.55f, -0.05f);
    limb(m, tail, tuft, 0.03f, 0.025f, kTail, 0, {1.0f, 6});
    lathe(m, tuft - glm::vec3(0, 0.02f, 0), tuft + glm::vec3(0, -0.12f, -0.01f),
          capsuleRings(0.04f, 0.03f, 0.4f), kTail, -1, 3, {1.0f, 6});
    for (int leg : {kLHip, kRHip, kLShoulder, kRShoulder}) {
        limb(m, at(leg), at(leg + 1), 0.12f, 0.07f, leg, 0);
        limb(m, at(leg + 1), at(leg + 2), 0.066f, 0.055f, leg + 1, 0);
        // The hoof round its joint, standing on the ground.
        const glm::vec3 hoof = at(leg + 2);
        limb(m, hoof, glm::vec3(hoof.x, 0.062f, hoof.z + 0.02f), 0.062f, 0.062f, leg + 2, 3);
    }
    return m;
}

// The props' colours stay under 0.64 in every channel, as the humanoids'
// do: the sky and the sun's full band light a face turned up to them about
// 1.55 times over, and a brighter colour would burn flat there. The cow's
// white is the one exception: burnt, it is still white (and the cows must
// not go grey in the shade); it leans cool, so the warm sun leaves it white
// rather than cream.
CImage cowSkin() {
    CImage img(128, 128);
    img.fillWith([](float u, float v) {
        const int cell = std::min(15, int(v * 4) * 4 + int(u * 4));
        const float shade = 0.9f + 0.1f * fractalNoise(u * 16, v * 16, 16, 2, 241);
        Color c(0.88f, 0.89f, 0.92f, 1.0f);
        if (cell % 4 == 0 && fractalNoise(u * 8, v * 8, 8, 3, 242) > 0.52f) {
            c = Color(0.1f, 0.08f, 0.07f, 1.0f);  // patches of the hide
        } else if (cell == 5 || cell == 13) {
            c = Color(0.64f, 0.52f, 0.15f, 1.0f);  // the bell's brass
        } else if (cell % 4 == 1) {
            c = Color(0.64f, 0.44f, 0.44f, 1.0f);
        } else if (cell % 4 == 3) {
            c = Color(0.25f, 0.2f, 0.15f, 1.0f);
        }
        return c * Color(shade, shade, shade, 1.0f);
    });
    return img;
}

// Four legs in a walk: diagonal pairs swing together.
rig::Pose cowWalk(float phase) {
    rig::Pose p(kCowBones);
    const float a = rig::kTau * phase;
    auto leg = [&](int hip, float offset) {
        const float s = std::sin(a + offset);
        p.rotation[static_cast<size_t>(hip)] = rig::forward(0.35f * s);
        p.rotation[static_cast<size_t>(hip + 1)] =
            rig::forward(0.4f * std::max(0.0f, std::cos(a + offset)));
    };
    leg(kLHip, 0.0f);
    leg(kRShoulder, 0.0f);
    leg(kRHip, kPi);
    leg(kLShoulder, kPi);
    p.rotation[kNeck] = rig::forward(0.05f * std::sin(2 * a));
    p.rotation[kTail] = rig::joint(0.1f, 0.3f * std::sin(a), 0);
    p.rootOffset = glm::vec3(0, -0.02f * (1 - std::cos(2 * a)), 0);
    return p;
}

// Head down to the grass: the neck bends down from the chest (a negative
// swing lowers what points forward) and the head hangs from it, nodding as
// the cow chews.
std::vector<JointKey> grazing(float chew) {
    return {{kNeck, -1.3f, 0, 0},
            {kHead, 0.1f + chew, 0, 0},
            {kLShoulder, 0.06f, 0.04f, 0},
            {kRShoulder, 0.06f, -0.04f, 0},
            {kTail, 0.1f, 0.3f - chew, 0}};
}

std::vector<JointKey> dangling(float kick) {
    return {{kNeck, -0.5f, 0, 0.2f * kick},
            {kHead, -0.3f, 0, 0},
            {kLHip, 0.4f + kick, 0.15f, 0},
            {kRHip, 0.4f - kick, -0.15f, 0},
            {kLShoulder, -0.4f - kick, 0.15f, 0},
            {kRShoulder, -0.4f + kick, -0.15f, 0},
            {kLHock, 0.5f, 0, 0},
            {kRHock, 0.5f, 0, 0},
            {kTail, -0.8f, 0.4f * kick, 0}};
}

bool writeCow(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "vaca";
    m.comment = "The cow: the states of parametrosVaca.xml (herd, boss scene and menu cows).";
    m.skeleton = cowSkeleton();
    m.mesh = cowMesh(m.skeleton);
    m.skin = cowSkin();
    m.previewHeight = 2.6f;
    constexpr int N = kCowBones;
    const std::vector<JointKey> standing = {{kTail, 0.1f, 0.2f, 0}};
    // Caught by the beam, the cow rears: its front goes up.
    const std::vector<JointKey> rearing = {{kBody, 0.5f, 0, 0},      {kNeck, -0.4f, 0, 0},
                                           {kHead, -0.3f, 0, 0},     {kLShoulder, 0.9f, 0, 0},
                                           {kRShoulder, 0.7f, 0, 0}, {kLKnee, -1.2f, 0, 0},
                                           {kRKnee, -1.0f, 0, 0},    {kLHip, 0.5f, 0, 0},
                                           {kRHip, 0.5f, 0, 0},      {kTail, -0.9f, 0, 0}};
    m.clips = {
        rig::keyedCycle(
            "idle", 3.0f,
            {{0.0f, standing, {0, 0, 0}},
             {0.3f, with(standing, {{kTail, 0.1f, -0.5f, 0}, {kHead, 0.1f, 0, 0.3f}}), {0, 0, 0}},
             {0.6f,
              with(standing, {{kTail, 0.1f, 0.5f, 0}, {kHead, 0.0f, 0, -0.2f}}),
              {0, -0.01f, 0}},
             {1.0f, standing, {0, 0, 0}}},
            N),
        rig::cycle("walk", 1.6f, cowWalk),
        rig::keyedCycle("pastar", 1.0f, loop2(grazing(0.0f), grazing(0.12f)), N),
        rig::keyedAction("atrapada", 0.6f,
                         {{0.0f, standing, {0, 0, 0}},
                          {0.4f, rearing, {0, 0.15f, 0}},
                          {1.0f, dangling(0.0f), {0, 0.1f, 0}}},
                         N, "abducida"),
        rig::keyedCycle("abducida", 0.8f,
                        {{0.0f, dangling(0.0f), {0, 0.1f, 0}},
                         {0.25f, dangling(0.5f), {0, 0.12f, 0}},
                         {0.75f, dangling(-0.5f), {0, 0.12f, 0}},
                         {1.0f, dangling(0.0f), {0, 0.1f, 0}}},
                        N),
        rig::keyedAction(
            "vuelta_menu", 0.7f,
            {{0.0f, dangling(0.0f), {0, 0.1f, 0}},
             {0.5f, with(standing, {{kHead, 0, 0, 0.5f}, {kNeck, -0.2f, 0, 0}}), {0, -0.04f, 0}},
             {0.75f, with(standing, {{kHead, 0, 0, -0.5f}}), {0, 0, 0}},
             {1.0f, standing, {0, 0, 0}}},
            N, "idle"),
    };
    m.shots = {{"", 0.0f, true, "bind side"},
               {"walk", 0.4f, true, "walk"},
               {"pastar", 0.0f, false, "pastar"},
               {"abducida", 0.2f, true, "abducida"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

// The herd the stampede calls: the cow at a fifth of its size (effects
// draw their skeleton particles five times over) in a gallop, the diagonal
// legs of the walk swung wider and faster with the body bounding.
rig::Pose cowGallop(float phase) {
    rig::Pose p = cowWalk(phase);
    const float a = rig::kTau * phase;
    auto leg = [&](int hip, float offset) {
        p.rotation[static_cast<size_t>(hip)] = rig::forward(0.7f * std::sin(a + offset));
        p.rotation[static_cast<size_t>(hip + 1)] =
            rig::forward(0.8f * std::max(0.0f, std::cos(a + offset)));
    };
    leg(kLHip, 0.0f);
    leg(kRShoulder, 0.3f);
    leg(kRHip, kPi);
    leg(kLShoulder, kPi + 0.3f);
    p.rotation[kNeck] = rig::forward(0.15f * std::sin(2 * a) - 0.2f);
    p.rotation[kTail] = rig::joint(-0.9f, 0.2f * std::sin(a), 0);
    p.rootOffset = glm::vec3(0, 0.08f * std::abs(std::sin(a)), 0);
    return p;
}

bool writeStampedeCow(COutput& out, std::vector<MeshSummary>& models) {
    constexpr float kFifth = 0.2f;
    rig::Model m;
    m.name = "vaca_estampida";
    m.comment = "The stampede's cow: the herd's cow at a fifth of its size, galloping.";
    const rig::Skeleton full = cowSkeleton();
    m.mesh = cowMesh(full);
    m.skeleton = full;
    for (rig::BoneDef& bone : m.skeleton.bones) {
        bone.offset *= kFifth;
    }
    for (rig::Vertex& v : m.mesh.vertices) {
        v.position *= kFifth;
    }
    m.skin = cowSkin();
    m.writeSkin = false;  // the herd's own hide, personajes/vaca.dds
    m.previewHeight = 2.6f * kFifth;
    const auto gallop = [&](float p) {
        rig::Pose pose = cowGallop(p);
        pose.rootOffset *= kFifth;
        return pose;
    };
    // A particle starts in "idle" and blends into its animation: the idle
    // is the gallop too, so the cow is running from its first frame.
    m.clips = {rig::cycle("idle", 0.45f, gallop), rig::cycle("galope", 0.45f, gallop)};
    m.shots = {{"galope", 0.25f, true, "galope"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

// ---- The flying saucer ---------------------------------------------------------

enum SaucerBone { kSaucer, kHull, kDome, kLights, kLeg1, kLeg2, kLeg3, kSaucerBones };

rig::Skeleton saucerSkeleton() {
    rig::Skeleton s;
    // The beam and the carried cow hang below the origin's 3.5 units: the
    // hull floats above them.
    s.bones = {{"Ovni", -1, {0.0f, 0.0f, 0.0f}},
               {"Ovni Casco", kSaucer, {0.0f, 4.0f, 0.0f}},
               {"Ovni Cupula", kHull, {0.0f, 0.35f, 0.0f}},
               {"Ovni Luces", kHull, {0.0f, -0.05f, 0.0f}}};
    for (int i = 0; i < 3; ++i) {
        const float a = rig::kTau * i / 3.0f;
        s.bones.push_back({"Ovni Pata" + std::to_string(i + 1),
                           kHull,
                           {1.2f * std::sin(a), -0.3f, 1.2f * std::cos(a)}});
    }
    return s;
}

rig::MeshBuild saucerMesh(const rig::Skeleton& s) {
    using rig::lathe;
    rig::MeshBuild m;
    auto at = [&](int bone) { return s.bindPosition(bone); };
    const glm::vec3 hull = at(kHull);
    // Cells: 0 hull metal, 1 glass, 5 lights, 6 underside. The hull's top
    // rises round the dome's joint, so the dome sits in it.
    const float hullHeight = 0.87f;
    auto heightAt = [&](float y) { return (y + 0.45f) / hullHeight; };
    lathe(m, hull + glm::vec3(0, -0.45f, 0), hull + glm::vec3(0, 0.42f, 0),
          {{0.0f, 0.0f, 0.0f},
           {heightAt(-0.41f), 1.0f, 0.0f},
           {heightAt(-0.09f), 2.6f, 0.0f},
           {heightAt(0.03f), 2.5f, 0.0f},
           {heightAt(0.23f), 1.6f, 0.0f},
           {heightAt(0.35f), 0.9f, 0.0f},
           {1.0f, 0.0f, 0.0f}},
          kHull, -1, 0, {1.0f, 24});
    lathe(m, at(kDome) - glm::vec3(0, 0.1f, 0), at(kDome) + glm::vec3(0, 1.1f, 0),
          rig::sphereRings(0.55f), kDome, -1, 1, {1.0f, 16});
    for (int i = 0; i < 8; ++i) {
        const float a = rig::kTau * i / 8.0f;
        const glm::vec3 c = at(kLights) + glm::vec3(2.3f * std::sin(a), 0.0f, 2.3f * std::cos(a));
        lathe(m, c - glm::vec3(0, 0.16f, 0), c + glm::vec3(0, 0.16f, 0), rig::sphereRings(0.16f),
              kLights, -1, 5, {1.0f, 6});
    }
    for (int leg = kLeg1; leg <= kLeg3; ++leg) {
        lathe(m, at(leg) + glm::vec3(0, 0.2f, 0), at(leg) + glm::vec3(0, -0.8f, 0),
              rig::capsuleRings(0.07f, 0.06f), leg, -1, 6, {1.0f, 6});
    }
    return m;
}

rig::Pose saucerPose(float phase, float tilt, float spin, float bob, float legs) {
    rig::Pose p(kSaucerBones);
    p.rotation[kHull] = rig::forward(-tilt) * rig::aroundZ(0.04f * std::sin(rig::kTau * phase));
    p.rotation[kLights] = rig::aroundY(spin * rig::kTau * phase);
    for (int leg = kLeg1; leg <= kLeg3; ++leg) {
        p.rotation[static_cast<size_t>(leg)] = rig::aroundX(legs);
    }
    p.rootOffset = glm::vec3(0, bob * std::sin(rig::kTau * phase), 0);
    return p;
}

bool writeSaucer(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "ovni";
    m.comment = "The flying saucer: the states of parametrosOvni.xml.";
    m.skeleton = saucerSkeleton();
    m.mesh = saucerMesh(m.skeleton);
    const Color c[16] = {{0.57f, 0.59f, 0.64f, 1}, {0.28f, 0.57f, 0.64f, 1},
                         {0.57f, 0.59f, 0.64f, 1}, {0.2f, 0.2f, 0.2f, 1},
                         {0.57f, 0.59f, 0.64f, 1}, {0.64f, 0.58f, 0.19f, 1},
                         {0.3f, 0.3f, 0.35f, 1},   {0.64f, 0.64f, 0.64f, 1},
                         {0.57f, 0.59f, 0.64f, 1}, {0.28f, 0.57f, 0.64f, 1},
                         {0.57f, 0.59f, 0.64f, 1}, {0.2f, 0.2f, 0.2f, 1},
                         {0.57f, 0.59f, 0.64f, 1}, {0.64f, 0.58f, 0.19f, 1},
                         {0.3f, 0.3f, 0.35f, 1},   {0.64f, 0.64f, 0.64f, 1}};
    m.skin = rig::cellSkin(c, 251);
    m.previewHeight = 6.0f;
    m.clips = {
        rig::cycle("idle", 2.0f, [](float p) { return saucerPose(p, 0.0f, 1.0f, 0.12f, 0.0f); }),
        rig::cycle("volar", 1.0f, [](float p) { return saucerPose(p, 0.18f, 2.0f, 0.05f, -1.2f); }),
        rig::cycle("abduciendo", 0.5f,
                   [](float p) { return saucerPose(p, 0.0f, 3.0f, 0.03f, -1.2f); }),
        rig::action("despegue", 35 / 30.0f,
                    [](float p) {
                        const float nose =
                            p < 0.3f ? -0.25f * p / 0.3f : -0.25f + 0.6f * (p - 0.3f) / 0.7f;
                        return saucerPose(p, nose, 4.0f, 0.0f, -1.2f * std::min(1.0f, p * 3.0f));
                    }),
    };
    m.shots = {{"", 0.0f, false, "bind front"}, {"volar", 0.0f, true, "volar"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

// ---- The menu barrel ------------------------------------------------------------

enum BarrelBone { kBarrel, kStave, kLid, kBarrelBones };

bool writeMenuBarrel(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "barril_menu";
    m.comment = "The menu barrel: the states of parametrosBarrilMenu.xml.";
    // The lid hinges on its back edge.
    m.skeleton.bones = {{"Barril", -1, {0.0f, 0.0f, 0.0f}},
                        {"Barril Cuerpo", kBarrel, {0.0f, 0.0f, 0.0f}},
                        {"Barril Tapa", kStave, {0.0f, 1.0f, -0.36f}}};
    using rig::lathe;
    // Cells: 0 red staves, 1 hazard band, 3 rims, 5 lid.
    lathe(m.mesh, {0, 0.0f, 0}, {0, 1.0f, 0},
          {{0.0f, 0.0f, 0.0f},
           {0.0f, 0.33f, 0.0f},
           {0.5f, 0.39f, 0.0f},
           {1.0f, 0.33f, 0.0f},
           {1.0f, 0.3f, 0.0f},
           {0.98f, 0.0f, 0.0f}},
          kStave, -1, 0, {1.0f, 16});
    for (float y : {0.2f, 0.8f}) {
        lathe(m.mesh, {0, y - 0.04f, 0}, {0, y + 0.04f, 0}, rig::slabRings(0.385f, 0.385f), kStave,
              -1, 3, {1.0f, 16});
    }
    lathe(m.mesh, {0, 0.45f, 0}, {0, 0.55f, 0}, rig::slabRings(0.395f, 0.395f), kStave, -1, 1,
          {1.0f, 16});
    lathe(m.mesh, {0, 1.0f, 0}, {0, 1.06f, 0}, rig::slabRings(0.35f, 0.34f), kLid, -1, 5,
          {1.0f, 16});
    const Color c[16] = {{0.64f, 0.13f, 0.09f, 1}, {0.64f, 0.54f, 0.07f, 1},
                         {0.64f, 0.13f, 0.09f, 1}, {0.2f, 0.2f, 0.22f, 1},
                         {0.64f, 0.13f, 0.09f, 1}, {0.55f, 0.55f, 0.58f, 1},
                         {0.2f, 0.2f, 0.22f, 1},   {0.64f, 0.64f, 0.64f, 1},
                         {0.64f, 0.13f, 0.09f, 1}, {0.64f, 0.54f, 0.07f, 1},
                         {0.64f, 0.13f, 0.09f, 1}, {0.2f, 0.2f, 0.22f, 1},
                         {0.64f, 0.13f, 0.09f, 1}, {0.55f, 0.55f, 0.58f, 1},
                         {0.2f, 0.2f, 0.22f, 1},   {0.64f, 0.64f, 0.64f, 1}};
    m.skin = rig::cellSkin(c, 261);
    m.previewHeight = 1.8f;
    constexpr int N = kBarrelBones;
    const std::vector<JointKey> shut = {};
    const std::vector<JointKey> open = {{kLid, -1.3f, 0, 0}, {kStave, 0.0f, 0, 0.3f}};
    m.clips = {
        rig::keyedCycle("idle", 2.0f, loop2(shut, {{kStave, 0, 0.02f, 0}}), N),
        rig::keyedAction(
            "seleccion", 8 / 30.0f,
            {{0.0f, shut, {0, 0, 0}}, {0.6f, open, {0, 0.35f, 0}}, {1.0f, open, {0, 0.2f, 0}}}, N,
            "seleccionado"),
        rig::keyedCycle(
            "seleccionado", 0.6f,
            {{0.0f, open, {0, 0.2f, 0}},
             {0.5f, with(open, {{kLid, -1.0f, 0, 0}, {kStave, 0, 0.08f, 0.3f}}), {0, 0.3f, 0}},
             {1.0f, open, {0, 0.2f, 0}}},
            N),
        rig::keyedAction("deseleccion", 8 / 30.0f,
                         {{0.0f, open, {0, 0.2f, 0}}, {1.0f, shut, {0, 0, 0}}}, N, "idle"),
    };
    m.shots = {{"", 0.0f, false, "bind front"}, {"seleccionado", 0.0f, true, "seleccionado"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

// ---- Scrap ----------------------------------------------------------------------

// A scrap of the boss's armour that its death flings about: a small plate
// with a bolt through it, spinning on its one moving bone. Skeleton debris
// is drawn at five times its size, so the model is a fifth of the scrap.
enum ScrapBone { kScrapRoot, kScrapPlate, kScrapBones };

bool writeScrap(COutput& out, std::vector<MeshSummary>& models) {
    rig::Model m;
    m.name = "chatarra";
    m.comment = "A scrap of armour thrown by the boss's death.";
    m.skeleton.bones = {{"Chatarra", -1, {0.0f, 0.0f, 0.0f}},
                        {"Chatarra Placa", kScrapRoot, {0.0f, 0.0f, 0.0f}}};
    // Cells: 0 the plate, 3 the bolt.
    rig::lathe(m.mesh, {0, -0.02f, 0}, {0, 0.02f, 0}, rig::slabRings(0.12f, 0.1f), kScrapPlate, -1,
               0, {0.6f, 6});
    rig::lathe(m.mesh, {-0.15f, 0, 0}, {0.15f, 0, 0}, rig::capsuleRings(0.025f, 0.025f),
               kScrapPlate, -1, 3, {1.0f, 6});
    const Color c[16] = {{0.45f, 0.47f, 0.5f, 1}, {0.45f, 0.47f, 0.5f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.25f, 0.22f, 0.2f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.45f, 0.47f, 0.5f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.25f, 0.22f, 0.2f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.45f, 0.47f, 0.5f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.25f, 0.22f, 0.2f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.45f, 0.47f, 0.5f, 1},
                         {0.45f, 0.47f, 0.5f, 1}, {0.25f, 0.22f, 0.2f, 1}};
    m.skin = rig::cellSkin(c, 271);
    m.previewHeight = 0.4f;
    m.clips = {
        rig::cycle("idle", 1.0f, [](float) { return rig::Pose(kScrapBones); }),
        rig::cycle("girar", 0.6f,
                   [](float p) {
                       rig::Pose pose(kScrapBones);
                       pose.rotation[kScrapPlate] =
                           rig::aroundX(rig::kTau * p) * rig::aroundY(rig::kTau * p);
                       return pose;
                   }),
    };
    m.shots = {{"", 0.0f, false, "bind front"}, {"girar", 0.25f, true, "girar"}};
    models.push_back({m.name + ".cmf", rig::boundingRadius(m.mesh)});
    return rig::writeModel(out, m);
}

}  // namespace

bool generateProps(COutput& out, std::vector<MeshSummary>& models) {
    bool ok = writeCow(out, models);
    ok = writeSaucer(out, models) && ok;
    ok = writeMenuBarrel(out, models) && ok;
    ok = writeScrap(out, models) && ok;
    ok = writeStampedeCow(out, models) && ok;
    return ok;
}

}  // namespace datagen

// The first humanoid test character, "maniqui", in Cal3D's binary files: a
// 17-bone biped skeleton, a skinned mesh of lathed body parts, the in-place
// cycles "idle", "walk" and "run", and the action "attack" whose root moves
// forward along +Z. Y is up, +Z forward, bone 0 the only root; every vertex
// has at most two influences.
//
// After saving, the files are loaded back through Cal3D and posed, which both
// proves they load and gives the contact sheet its pictures of the character.

#include "tools/datagen/Generators.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Raster.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kSides = 10;
constexpr float kKeysPerSecond = 15.0f;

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

struct BoneDef {
    const char* name;
    int parent;
    glm::vec3 offset;  // from the parent, in the bind pose (no bind rotations)
};

// The character's left is +X (it faces +Z with +Y up).
const BoneDef kBones[kBoneCount] = {
    {"Bip01", -1, {0.0f, 0.95f, 0.0f}},
    {"Bip01 Spine", kPelvis, {0.0f, 0.12f, 0.0f}},
    {"Bip01 Spine1", kSpine, {0.0f, 0.22f, 0.0f}},
    {"Bip01 Neck", kChest, {0.0f, 0.2f, 0.0f}},
    {"Bip01 Head", kNeck, {0.0f, 0.08f, 0.0f}},
    {"Bip01 L UpperArm", kChest, {0.21f, 0.16f, 0.0f}},
    {"Bip01 L Forearm", kLUpperArm, {0.04f, -0.28f, 0.0f}},
    {"Bip01 L Hand", kLForearm, {0.01f, -0.25f, 0.02f}},
    {"Bip01 R UpperArm", kChest, {-0.21f, 0.16f, 0.0f}},
    {"Bip01 R Forearm", kRUpperArm, {-0.04f, -0.28f, 0.0f}},
    {"Bip01 R Hand", kRForearm, {-0.01f, -0.25f, 0.02f}},
    {"Bip01 L Thigh", kPelvis, {0.1f, -0.05f, 0.0f}},
    {"Bip01 L Calf", kLThigh, {0.0f, -0.42f, 0.0f}},
    {"Bip01 L Foot", kLCalf, {0.0f, -0.4f, 0.0f}},
    {"Bip01 R Thigh", kPelvis, {-0.1f, -0.05f, 0.0f}},
    {"Bip01 R Calf", kRThigh, {0.0f, -0.42f, 0.0f}},
    {"Bip01 R Foot", kRCalf, {0.0f, -0.4f, 0.0f}},
};

glm::vec3 bindPosition(int bone) {
    glm::vec3 p(0.0f);
    for (int b = bone; b >= 0; b = kBones[b].parent) {
        p += kBones[b].offset;
    }
    return p;
}

// Cal3D turns vectors by q^-1 v q, the opposite of glm: hand it the conjugate.
CalQuaternion toCal(const glm::quat& q) {
    return CalQuaternion(-q.x, -q.y, -q.z, q.w);
}

// ---- Mesh -----------------------------------------------------------------

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    std::vector<std::pair<int, float>> influences;
};

struct MeshBuild {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// One ring of a lathed part: where along the axis (0..1), its radius, and
// how much of the ring follows the part's parent bone.
struct Ring {
    float t;
    float radius;
    float parentWeight;
};

// A surface of revolution around the segment from `from` to `to`, skinned to
// `bone` (and partly to `parent`), mapped into skin cell `cell` (4 x 4 grid).
// `flatten` squashes the cross-section along the local Z axis.
void lathe(MeshBuild& mesh, glm::vec3 from, glm::vec3 to, const std::vector<Ring>& rings, int bone,
           int parent, int cell, float flatten = 1.0f) {
    const glm::vec3 axis = glm::normalize(to - from);
    const glm::vec3 helper = std::abs(axis.z) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    glm::vec3 b1 = glm::normalize(glm::cross(helper, axis));
    glm::vec3 b2 = glm::cross(axis, b1);  // b1 x b2 = axis
    const glm::vec2 cellOrigin((cell % 4) * 0.25f, (cell / 4) * 0.25f);
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Ring& r : rings) {
        const glm::vec3 centre = from + (to - from) * r.t;
        for (int s = 0; s <= kSides; ++s) {
            const float a = kTau * s / kSides;
            glm::vec3 radial = b1 * std::cos(a) + b2 * std::sin(a);
            const glm::vec3 squash = radial - (1.0f - flatten) *
                                                  glm::dot(radial, glm::vec3(0, 0, 1)) *
                                                  glm::vec3(0, 0, 1);
            Vertex v;
            v.position = centre + squash * r.radius;
            v.normal = glm::vec3(0.0f);
            v.uv = cellOrigin + glm::vec2(0.02f + 0.21f * s / kSides, 0.02f + 0.21f * r.t);
            if (r.parentWeight > 0.0f && parent >= 0) {
                v.influences = {{bone, 1.0f - r.parentWeight}, {parent, r.parentWeight}};
            } else {
                v.influences = {{bone, 1.0f}};
            }
            mesh.vertices.push_back(v);
        }
    }
    const std::uint32_t stride = kSides + 1;
    const size_t firstIndex = mesh.indices.size();
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (std::uint32_t s = 0; s < kSides; ++s) {
            const std::uint32_t a = base + i * stride + s, b = a + 1;
            const std::uint32_t d = a + stride, c = d + 1;
            // Counter-clockwise seen from outside; at a pole one of the two
            // triangles has no area and is left out.
            if (rings[i].radius > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            }
            if (rings[i + 1].radius > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, c, d});
            }
        }
    }
    // Smooth normals within the part; the seam's twin columns share theirs.
    std::vector<glm::vec3> acc(rings.size() * stride, glm::vec3(0.0f));
    auto slot = [&](std::uint32_t v) {
        const std::uint32_t local = v - base;
        const std::uint32_t ring = local / stride, side = (local % stride) % kSides;
        return ring * stride + side;
    };
    for (size_t t = firstIndex; t < mesh.indices.size(); t += 3) {
        const glm::vec3& p0 = mesh.vertices[mesh.indices[t]].position;
        const glm::vec3& p1 = mesh.vertices[mesh.indices[t + 1]].position;
        const glm::vec3& p2 = mesh.vertices[mesh.indices[t + 2]].position;
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        for (int k = 0; k < 3; ++k) {
            acc[slot(mesh.indices[t + k])] += n;
        }
    }
    for (std::uint32_t v = base; v < mesh.vertices.size(); ++v) {
        const glm::vec3 n = acc[slot(v)];
        const float len = glm::length(n);
        // Pole vertices have no faces of their own area: point along the axis.
        const std::uint32_t ring = (v - base) / stride;
        mesh.vertices[v].normal = len > 1e-8f ? n / len : (ring == 0 ? -axis : axis);
    }
}

std::vector<Ring> capsuleRings(float r0, float r1, float cap = 0.12f) {
    return {{0.0f, 0.0f, 0.5f},     {cap * 0.3f, r0 * 0.7f, 0.5f},
            {cap, r0, 0.5f},        {0.5f, (r0 + r1) * 0.5f, 0.0f},
            {1.0f - cap, r1, 0.0f}, {1.0f - cap * 0.3f, r1 * 0.7f, 0.0f},
            {1.0f, 0.0f, 0.0f}};
}

std::vector<Ring> sphereRings(float r) {
    std::vector<Ring> rings;
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        rings.push_back({t, r * std::sin(t * kTau * 0.5f), 0.0f});
    }
    return rings;
}

MeshBuild buildMesh() {
    MeshBuild m;
    auto at = [](int bone) { return bindPosition(bone); };
    // Cells of the skin: 0 trousers, 1 shirt, 2 skin, 3 hair/boots, 6 belt.
    lathe(m, at(kPelvis) + glm::vec3(0, -0.1f, 0), at(kSpine), capsuleRings(0.15f, 0.15f, 0.3f),
          kPelvis, -1, 6, 0.7f);
    lathe(m, at(kSpine), at(kNeck), capsuleRings(0.15f, 0.19f, 0.15f), kChest, kSpine, 1, 0.65f);
    lathe(m, at(kNeck) - glm::vec3(0, 0.03f, 0), at(kHead), capsuleRings(0.05f, 0.05f), kNeck,
          kChest, 2);
    lathe(m, at(kHead), at(kHead) + glm::vec3(0, 0.24f, 0), sphereRings(0.12f), kHead, -1, 2);
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? kLUpperArm : kRUpperArm;
        const int thigh = side == 0 ? kLThigh : kRThigh;
        lathe(m, at(upper), at(upper + 1), capsuleRings(0.06f, 0.05f), upper, kChest, 1);
        lathe(m, at(upper + 1), at(upper + 2), capsuleRings(0.05f, 0.04f), upper + 1, upper, 2);
        lathe(m, at(upper + 2) - glm::vec3(0, 0.02f, 0), at(upper + 2) + glm::vec3(0, -0.1f, 0.01f),
              capsuleRings(0.045f, 0.035f, 0.3f), upper + 2, upper + 1, 2);
        lathe(m, at(thigh), at(thigh + 1), capsuleRings(0.09f, 0.07f), thigh, kPelvis, 0);
        lathe(m, at(thigh + 1), at(thigh + 2), capsuleRings(0.07f, 0.055f), thigh + 1, thigh, 0);
        // The foot points forward from the ankle.
        const glm::vec3 ankle = at(thigh + 2);
        lathe(m, ankle + glm::vec3(0, -0.03f, -0.06f), ankle + glm::vec3(0, -0.03f, 0.17f),
              capsuleRings(0.05f, 0.045f, 0.3f), thigh + 2, thigh + 1, 3, 1.0f);
    }
    return m;
}

// ---- Animations -------------------------------------------------------------

struct Pose {
    glm::quat rotation[kBoneCount];
    glm::vec3 rootOffset{0.0f};  // added to the root's bind offset
};

glm::quat aroundX(float a) {
    return glm::angleAxis(a, glm::vec3(1, 0, 0));
}
glm::quat aroundY(float a) {
    return glm::angleAxis(a, glm::vec3(0, 1, 0));
}
glm::quat aroundZ(float a) {
    return glm::angleAxis(a, glm::vec3(0, 0, 1));
}
// Swinging a limb that hangs down by `a` moves its end towards +Z.
glm::quat forward(float a) {
    return aroundX(-a);
}

// A gait: phase 0..1 over one stride; `amount` scales the swing.
Pose gait(float phase, float swing, float knee, float lean, float bob) {
    Pose p;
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

Pose idlePose(float phase) {
    Pose p;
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

// A lunge with a right-hand swing; the root travels 1.2 along +Z.
Pose attackPose(float phase) {
    const float e = phase * phase * (3.0f - 2.0f * phase);
    const float strike = std::sin(std::min(1.0f, phase * 1.5f) * kTau * 0.5f);
    Pose p = gait(0.25f * strike, 0.6f, 0.5f, 0.15f * strike, 0.0f);
    p.rotation[kRUpperArm] = forward(1.8f * strike) * aroundZ(-0.3f);
    p.rotation[kRForearm] = forward(0.4f * (1.0f - strike));
    p.rotation[kChest] = aroundY(-0.5f * strike);
    p.rootOffset = glm::vec3(0.0f, -0.08f * strike, 1.2f * e);
    return p;
}

CalCoreAnimationPtr buildAnimation(float duration, const std::function<Pose(float phase)>& pose) {
    CalCoreAnimationPtr anim = new CalCoreAnimation();
    anim->setDuration(duration);
    const int keys = std::max(2, static_cast<int>(std::lround(duration * kKeysPerSecond))) + 1;
    std::vector<CalCoreTrack*> tracks(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b) {
        tracks[b] = new CalCoreTrack();
        tracks[b]->create();
        tracks[b]->setCoreBoneId(b);
    }
    for (int k = 0; k < keys; ++k) {
        const float phase = static_cast<float>(k) / (keys - 1);
        const Pose p = pose(phase);
        for (int b = 0; b < kBoneCount; ++b) {
            auto* key = new CalCoreKeyframe();
            key->create();
            key->setTime(duration * phase);
            glm::vec3 offset = kBones[b].offset;
            if (b == kPelvis) {
                offset += p.rootOffset;
            }
            key->setTranslation(CalVector(offset.x, offset.y, offset.z));
            key->setRotation(toCal(p.rotation[b]));
            tracks[b]->addCoreKeyframe(key);
        }
    }
    for (CalCoreTrack* t : tracks) {
        anim->addCoreTrack(t);
    }
    return anim;
}

// Cal3D's core animations do not delete their tracks.
void releaseTracks(CalCoreAnimation* anim) {
    if (anim == nullptr) {
        return;
    }
    for (CalCoreTrack* t : anim->getListCoreTrack()) {
        t->destroy();
        delete t;
    }
    anim->getListCoreTrack().clear();
}

CalCoreSkeletonPtr buildSkeleton() {
    CalCoreSkeletonPtr skeleton = new CalCoreSkeleton();
    for (int b = 0; b < kBoneCount; ++b) {
        auto* bone = new CalCoreBone(kBones[b].name);
        bone->setParentId(kBones[b].parent);
        bone->setTranslation(CalVector(kBones[b].offset.x, kBones[b].offset.y, kBones[b].offset.z));
        bone->setRotation(CalQuaternion(0, 0, 0, 1));
        const glm::vec3 abs = bindPosition(b);
        bone->setTranslationBoneSpace(CalVector(-abs.x, -abs.y, -abs.z));
        bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
        bone->setCoreSkeleton(skeleton.get());
        skeleton->addCoreBone(bone);
        if (kBones[b].parent >= 0) {
            skeleton->getCoreBone(kBones[b].parent)->addChildId(b);
        }
    }
    skeleton->calculateState();
    return skeleton;
}

CalCoreMeshPtr toCoreMesh(const MeshBuild& build) {
    CalCoreMeshPtr mesh = new CalCoreMesh();
    auto* sub = new CalCoreSubmesh();
    const int faces = static_cast<int>(build.indices.size() / 3);
    sub->reserve(static_cast<int>(build.vertices.size()), 1, faces, 0);
    sub->setCoreMaterialThreadId(0);
    sub->setLodCount(0);
    for (size_t i = 0; i < build.vertices.size(); ++i) {
        const Vertex& src = build.vertices[i];
        CalCoreSubmesh::Vertex v;
        v.position = CalVector(src.position.x, src.position.y, src.position.z);
        v.normal = CalVector(src.normal.x, src.normal.y, src.normal.z);
        v.collapseId = -1;
        v.faceCollapseCount = 0;
        for (const auto& [bone, weight] : src.influences) {
            CalCoreSubmesh::Influence inf;
            inf.boneId = bone;
            inf.weight = weight;
            v.vectorInfluence.push_back(inf);
        }
        sub->setVertex(static_cast<int>(i), v);
        CalCoreSubmesh::TextureCoordinate tc;
        tc.u = src.uv.x;
        tc.v = src.uv.y;
        sub->setTextureCoordinate(static_cast<int>(i), 0, tc);
    }
    for (int f = 0; f < faces; ++f) {
        CalCoreSubmesh::Face face;
        for (int k = 0; k < 3; ++k) {
            face.vertexId[k] = static_cast<CalIndex>(build.indices[f * 3 + k]);
        }
        sub->setFace(f, face);
    }
    mesh->addCoreSubmesh(sub);
    return mesh;
}

// ---- Load back, pose and preview ----------------------------------------------

struct Clip {
    const char* name;
    float duration;
    bool action;
    std::function<Pose(float)> pose;
};

const std::string kPath = "skeletors/maniqui";

// Skins the loaded mesh with the model's current pose, the way the game's
// palette does: bone transform matrix, then bone-space translation.
RasterMesh skin(CalModel& model, CalCoreSubmesh& sub, const CImage& skinImage) {
    RasterMesh out;
    std::vector<CalBone*>& bones = model.getSkeleton()->getVectorBone();
    for (CalCoreSubmesh::Vertex& v : sub.getVectorVertex()) {
        CalVector p(0, 0, 0), n(0, 0, 0);
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence) {
            CalBone* bone = bones[inf.boneId];
            CalVector vp = v.position;
            vp *= bone->getTransformMatrix();
            vp += bone->getTranslationBoneSpace();
            CalVector vn = v.normal;
            vn *= bone->getTransformMatrix();
            p += vp * inf.weight;
            n += vn * inf.weight;
        }
        out.positions.emplace_back(p.x, p.y, p.z);
        out.normals.emplace_back(glm::normalize(glm::vec3(n.x, n.y, n.z)));
    }
    for (const auto& tc : sub.getVectorVectorTextureCoordinate()[0]) {
        const int x =
            std::clamp(static_cast<int>(tc.u * skinImage.width()), 0, skinImage.width() - 1);
        const int y =
            std::clamp(static_cast<int>(tc.v * skinImage.height()), 0, skinImage.height() - 1);
        out.colors.push_back(skinImage.at(x, y));
    }
    for (const CalCoreSubmesh::Face& f : sub.getVectorFace()) {
        for (int k = 0; k < 3; ++k) {
            out.indices.push_back(static_cast<std::uint32_t>(f.vertexId[k]));
        }
    }
    return out;
}

CImage previewPanel(const RasterMesh& mesh, bool side, float centreZ) {
    CImage panel(176, 232, Color(0.22f, 0.24f, 0.28f, 1.0f));
    // Ground line and origin mark.
    const glm::vec3 target(0.0f, 0.9f, side ? centreZ : 0.0f);
    const glm::vec3 eye = target + (side ? glm::vec3(-10, 0, 0) : glm::vec3(0, 0, 10));
    panel.box(glm::vec2(0, 216), glm::vec2(176, 218), 0.0f, Color(0.5f, 0.5f, 0.5f, 1.0f));
    rasterise(panel, mesh, eye, target, 115.0f);
    return panel;
}

bool verifyAndPreview(COutput& out, const std::vector<Clip>& clips) {
    CalCoreModel core("maniqui");
    const std::string root = out.root() + "/";
    bool ok = core.loadCoreSkeleton(root + kPath + ".csf");
    std::vector<int> ids;
    for (const Clip& c : clips) {
        ids.push_back(core.loadCoreAnimation(root + kPath + "_" + c.name + ".caf"));
        ok = ok && ids.back() >= 0;
    }
    const int meshId = core.loadCoreMesh(root + "meshes/maniqui.cmf");
    ok = ok && meshId >= 0;
    if (ok) {
        ok = core.getCoreSkeleton()->getVectorRootCoreBoneId().size() == 1 &&
             core.getCoreSkeleton()->getVectorRootCoreBoneId()[0] == 0;
    }
    if (ok) {
        CalCoreSubmesh& sub = *core.getCoreMesh(meshId)->getCoreSubmesh(0);
        const CImage skinImage = characterSkinImage();
        auto shot = [&](int clip, float time, bool side, const std::string& label) {
            CalModel model(&core);
            model.attachMesh(meshId);
            if (clip >= 0) {
                if (clips[clip].action) {
                    model.getMixer()->executeAction(ids[clip], 0.0f, 0.0f, 1.0f, true);
                } else {
                    model.getMixer()->blendCycle(ids[clip], 1.0f, 0.0f);
                }
                // The first update only starts the blend; the second moves time.
                model.update(0.0f);
                model.update(time);
            } else {
                model.getSkeleton()->calculateState();
            }
            const RasterMesh mesh = skin(model, sub, skinImage);
            float centreZ = 0.0f;
            if (clip >= 0 && clips[clip].action) {
                centreZ = model.getSkeleton()->getBone(0)->getTranslationAbsolute().z;
            }
            out.addPreview("maniqui " + label, previewPanel(mesh, side, centreZ));
        };
        shot(-1, 0.0f, false, "bind front");
        shot(-1, 0.0f, true, "bind side");
        shot(1, 0.25f, true, "walk 0.25s");
        shot(2, 0.15f, true, "run 0.15s");
        shot(3, 0.45f, true, "attack 0.45s");
    }
    for (int id : ids) {
        releaseTracks(id >= 0 ? core.getCoreAnimation(id) : nullptr);
    }
    return ok;
}

}  // namespace

bool generateCharacter(COutput& out) {
    const std::vector<Clip> clips = {
        {"idle", 2.0f, false, idlePose},
        {"walk", 1.0f, false, [](float p) { return gait(p, 0.45f, 0.7f, 0.05f, 0.03f); }},
        {"run", 0.6f, false, [](float p) { return gait(p, 0.85f, 1.4f, 0.25f, 0.06f); }},
        {"attack", 0.9f, true, attackPose},
    };
    CalCoreSkeletonPtr skeleton = buildSkeleton();
    bool ok = CalSaver::saveCoreSkeleton(out.scratchPath(kPath + ".csf"), skeleton.get()) &&
              out.adoptFile(kPath + ".csf");
    for (const Clip& c : clips) {
        CalCoreAnimationPtr anim = buildAnimation(c.duration, c.pose);
        const std::string name = kPath + "_" + c.name + ".caf";
        ok = ok && CalSaver::saveCoreAnimation(out.scratchPath(name), anim.get()) &&
             out.adoptFile(name);
        releaseTracks(anim.get());
    }
    CalCoreMeshPtr mesh = toCoreMesh(buildMesh());
    ok = ok && CalSaver::saveCoreMesh(out.scratchPath("meshes/maniqui.cmf"), mesh.get()) &&
         out.adoptFile("meshes/maniqui.cmf");
    // The player wears the same body under his own name: a skinned mesh is
    // bound to the model that loads it first, so two characters cannot
    // share one file.
    ok = ok && CalSaver::saveCoreMesh(out.scratchPath("meshes/feng_niu.cmf"), mesh.get()) &&
         out.adoptFile("meshes/feng_niu.cmf");
    if (!ok) {
        std::fprintf(stderr, "datagen: saving the test character failed: %s\n",
                     CalError::getLastErrorDescription().c_str());
        return false;
    }
    if (!verifyAndPreview(out, clips)) {
        std::fprintf(stderr, "datagen: the test character does not load back: %s\n",
                     CalError::getLastErrorDescription().c_str());
        return false;
    }
    return true;
}

}  // namespace datagen

// The data check's character half: the generated characters, loaded by the
// game's own loader and skinned as its shader skins them, stay whole in every
// pose they play, and the cow holds its head as a cow does.
//
// A character's mesh is a set of closed parts (one per connected piece of
// the skin), each carried by the bones that move a good share of one of its
// corners. Two things keep it whole:
// - parts on one bone, or on a bone and the nearest bone above it that
//   carries parts, that overlap at rest keep overlapping: nothing comes
//   loose;
// - where a bone's parts reach its joint, the joint lies well inside a part
//   on that bone and a part on the one above: the two overlap round the
//   joint however it turns, with no notch or pinch a player sees the
//   background through.

#include "render/DataProvider.h"
#include "render/MeshFile.h"
#include "render/MeshManager.h"
#include "render/SkinnedVertexBuffer.h"
#include "render/VertexLayouts.h"
#include "world/AnimationMixer.h"
#include "world/AnimationSet.h"
#include "world/XMLAnimation.h"

#include <cal3d/cal3d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kData = "./data/";
constexpr float kFourPi = 12.5663706f;
// Poses are sampled at the rate the generator keys its clips.
constexpr float kSampleStep = 1.0f / 15.0f;

// A bone carries a part when it moves this share of one of its corners:
// a part blended into the next one at its end is on both their bones.
constexpr float kCarriedShare = 0.4f;

struct Part {
    std::vector<std::uint16_t> vertices;  // those its faces use
    std::vector<std::array<std::uint16_t, 3>> faces;
    int bone = -1;           // the Cal3D bone that carries most of its weight
    std::vector<int> bones;  // every bone that carries it
};

// A character as the game loads it: its animation set, its skin as the
// skinned vertex buffer holds it, and that skin cut into parts.
struct Character {
    CMeshManager meshes;
    CAnimationSet set;
    TSkinMeshData skin;
    std::vector<Part> parts;
    std::vector<int> parentOf;  // by Cal3D bone id
    std::vector<std::string> boneNames;
    std::vector<std::vector<int>> partsOf;  // by bone id
};

bool loadCharacter(const std::string& animationFile, Character& c) {
    XMLAnimation loader;
    const bool loaded = loader.load(animationFile, c.set, &c.meshes);
    for (const LoadIssue& issue : loader.loadIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    CalCoreModel* core = c.set.getCoreModel();
    if (!loaded || core == nullptr || c.set.meshId < 0) {
        return false;
    }
    std::string error;
    CalCoreSubmesh* sub = core->getCoreMesh(c.set.meshId)->getCoreSubmesh(0);
    if (sub == nullptr || !buildSkinMeshData(*sub, c.skin, error)) {
        ADD_FAILURE() << animationFile << ": " << error;
        return false;
    }
    for (CalCoreBone* bone : core->getCoreSkeleton()->getVectorCoreBone()) {
        c.parentOf.push_back(bone->getParentId());
        c.boneNames.push_back(bone->getName());
    }
    // Parts are the connected pieces of the faces.
    const std::size_t count = c.skin.vertices.size();
    std::vector<std::size_t> root(count);
    for (std::size_t v = 0; v < count; ++v) {
        root[v] = v;
    }
    auto find = [&](std::size_t v) {
        while (root[v] != v) {
            v = root[v] = root[root[v]];
        }
        return v;
    };
    const std::vector<std::uint16_t>& idx = c.skin.indices;
    for (std::size_t f = 0; f + 2 < idx.size(); f += 3) {
        root[find(idx[f + 1])] = find(idx[f]);
        root[find(idx[f + 2])] = find(idx[f]);
    }
    std::map<std::size_t, std::size_t> partOfRoot;
    std::vector<int> partOfVertex(count, -1);
    for (std::size_t f = 0; f + 2 < idx.size(); f += 3) {
        const std::size_t r = find(idx[f]);
        auto [it, added] = partOfRoot.emplace(r, c.parts.size());
        if (added) {
            c.parts.emplace_back();
        }
        Part& part = c.parts[it->second];
        part.faces.push_back({idx[f], idx[f + 1], idx[f + 2]});
        for (int k = 0; k < 3; ++k) {
            if (partOfVertex[idx[f + k]] < 0) {
                partOfVertex[idx[f + k]] = static_cast<int>(it->second);
                part.vertices.push_back(idx[f + k]);
            }
        }
    }
    c.partsOf.resize(c.parentOf.size());
    for (std::size_t p = 0; p < c.parts.size(); ++p) {
        std::map<int, float> weightOf;
        std::map<int, float> largest;
        for (std::uint16_t v : c.parts[p].vertices) {
            const SKIN_VERTEX& sv = c.skin.vertices[v];
            for (int k = 0; k < 4; ++k) {
                const int bone = c.skin.bonePalette[colorByte(sv.indices, k)];
                const float w = colorByte(sv.weights, k) / 255.0f;
                weightOf[bone] += w;
                largest[bone] = std::max(largest[bone], w);
            }
        }
        float best = -1.0f;
        for (const auto& [bone, weight] : weightOf) {
            if (weight > best) {
                best = weight;
                c.parts[p].bone = bone;
            }
            if (largest[bone] >= kCarriedShare) {
                c.parts[p].bones.push_back(bone);
                c.partsOf[static_cast<std::size_t>(bone)].push_back(static_cast<int>(p));
            }
        }
    }
    return true;
}

// The nearest bone above `bone` that carries parts, or -1.
int carrierAbove(const Character& c, int bone) {
    for (int b = c.parentOf[static_cast<std::size_t>(bone)]; b >= 0;
         b = c.parentOf[static_cast<std::size_t>(b)]) {
        if (!c.partsOf[static_cast<std::size_t>(b)].empty()) {
            return b;
        }
    }
    return -1;
}

// Vertex positions and bone places of one pose, in the model's world.
struct Pose {
    std::vector<Vec3> positions;
    std::vector<Vec3> joints;  // by bone id
};

// The pose the model's skeleton holds, skinned as the shader does it: each
// vertex by the weighted palette matrices of its four influences.
Pose skinned(const Character& c, CalModel* model) {
    std::vector<float> palette(CAnimationSet::kMaxPaletteBones * CAnimationSet::kFloatsPerBone);
    TSkinnedMeshData meshData;
    meshData.bonePalette = c.skin.bonePalette;
    const int bones = CAnimationSet::buildBonePalette(meshData, model, palette.data());
    Pose pose;
    pose.positions.reserve(c.skin.vertices.size());
    for (const SKIN_VERTEX& v : c.skin.vertices) {
        Vec3 p(0.0f);
        for (int k = 0; k < 4; ++k) {
            const int slot = std::min<int>(colorByte(v.indices, k), bones - 1);
            const float w = colorByte(v.weights, k) / 255.0f;
            const float* m = palette.data() + slot * CAnimationSet::kFloatsPerBone;
            p += w * Vec3(m[0] * v.x + m[3] * v.y + m[6] * v.z + m[9],
                          m[1] * v.x + m[4] * v.y + m[7] * v.z + m[10],
                          m[2] * v.x + m[5] * v.y + m[8] * v.z + m[11]);
        }
        pose.positions.push_back(p);
    }
    for (CalBone* bone : model->getSkeleton()->getVectorBone()) {
        const CalVector& t = bone->getTranslationAbsolute();
        pose.joints.emplace_back(t.x, t.y, t.z);
    }
    return pose;
}

// The bind pose: the mesh as written, the bones where the skeleton puts them.
Pose bindPose(const Character& c) {
    Pose pose;
    for (const SKIN_VERTEX& v : c.skin.vertices) {
        pose.positions.emplace_back(v.x, v.y, v.z);
    }
    for (CalCoreBone* bone : c.set.getCoreModel()->getCoreSkeleton()->getVectorCoreBone()) {
        const CalVector& t = bone->getTranslationAbsolute();
        pose.joints.emplace_back(t.x, t.y, t.z);
    }
    return pose;
}

Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return a + ab * (d1 / (d1 - d3));
    }
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The part's winding number round p (its faces' solid angles over 4 pi):
// about one inside a closed part, about zero outside.
float winding(const Part& part, const Pose& pose, const Vec3& p) {
    float sum = 0.0f;
    for (const auto& f : part.faces) {
        const Vec3 a = pose.positions[f[0]] - p, b = pose.positions[f[1]] - p,
                   c = pose.positions[f[2]] - p;
        const float la = glm::length(a), lb = glm::length(b), lc = glm::length(c);
        const float det = glm::dot(a, glm::cross(b, c));
        const float div =
            la * lb * lc + glm::dot(a, b) * lc + glm::dot(a, c) * lb + glm::dot(b, c) * la;
        sum += 2.0f * std::atan2(det, div);
    }
    return std::fabs(sum / kFourPi);
}

// How deep p lies inside the part: the distance to its surface inside,
// minus that distance outside.
float depthIn(const Part& part, const Pose& pose, const Vec3& p) {
    float nearest = 1e9f;
    for (const auto& f : part.faces) {
        const Vec3 q =
            closestOnTriangle(p, pose.positions[f[0]], pose.positions[f[1]], pose.positions[f[2]]);
        nearest = std::min(nearest, glm::length(p - q));
    }
    return winding(part, pose, p) > 0.5f ? nearest : -nearest;
}

struct Box {
    Vec3 lo{1e9f}, hi{-1e9f};
    bool holds(const Vec3& p) const {
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
               p.z <= hi.z;
    }
};

Box boxOf(const Part& part, const Pose& pose) {
    Box box;
    for (std::uint16_t v : part.vertices) {
        box.lo = glm::min(box.lo, pose.positions[v]);
        box.hi = glm::max(box.hi, pose.positions[v]);
    }
    return box;
}

// True when some corner of one part lies inside the other.
bool overlap(const Part& a, const Part& b, const Pose& pose) {
    const Box boxA = boxOf(a, pose), boxB = boxOf(b, pose);
    for (auto [from, into, box] :
         {std::make_tuple(&a, &b, &boxB), std::make_tuple(&b, &a, &boxA)}) {
        for (std::uint16_t v : from->vertices) {
            if (box->holds(pose.positions[v]) && winding(*into, pose, pose.positions[v]) > 0.5f) {
                return true;
            }
        }
    }
    return false;
}

// "Bip01 Head part 2": the second part whose main bone is the head.
std::string partName(const Character& c, int part) {
    const int bone = c.parts[static_cast<std::size_t>(part)].bone;
    int at = 1;
    for (int p = 0; p < part; ++p) {
        at += c.parts[static_cast<std::size_t>(p)].bone == bone ? 1 : 0;
    }
    return c.boneNames[static_cast<std::size_t>(bone)] + " part " + std::to_string(at);
}

// The pairs of parts that ought to hold together: on one bone, or on a bone
// and the nearest one above it with parts.
bool related(const Character& c, int a, int b) {
    for (int ba : c.parts[static_cast<std::size_t>(a)].bones) {
        for (int bb : c.parts[static_cast<std::size_t>(b)].bones) {
            if (ba == bb || carrierAbove(c, ba) == bb || carrierAbove(c, bb) == ba) {
                return true;
            }
        }
    }
    return false;
}

int boneNamed(const Character& c, const std::string& name) {
    const auto it = std::find(c.boneNames.begin(), c.boneNames.end(), name);
    return it == c.boneNames.end() ? -1 : static_cast<int>(it - c.boneNames.begin());
}

// The poses of one animation (one file of it: its Cal3D id) played alone at
// full weight from its start, held at its end, one every sample step
// through its length.
std::vector<Pose> posesOf(const Character& c, int id) {
    std::vector<Pose> poses;
    CalCoreAnimation* anim = c.set.getCoreModel()->getCoreAnimation(id);
    TCalModelPtr model = c.set.createModel();
    CAnimationMixer* mixer = model != nullptr ? CAnimationMixer::of(model.get()) : nullptr;
    if (anim == nullptr || mixer == nullptr) {
        ADD_FAILURE() << "no animation " << id << " to play";
        return poses;
    }
    const int idle = c.set.firstId("idle");
    if (id != idle) {
        mixer->clearCycle(idle, 0.0f);
        if (!mixer->blendCycle(id, 1.0f, 0.0f)) {
            EXPECT_TRUE(mixer->executeAction(id, 0.0f, 0.0f, 1.0f, true)) << id;
        }
    }
    model->update(0.0f);
    for (float t = 0.0f; t <= anim->getDuration() + 1e-4f; t += kSampleStep) {
        poses.push_back(skinned(c, model.get()));
        model->update(kSampleStep);
    }
    return poses;
}

struct Joint {
    int bone;     // its parts meet those of...
    int carrier;  // ...the nearest bone above with parts
};

struct BodyRow {
    const char* character;
    const char* animationFile;
    float depth;  // how deep every joint lies inside the parts on both sides
};

void PrintTo(const BodyRow& row, std::ostream* out) {
    *out << row.character;
}

class CCharacterBodyCheck : public ::testing::TestWithParam<BodyRow> {};

TEST_P(CCharacterBodyCheck, StaysWholeInEveryPoseItPlays) {
    const BodyRow& row = GetParam();
    Character c;
    ASSERT_TRUE(loadCharacter(row.animationFile, c));
    ASSERT_GT(c.parts.size(), 1u);
    const Pose bind = bindPose(c);

    // The parts that overlap at rest, and the joints whose parts reach them.
    std::vector<std::pair<int, int>> held;
    for (int a = 0; a < int(c.parts.size()); ++a) {
        for (int b = a + 1; b < int(c.parts.size()); ++b) {
            if (related(c, a, b) &&
                overlap(c.parts[std::size_t(a)], c.parts[std::size_t(b)], bind)) {
                held.emplace_back(a, b);
            }
        }
    }
    std::vector<Joint> joints;
    for (int bone = 0; bone < int(c.partsOf.size()); ++bone) {
        const int carrier = carrierAbove(c, bone);
        if (carrier < 0 || c.partsOf[std::size_t(bone)].empty()) {
            continue;
        }
        float nearest = 1e9f;
        for (int part : c.partsOf[std::size_t(bone)]) {
            nearest = std::min(nearest, -depthIn(c.parts[std::size_t(part)], bind,
                                                 bind.joints[std::size_t(bone)]));
        }
        if (nearest <= row.depth) {
            joints.push_back({bone, carrier});
        }
    }

    // At rest every part holds to the body through the overlapping pairs.
    {
        std::vector<int> group(c.parts.size());
        for (std::size_t p = 0; p < group.size(); ++p) {
            group[p] = int(p);
        }
        std::function<int(int)> find = [&](int p) {
            return group[std::size_t(p)] == p ? p
                                              : group[std::size_t(p)] = find(group[std::size_t(p)]);
        };
        for (auto [a, b] : held) {
            group[std::size_t(find(a))] = find(b);
        }
        // The biggest group is the body; the others are loose.
        std::map<int, int> sizes;
        for (int p = 0; p < int(c.parts.size()); ++p) {
            ++sizes[find(p)];
        }
        const int body = std::max_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                         })->first;
        std::string loose;
        for (int p = 0; p < int(c.parts.size()); ++p) {
            if (find(p) != body) {
                loose += (loose.empty() ? "" : ", ") + partName(c, p);
            }
        }
        EXPECT_EQ(loose, "") << "loose at rest";
    }

    int poses = 0;
    int faults = 0;
    auto report = [&](const std::string& text) {
        if (++faults <= 12) {
            ADD_FAILURE() << text;
        }
    };
    for (const auto& [name, ids] : c.set.animIds) {
        for (std::size_t variant = 0; variant < ids.size(); ++variant) {
            const std::vector<Pose> played = posesOf(c, ids[variant]);
            for (std::size_t i = 0; i < played.size(); ++i) {
                const Pose& pose = played[i];
                ++poses;
                std::ostringstream when;
                when << name << (variant > 0 ? " (" + std::to_string(variant + 1) + ")" : "")
                     << " at " << float(i) * kSampleStep << " s: ";
                for (auto [a, b] : held) {
                    if (!overlap(c.parts[std::size_t(a)], c.parts[std::size_t(b)], pose)) {
                        report(when.str() + partName(c, a) + " comes apart from " + partName(c, b));
                    }
                }
                for (const Joint& j : joints) {
                    const Vec3 at = pose.joints[std::size_t(j.bone)];
                    for (int side : {j.bone, j.carrier}) {
                        float deepest = -1.0f;
                        for (int part : c.partsOf[std::size_t(side)]) {
                            const Part& on = c.parts[std::size_t(part)];
                            if (boxOf(on, pose).holds(at)) {
                                deepest = std::max(deepest, depthIn(on, pose, at));
                            }
                        }
                        if (deepest < row.depth) {
                            std::ostringstream text;
                            text << when.str() << "the joint of "
                                 << c.boneNames[std::size_t(j.bone)] << " lies ";
                            if (deepest < 0.0f) {
                                text << "outside";
                            } else {
                                text << "only " << deepest << " deep inside";
                            }
                            text << " the parts of " << c.boneNames[std::size_t(side)]
                                 << " (at least " << row.depth << ")";
                            report(text.str());
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(faults, 0) << "of " << poses << " poses";
    EXPECT_GT(poses, 10);
}

// The cow holds its head ahead of it while it stands and walks, and grazes
// with the head hung down before its forelegs, lower than its knees (its
// neck is short beside its legs: it crops the tall grass). The head is its
// parts on the head's bone (the face, muzzle, horns and ears), measured from
// the head's joint; that the head stays on the neck the body check sees.
TEST(DataCheckTest, CowLooksAheadStandingAndGrazesWithItsHeadDown) {
    Character c;
    ASSERT_TRUE(loadCharacter("anim_vaca.xml", c));
    const int head = boneNamed(c, "Bip01 Head");
    const int knees[2] = {boneNamed(c, "Bip01 L Forearm"), boneNamed(c, "Bip01 R Forearm")};
    ASSERT_GE(head, 0);
    ASSERT_GE(std::min(knees[0], knees[1]), 0);
    std::vector<std::uint16_t> face;
    for (const Part& part : c.parts) {
        if (part.bone == head) {
            face.insert(face.end(), part.vertices.begin(), part.vertices.end());
        }
    }
    ASSERT_FALSE(face.empty());
    for (const char* standing : {"idle", "walk"}) {
        SCOPED_TRACE(standing);
        int wrong = 0;
        for (const Pose& pose : posesOf(c, c.set.firstId(standing))) {
            Vec3 centre(0.0f);
            for (std::uint16_t v : face) {
                centre += pose.positions[v];
            }
            const Vec3 look = centre / float(face.size()) - pose.joints[std::size_t(head)];
            // Ahead, and no higher than level with the joint by more than
            // it is ahead: never held up to the sky.
            wrong += look.z > 0.05f && look.y < look.z ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << "poses with the head up or turned back";
    }
    int wrong = 0;
    for (const Pose& pose : posesOf(c, c.set.firstId("pastar"))) {
        const float kneeHeight =
            std::min(pose.joints[std::size_t(knees[0])].y, pose.joints[std::size_t(knees[1])].y);
        const float kneeAhead =
            std::max(pose.joints[std::size_t(knees[0])].z, pose.joints[std::size_t(knees[1])].z);
        Vec3 lowest(0.0f, 1e9f, 0.0f);
        for (std::uint16_t v : face) {
            if (pose.positions[v].y < lowest.y) {
                lowest = pose.positions[v];
            }
        }
        if (lowest.y > kneeHeight || lowest.z < kneeAhead) {
            if (++wrong <= 3) {
                ADD_FAILURE() << "grazing, the muzzle is at height " << lowest.y << ", " << lowest.z
                              << " ahead; the knees at " << kneeHeight << ", " << kneeAhead
                              << " ahead";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The places of every vertex of the prop's mesh (meshes/props/NAME), in the
// prop's own space: a corner the mesh splits for its normals and uvs comes
// once for each of its copies.
void readPropVertices(const std::string& name, std::vector<Vec3>& places) {
    CFileDataProvider file(kData + "meshes/props/" + name);
    ASSERT_TRUE(file.isOpen());
    TMeshFileContents mesh;
    std::string error;
    ASSERT_TRUE(readMeshFile(file, mesh, error)) << error;
    const std::uint32_t stride = meshVertexStride(mesh.header.vertexType);
    for (std::uint32_t i = 0; i < mesh.header.vertexCount; ++i) {
        float p[3];
        std::memcpy(p, mesh.vertexBytes.data() + std::size_t(i) * stride, sizeof p);
        places.emplace_back(p[0], p[1], p[2]);
    }
}

// The hero's sword (the prop on his bone "espada", placed as its tracker
// places it: the bone's world turn and place) stays below his shoulders in
// every pose of the revolver's stance, its drawing and its holstering,
// however his waist turns to aim. The aiming camera looks past him from
// about his head's height, so a blade below his shoulders stays under his
// hat's brim in the picture; held up at his side, nearer the camera than
// his head, it rose through the brim.
TEST(DataCheckTest, TheHerosSwordStaysBelowHisShouldersInTheRevolverStance) {
    Character c;
    ASSERT_TRUE(loadCharacter("anim_feng_niu.xml", c));
    const int sword = boneNamed(c, "espada");
    const int shoulders[] = {boneNamed(c, "Bip01 L UpperArm"), boneNamed(c, "Bip01 R UpperArm")};
    ASSERT_GE(sword, 0);
    ASSERT_TRUE(shoulders[0] >= 0 && shoulders[1] >= 0);
    std::vector<Vec3> blade;
    ASSERT_NO_FATAL_FAILURE(readPropVertices("espada.mesh", blade));
    ASSERT_FALSE(blade.empty());
    const char* const kStance[] = {
        "sacar_revolver",   "idle_apuntar",      "idle_apuntar_iz",   "idle_apuntar_dr",
        "disparar",         "disparar_iz",       "disparar_dr",       "bt_centro_izda",
        "bt_centro_dcha",   "bt_izda_centro",    "bt_dcha_centro",    "bt_izda_dcha",
        "bt_dcha_izda",     "bt_cambiar_centro", "bt_cambiar_izda",   "bt_cambiar_dcha",
        "guardar_revolver"};
    int poses = 0;
    for (const char* name : kStance) {
        SCOPED_TRACE(name);
        const int id = c.set.firstId(name);
        ASSERT_GE(id, 0);
        CalCoreAnimation* anim = c.set.getCoreModel()->getCoreAnimation(id);
        TCalModelPtr model = c.set.createModel();
        CAnimationMixer* mixer = model != nullptr ? CAnimationMixer::of(model.get()) : nullptr;
        ASSERT_TRUE(anim != nullptr && mixer != nullptr);
        mixer->clearCycle(c.set.firstId("idle"), 0.0f);
        if (!mixer->blendCycle(id, 1.0f, 0.0f)) {
            EXPECT_TRUE(mixer->executeAction(id, 0.0f, 0.0f, 1.0f, true));
        }
        model->update(0.0f);
        float worst = -1e9f;
        std::string when;
        for (float t = 0.0f; t <= anim->getDuration() + 1e-4f; t += kSampleStep) {
            const Pose pose = skinned(c, model.get());
            CalBone* bone = model->getSkeleton()->getBone(sword);
            const CalQuaternion& q = bone->getRotationAbsolute();
            const CalVector& at = bone->getTranslationAbsolute();
            Matrix placed = matrixRotationQuaternion(Quat(q.w, -q.x, -q.y, -q.z));
            placed[3] = Vec4(at.x, at.y, at.z, 1.0f);
            float bladeTop = -1e9f;
            for (const Vec3& v : blade) {
                bladeTop = std::max(bladeTop, transformCoord(v, placed).y);
            }
            const float shoulder = std::min(pose.joints[std::size_t(shoulders[0])].y,
                                            pose.joints[std::size_t(shoulders[1])].y);
            const float over = bladeTop - shoulder;
            if (over > worst) {
                worst = over;
                when = std::to_string(t) + " s";
            }
            ++poses;
            model->update(kSampleStep);
        }
        EXPECT_LE(worst, 0.0f) << "the blade rises " << worst << " above his shoulders at " << when;
    }
    EXPECT_GT(poses, 50);
}

// No blow of the hero's sword play passes through his rest pose's arms: both
// arms held straight out along the line of his shoulders (each reaching
// nearly its full length, within about 30 degrees of that line and of the
// level) reads as a figure waiting to be animated, not as a swing, however
// briefly it shows in a turn.
TEST(DataCheckTest, TheHerosBlowsNeverHoldBothArmsStraightOutToTheSides) {
    Character c;
    ASSERT_TRUE(loadCharacter("anim_feng_niu.xml", c));
    const struct {
        int shoulder;
        int elbow;
        int hand;
    } arms[] = {{boneNamed(c, "Bip01 L UpperArm"), boneNamed(c, "Bip01 L Forearm"),
                 boneNamed(c, "Bip01 L Hand")},
                {boneNamed(c, "Bip01 R UpperArm"), boneNamed(c, "Bip01 R Forearm"),
                 boneNamed(c, "Bip01 R Hand")}};
    for (const auto& arm : arms) {
        ASSERT_TRUE(arm.shoulder >= 0 && arm.elbow >= 0 && arm.hand >= 0);
    }
    const char* const kBlows[] = {"adebil1", "adebil2",  "adebil3", "afuerte1", "afuerte2",
                                  "area",    "fatality", "dash",    "impacto"};
    for (const char* name : kBlows) {
        SCOPED_TRACE(name);
        const int id = c.set.firstId(name);
        ASSERT_GE(id, 0);
        CalCoreAnimation* anim = c.set.getCoreModel()->getCoreAnimation(id);
        TCalModelPtr model = c.set.createModel();
        CAnimationMixer* mixer = model != nullptr ? CAnimationMixer::of(model.get()) : nullptr;
        ASSERT_TRUE(anim != nullptr && mixer != nullptr);
        mixer->clearCycle(c.set.firstId("idle"), 0.0f);
        ASSERT_TRUE(mixer->executeAction(id, 0.0f, 0.0f, 1.0f, true));
        model->update(0.0f);
        int spread = 0;
        std::string first;
        for (float t = 0.0f; t <= anim->getDuration() + 1e-4f; t += kSampleStep / 2.0f) {
            const Pose pose = skinned(c, model.get());
            const auto at = [&](int bone) { return pose.joints[std::size_t(bone)]; };
            const Vec3 across = glm::normalize(at(arms[0].shoulder) - at(arms[1].shoulder));
            bool out = true;
            for (int side = 0; side < 2; ++side) {
                const auto& arm = arms[side];
                const Vec3 reach = at(arm.hand) - at(arm.shoulder);
                const float length = glm::length(at(arm.elbow) - at(arm.shoulder)) +
                                     glm::length(at(arm.hand) - at(arm.elbow));
                const Vec3 way = glm::normalize(reach);
                const float outward = glm::dot(way, side == 0 ? across : -across);
                out = out && glm::length(reach) > 0.9f * length && outward > 0.86f &&
                      std::fabs(way.y) < 0.5f;
            }
            if (out && spread++ == 0) {
                first = std::to_string(t) + " s";
            }
            model->update(kSampleStep / 2.0f);
        }
        EXPECT_EQ(spread, 0) << "both arms straight out to the sides from " << first;
    }
}

// The boss's weak points are parts of its shins: each is drawn on its calf
// bone as the bone turns (the weak point's own placement: the bone's world
// turn at its place), and in every pose the robot plays, seen from ahead it
// lies within the shin's outline (no ears past its sides, nothing hanging
// over the knee), its back is buried in the shin and its lens stands out of
// the shin's face by a little, not far.
TEST(DataCheckTest, BossWeakPointsSitOnTheirShinsInEveryPose) {
    Character c;
    ASSERT_TRUE(loadCharacter("anim_boss.xml", c));
    std::vector<Vec3> vertices;
    ASSERT_NO_FATAL_FAILURE(readPropVertices("bolica.mesh", vertices));
    // Each corner once (the mesh splits them for normals and uvs).
    std::vector<Vec3> corners;
    for (const Vec3& v : vertices) {
        if (std::none_of(corners.begin(), corners.end(),
                         [&](const Vec3& w) { return glm::length(w - v) < 1e-4f; })) {
            corners.push_back(v);
        }
    }
    ASSERT_FALSE(corners.empty());
    float backZ = 1e9f, frontZ = -1e9f;
    for (const Vec3& v : corners) {
        backZ = std::min(backZ, v.z);
        frontZ = std::max(frontZ, v.z);
    }
    struct Side {
        const char* bone;
        int id = -1;
        std::vector<const Part*> shin;  // the parts the calf carries most
    };
    Side sides[2] = {{"Bip02 L Calf", -1, {}}, {"Bip02 R Calf", -1, {}}};
    for (Side& side : sides) {
        side.id = boneNamed(c, side.bone);
        ASSERT_GE(side.id, 0) << side.bone;
        for (const Part& part : c.parts) {
            if (part.bone == side.id) {
                side.shin.push_back(&part);
            }
        }
        ASSERT_FALSE(side.shin.empty()) << side.bone;
    }
    int poses = 0;
    int outside = 0, unburied = 0, hidden = 0, standingOff = 0;
    std::string firstFault;
    CalCoreModel* core = c.set.getCoreModel();
    for (int id = 0; id < core->getCoreAnimationCount(); ++id) {
        CalCoreAnimation* anim = core->getCoreAnimation(id);
        TCalModelPtr model = c.set.createModel();
        CAnimationMixer* mixer = model != nullptr ? CAnimationMixer::of(model.get()) : nullptr;
        ASSERT_TRUE(anim != nullptr && mixer != nullptr);
        const int idle = c.set.firstId("idle");
        if (id != idle) {
            mixer->clearCycle(idle, 0.0f);
            if (!mixer->blendCycle(id, 1.0f, 0.0f)) {
                EXPECT_TRUE(mixer->executeAction(id, 0.0f, 0.0f, 1.0f, true)) << id;
            }
        }
        model->update(0.0f);
        for (float t = 0.0f; t <= anim->getDuration() + 1e-4f; t += kSampleStep) {
            const Pose pose = skinned(c, model.get());
            ++poses;
            for (const Side& side : sides) {
                CalBone* bone = model->getSkeleton()->getBone(side.id);
                const CalQuaternion& q = bone->getRotationAbsolute();
                const CalVector& at = bone->getTranslationAbsolute();
                Matrix placed = matrixRotationQuaternion(Quat(q.w, -q.x, -q.y, -q.z));
                placed[3] = Vec4(at.x, at.y, at.z, 1.0f);
                auto depth = [&](const Vec3& local) {
                    float deepest = -1e9f;
                    for (const Part* part : side.shin) {
                        deepest =
                            std::max(deepest, depthIn(*part, pose, transformCoord(local, placed)));
                    }
                    return deepest;
                };
                const std::string where = "animation " + std::to_string(id) + " " + side.bone +
                                          " at " + std::to_string(t) + " s";
                auto fault = [&](int& count, const std::string& what) {
                    if (count++ == 0 && firstFault.empty()) {
                        firstFault = what + ", " + where;
                    }
                };
                float apex = -1e9f;
                for (const Vec3& v : corners) {
                    // Seen from ahead: the corner on the shin's middle plane.
                    if (depth(Vec3(v.x, v.y, 0.0f)) < 0.02f) {
                        fault(outside, "a corner lies past the shin's outline");
                    }
                    if (v.z < backZ + 1e-3f && depth(v) < 0.0f) {
                        fault(unburied, "the back shows out of the shin");
                    }
                    if (v.z > frontZ - 1e-3f) {
                        apex = std::max(apex, -depth(v));
                    }
                }
                if (apex < 0.05f) {
                    fault(hidden, "the lens is sunk in the shin");
                }
                if (apex > 0.4f) {
                    fault(standingOff, "the lens stands off the shin");
                }
            }
            model->update(kSampleStep);
        }
    }
    EXPECT_GT(poses, 100) << "too few of the robot's poses were played";
    EXPECT_EQ(outside + unburied + hidden + standingOff, 0)
        << outside << " past the outline, " << unburied << " backs showing, " << hidden
        << " lenses sunk, " << standingOff << " standing off; first: " << firstFault;
}

INSTANTIATE_TEST_SUITE_P(
    DataCheckTest, CCharacterBodyCheck,
    ::testing::Values(BodyRow{"the hero", "anim_feng_niu.xml", 0.015f},
                      BodyRow{"the test character", "anim_maniqui.xml", 0.015f},
                      BodyRow{"the alien", "anim_alien.xml", 0.015f},
                      BodyRow{"the cow", "anim_vaca.xml", 0.015f},
                      // A fifth of the cow.
                      BodyRow{"the stampede's cow", "anim_vaca_estampida.xml", 0.003f},
                      BodyRow{"the saucer", "anim_ovni.xml", 0.015f}),
    [](const ::testing::TestParamInfo<BodyRow>& param) {
        std::string name = param.param.animationFile;
        name = name.substr(5, name.size() - 9);
        return name;
    });

}  // namespace

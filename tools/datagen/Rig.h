#pragma once

// The building blocks of the generator's Cal3D characters: a bone table, a
// skinned mesh made of lathed parts, poses sampled into keyframed clips, and
// one call that writes a whole model (skeleton, clips, mesh, skin, the
// animation file that names the clips), loads it back through Cal3D and
// poses it for the contact sheet.
//
// Conventions shared by every model: Y up, the model faces +Z, its left is
// +X; bone 0 is the only root; no bind rotations; at most two influences per
// vertex. Clips played as cycles keep the root's x and z still (the game's
// mixer only takes root motion out of actions).

#include "tools/datagen/Image.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

class COutput;

namespace rig {

constexpr float kTau = 6.28318530718f;

struct BoneDef {
    std::string name;
    int parent;
    glm::vec3 offset;  // from the parent, in the bind pose
};

struct Skeleton {
    std::vector<BoneDef> bones;
    int count() const { return static_cast<int>(bones.size()); }
    glm::vec3 bindPosition(int bone) const;
    int find(const std::string& name) const;  // -1 when absent
};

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

struct LatheStyle {
    float flatten = 1.0f;  // squashes the cross-section along `flattenAlong`
    int sides = 10;        // 4 gives the square prisms of the robot
    float turn = 0.0f;     // turns the cross-section about the axis
    // The world direction `flatten` squashes.
    glm::vec3 flattenAlong{0.0f, 0.0f, 1.0f};
};

// A surface of revolution around the segment from `from` to `to`, skinned to
// `bone` (and partly to `parent`), mapped into skin cell `cell` (4 x 4 grid).
void lathe(MeshBuild& mesh, glm::vec3 from, glm::vec3 to, const std::vector<Ring>& rings, int bone,
           int parent, int cell, LatheStyle style = {});
std::vector<Ring> capsuleRings(float r0, float r1, float cap = 0.12f);
std::vector<Ring> sphereRings(float r);
// A closed box-like slab: a 4-sided lathe whose ends are capped flat.
std::vector<Ring> slabRings(float r0, float r1);
// A rounded solid `length` long: a cap `cap0` deep of radius `r0` at the
// start, a straight side, and a cap `cap1` deep of radius `r1` at the end.
// The caps are elliptic, `steps` rings of latitude each; one as deep as its
// radius is a hemisphere.
std::vector<Ring> roundedRings(float length, float r0, float cap0, float r1, float cap1,
                               int steps = 3);
// A limb from one joint to the next, all on `bone`, whose ends are
// hemispheres centred on the joints. Two parts that meet at a joint with
// the same radius there overlap round it however the joint turns: no gap
// opens and no notch pinches in.
void limb(MeshBuild& mesh, glm::vec3 from, glm::vec3 to, float r0, float r1, int bone, int cell,
          LatheStyle style = {});

// ---- Poses ----------------------------------------------------------------

struct Pose {
    std::vector<glm::quat> rotation;
    glm::vec3 rootOffset{0.0f};  // added to the root's bind offset
    explicit Pose(int bones) : rotation(static_cast<size_t>(bones), glm::quat(1, 0, 0, 0)) {}
};

glm::quat aroundX(float a);
glm::quat aroundY(float a);
glm::quat aroundZ(float a);
// Swinging a limb that hangs down by `a` moves its end towards +Z.
glm::quat forward(float a);
// swing (forward, about X), roll (about Z, + lifts a left limb outwards),
// twist (about Y, + turns towards the model's left); applied in that order.
glm::quat joint(float swing, float roll, float twist);

// A readable keyframed motion: keys at phases 0..1, each naming the joints it
// bends (bones it leaves out stand straight); eased between keys.
struct JointKey {
    int bone;
    float swing, roll, twist;
};
struct Key {
    float phase;
    std::vector<JointKey> joints;
    glm::vec3 root{0.0f};
};
using KeyedMotion = std::vector<Key>;

// `base` with the joints of `over` put in (replacing those of the same bone).
std::vector<JointKey> with(std::vector<JointKey> base, const std::vector<JointKey>& over);

Pose sampleKeys(const KeyedMotion& keys, int bones, float phase);
// The same motion on the other side: `pairs` lists (left, right) bones.
KeyedMotion mirrored(const KeyedMotion& keys, const std::vector<std::pair<int, int>>& pairs);

// ---- Model ----------------------------------------------------------------

enum class ClipKind {
    kCycle,   // blended in as a loop; clears the other loops
    kAction,  // executed once over what plays
};

struct Clip {
    std::string name;
    float duration = 1.0f;
    ClipKind kind = ClipKind::kCycle;
    std::function<Pose(float phase)> pose;
    // Actions: fades in animation frames (30 per second), and whether the
    // last frame is held; `follow` is a loop blended in under the action so
    // the character is in it when the action ends.
    float delayIn = 3.0f;
    float delayOut = 6.0f;
    bool autoLock = false;
    std::string follow;
    // Frames the follow loop takes to come in; negative: the action's own
    // fade in. A loop that comes in as slowly as the action plays shows
    // nothing of itself under the action's fade in, only where it ends.
    float followDelay = -1.0f;
    // More motions of the same name, each its own file after the first
    // (<name>_<clip>_2.caf, _3...): the game picks one of them at random
    // each time the animation starts.
    std::vector<std::function<Pose(float phase)>> variants;
};

inline Clip cycle(std::string name, float duration, std::function<Pose(float)> pose) {
    Clip c;
    c.name = std::move(name);
    c.duration = duration;
    c.pose = std::move(pose);
    return c;
}

inline Clip action(std::string name, float duration, std::function<Pose(float)> pose,
                   std::string follow = "", bool autoLock = false, float delayIn = 3.0f,
                   float delayOut = 6.0f) {
    Clip c = cycle(std::move(name), duration, std::move(pose));
    c.kind = ClipKind::kAction;
    c.follow = std::move(follow);
    c.autoLock = autoLock;
    c.delayIn = delayIn;
    c.delayOut = delayOut;
    return c;
}

// Clips that play a keyed motion on a rig of `bones` bones.
inline Clip keyedCycle(std::string name, float duration, KeyedMotion keys, int bones) {
    return cycle(std::move(name), duration,
                 [keys, bones](float p) { return sampleKeys(keys, bones, p); });
}
inline Clip keyedAction(std::string name, float duration, KeyedMotion keys, int bones,
                        std::string follow = "", bool autoLock = false) {
    return action(
        std::move(name), duration, [keys, bones](float p) { return sampleKeys(keys, bones, p); },
        std::move(follow), autoLock);
}

struct Shot {
    std::string clip;  // empty: the bind pose
    float time;
    bool side;
    std::string label;
};

// A change of animation that does not run the destination's usual list:
// the destination comes in after `delayIn` frames instead of its own fade,
// and the source is let go at once.
struct Transition {
    std::string source;
    std::string destiny;
    float delayIn = 0.0f;
};

struct Model {
    // Files: skeletors/<name>.csf and <name>_<clip>.caf, meshes/<name>.cmf,
    // textures/personajes/<name>.dds and xml/anim_<name>.xml.
    std::string name;
    Skeleton skeleton;
    MeshBuild mesh;
    CImage skin;  // also colours the previews
    bool writeSkin = true;
    bool writeAnimationFile = true;
    std::string comment;  // heads the animation file
    std::vector<Clip> clips;
    std::vector<Transition> transitions;
    std::vector<Shot> shots;
    float previewHeight = 1.8f;  // the model's height, to frame the previews
    // Frames a loop takes to come in (and the others and the actions to go)
    // when one starts.
    float loopBlend = 6.0f;
};

// False (with a message on stderr) when a file cannot be written or Cal3D
// does not load the model back.
bool writeModel(COutput& out, const Model& model);
// The radius around the model's origin that holds its bind-pose mesh.
float boundingRadius(const MeshBuild& mesh);

// A 4 x 4 grid of flat colours with a little noise, the skin layout the
// lathed parts map into.
CImage cellSkin(const Color (&cells)[16], unsigned seed);

}  // namespace rig
}  // namespace datagen

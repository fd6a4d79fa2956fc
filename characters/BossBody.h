#pragma once

// The giant robot's body, described once: the parts its model is built of,
// each a closed solid carried whole by one bone of its "Bip02" skeleton. The
// data generator lathes the drawn mesh from these parts, the boss fills them
// with the spheres that stop characters, and the fight's camera keeps its eye
// and its line to the hero out of them: a change here moves all three.
//
// A part runs along a straight axis from `from` to `to`, given in the model's
// bind pose (where no bone is turned) from its bone's own place, so that in
// any pose the bone's world transform carries both ends.

#include "base/Math.h"

#include <cstddef>
#include <iterator>

enum class EBossPartShape {
    // A square prism, its ends capped flat: `half0` and `half1` are its half
    // sides at `from` and at `to`, its faces facing the bind pose's axes.
    kBlock,
    // A rounded pod (the missile pods on the back): `half0` and `half1` are
    // its radii near `from` and near `to`, each end capped round.
    kPod,
    // A ball stretched along its axis (the shoulder pads): `half0` is its
    // widest radius, half way along.
    kBall,
};

struct TBossBodyPart {
    const char* bone;
    Vec3 from;
    Vec3 to;
    float half0;
    float half1;
    EBossPartShape shape;
    int cell;  // the skin's colour: 0 hull, 1 dark plates, 3 red eye, 5 hazard yellow, 6 joints
};

inline constexpr TBossBodyPart kBossBody[] = {
    {"Bip02", {0.0f, -0.9f, 0.0f}, {0.0f, 1.4f, 0.0f}, 1.7f, 1.5f, EBossPartShape::kBlock, 1},
    {"Bip02 Spine1", {0.0f, -2.6f, 0.0f}, {0.0f, 1.8f, 0.0f}, 2.0f, 3.0f, EBossPartShape::kBlock,
     0},
    {"Bip02 Neck", {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, 0.6f, 0.6f, EBossPartShape::kBlock, 6},
    {"Bip02 Head", {0.0f, 0.0f, 0.0f}, {0.0f, 2.3f, 0.0f}, 1.3f, 1.1f, EBossPartShape::kBlock, 0},
    {"Bip02 Head", {0.0f, 1.1f, 1.1f}, {0.0f, 1.5f, 1.1f}, 0.9f, 0.9f, EBossPartShape::kBlock, 3},
    {"Bip02 Spine1", {-1.2f, 0.5f, -2.2f}, {-1.2f, 3.4f, -2.4f}, 0.8f, 0.7f, EBossPartShape::kPod,
     5},
    {"Bip02 Spine1", {1.2f, 0.5f, -2.2f}, {1.2f, 3.4f, -2.4f}, 0.8f, 0.7f, EBossPartShape::kPod, 5},
    {"Bip02 L UpperArm", {0.0f, 0.7f, 0.0f}, {0.6f, -0.9f, 0.0f}, 1.2f, 1.2f, EBossPartShape::kBall,
     5},
    {"Bip02 L UpperArm", {0.0f, 0.0f, 0.0f}, {0.5f, -3.4f, 0.0f}, 0.8f, 0.7f, EBossPartShape::kBlock,
     0},
    {"Bip02 L Forearm", {0.0f, 0.0f, 0.0f}, {0.01f, -3.2f, 0.02f}, 0.9f, 1.0f,
     EBossPartShape::kBlock, 1},
    {"Bip02 L Hand", {0.0f, -0.2f, 0.0f}, {0.0f, -1.5f, 0.2f}, 1.0f, 0.9f, EBossPartShape::kBlock,
     6},
    {"Bip02 L Thigh", {0.0f, 0.0f, 0.0f}, {0.0f, -3.1f, 0.0f}, 0.9f, 0.8f, EBossPartShape::kBlock,
     0},
    {"Bip02 L Calf", {0.0f, 0.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, 0.8f, 1.0f, EBossPartShape::kBlock, 1},
    // The soles rest on the ground.
    {"Bip02 L Foot", {0.0f, -0.3f, -0.9f}, {0.0f, -0.3f, 1.8f}, 0.75f, 0.75f,
     EBossPartShape::kBlock, 6},
    {"Bip02 R UpperArm", {0.0f, 0.7f, 0.0f}, {-0.6f, -0.9f, 0.0f}, 1.2f, 1.2f,
     EBossPartShape::kBall, 5},
    {"Bip02 R UpperArm", {0.0f, 0.0f, 0.0f}, {-0.5f, -3.4f, 0.0f}, 0.8f, 0.7f,
     EBossPartShape::kBlock, 0},
    {"Bip02 R Forearm", {0.0f, 0.0f, 0.0f}, {-0.01f, -3.2f, 0.02f}, 0.9f, 1.0f,
     EBossPartShape::kBlock, 1},
    {"Bip02 R Hand", {0.0f, -0.2f, 0.0f}, {0.0f, -1.5f, 0.2f}, 1.0f, 0.9f, EBossPartShape::kBlock,
     6},
    {"Bip02 R Thigh", {0.0f, 0.0f, 0.0f}, {0.0f, -3.1f, 0.0f}, 0.9f, 0.8f, EBossPartShape::kBlock,
     0},
    {"Bip02 R Calf", {0.0f, 0.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, 0.8f, 1.0f, EBossPartShape::kBlock, 1},
    {"Bip02 R Foot", {0.0f, -0.3f, -0.9f}, {0.0f, -0.3f, 1.8f}, 0.75f, 0.75f,
     EBossPartShape::kBlock, 6},
    {"Bip02 R Finger31", {0.0f, 0.3f, -0.2f}, {0.0f, -0.4f, 0.2f}, 0.25f, 0.2f,
     EBossPartShape::kBlock, 6},
};
inline constexpr std::size_t kBossBodyPartCount = std::size(kBossBody);

// The first part its bone carries, or null.
constexpr const TBossBodyPart* findBossBodyPart(const char* bone) {
    for (const TBossBodyPart& part : kBossBody) {
        const char* a = part.bone;
        const char* b = bone;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) {
            return &part;
        }
    }
    return nullptr;
}

// The half sides of a square prism on the part's axis that the drawn part
// holds wherever its section is whole: a block's own, and for a round part
// the square inscribed in its eight-sided section.
constexpr float bossPartBoxHalf(const TBossBodyPart& part, bool atTo) {
    constexpr float kInscribed = 0.70710678f;
    switch (part.shape) {
        case EBossPartShape::kBlock:
            return atTo ? part.half1 : part.half0;
        case EBossPartShape::kPod:
            return (atTo ? part.half1 : part.half0) * kInscribed;
        case EBossPartShape::kBall:
            return part.half0 * kInscribed;
    }
    return 0.0f;
}

// How far the drawn part reaches from its axis at most: a block's corners,
// a round part's widest radius.
constexpr float bossPartReach(const TBossBodyPart& part) {
    constexpr float kHalfDiagonal = 1.41421356f;
    const float widest = part.half0 > part.half1 ? part.half0 : part.half1;
    return part.shape == EBossPartShape::kBlock ? widest * kHalfDiagonal : widest;
}

// How far the robot's walk back from its punch carries it: its "vuelta"
// clip walks its root this far backwards between the first frames and the
// thirtieth, and the boss reads its progress from that walk.
inline constexpr float kBossWalkBackTravel = 30.0f;

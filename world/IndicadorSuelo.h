#pragma once

// A ground target marker: a flat target on the ground where a thrown
// explosive will land. It spins, pulses its horizontal size between 1 and 3
// times its mesh, and steps through three frames of texture. It is drawn in
// the plane of the ground round it (see lieOnGround), so its rings neither
// sink into a slope nor float off it.

#include "base/Math.h"
#include "world/IEntity3D.h"

#include <string>
#include <vector>

class CCollisionWorld;
struct TTexture;

class TIndicadorSuelo : public IEntity3D {
public:
    static constexpr const char* kCatalogueName = "indicador_suelo";
    static constexpr const char* kSecondFrame = "indicador_suelo/diana_002.dds";
    static constexpr const char* kThirdFrame = "indicador_suelo/diana_003.dds";

    explicit TIndicadorSuelo(int markerId) : id(markerId) {}
    ~TIndicadorSuelo() override;

    void update(float dt) override;
    // Only the render items go in or out of the lists; a marker has no
    // trackers.
    void activate() override;
    void deactivate() override;
    // The record's items; frames: the diffuse of one of its texture sets,
    // then the two fixed frames.
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;

    // The horizontal scale the last update drew with.
    float currentScale() const { return pulseValue + baseScale; }

    // Tilts the marker into the plane of the ground round its place, as
    // far out as its widest ring reaches at the top of its pulse. The
    // place stays where it was asked for unless the ground bends under the
    // marker (the foot or the top of a climb): then the plane is raised
    // until no ground inside the rings stands above it. Ground that is not
    // there (past an edge) is left out; with too little of it, or where it
    // slopes steeper than a character can walk, the marker stays level.
    void lieOnGround(const CCollisionWorld& world);
    // The turn from level to the ground's plane (identity while level).
    const Matrix& groundTilt() const { return groundTilt_; }

    float frameTimer = 0.0f;
    float pulsePhase = 0.0f;
    float frameInterval = 0.75f;
    float baseScale = 2.0f;
    float pulseValue = 0.0f;
    float spinSpeed = 1.75f;
    int frameIndex = 0;
    std::vector<const TTexture*> frames;
    int id;

private:
    // The world matrix from the place, the yaw and the ground's tilt; a
    // level marker's is the entity's own (turn, then move).
    void placeOnGround();

    Matrix groundTilt_ = matrixIdentity();
};

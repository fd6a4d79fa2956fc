#pragma once

#include "world/Objeto_colision.h"

// A walkable box of the level's ground: a floor, or a ramp along x or z.
// Its walking surface is the bottom face (floor) or a slope from the bottom
// face to mid-height (ramp), so a character standing on it has its body
// inside the box and keeps touching it from frame to frame.
class CObjeto_colision_suelo : public CObjeto_colision {
public:
    enum : std::uint32_t { kFloor = 0, kRampX = 1, kRampZ = 2 };

    // A kind above 2 gives a floor. sense reverses the way a ramp rises:
    // without it a ramp along x rises towards +x, one along z towards -z.
    CObjeto_colision_suelo(std::uint32_t kind, float px, float py, float pz, float sx, float sy,
                           float sz, bool sense);

    void render(std::uint32_t colour) const override;

    // Sets the size; the ground kind stays.
    void makeBox(float x, float y, float z);

    // The ground height under a point, clamped to the ramp's range. A ramp
    // with no length along its axis is a floor.
    float getHeightAt(const Vec3& point) const;
    // The unit direction of a yaw over this ground, tilted up on a ramp.
    Vec3 getSlopeDirection(float yaw) const;

    bool getSense() const { return sense_; }

private:
    bool isFlat() const;

    bool sense_;
};

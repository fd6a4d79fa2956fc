#pragma once

#include "base/Math.h"

#include <cstdint>

struct DT_Shape;
struct DT_Object;

// Roles of collision volumes in the world; the collision world's callbacks
// and queries compare them.
enum : std::uint32_t {
    kTagGround = 0,
    kTagCharacterBody = 1,
    kTagScenery = 2,
    kTagHitVolume = 3,
    kTagTrigger = 4,
};

// One volume taking part in collision detection: one collision-library
// object and its shape, with our own copy of the placement and the size. The
// library hands the volume back in callbacks and ray casts: it is the
// object's client pointer.
//
// A shape builder leaves the new library object at the origin with no
// rotation, whatever was stored: callers place the volume after building it.
// Taking the volume out of the collision world's scenes is the world's
// business; destroying it also drops it from any scene still holding it.
class CObjeto_colision {
public:
    explicit CObjeto_colision(std::uint32_t tag);
    virtual ~CObjeto_colision();
    CObjeto_colision(const CObjeto_colision&) = delete;
    CObjeto_colision& operator=(const CObjeto_colision&) = delete;

    // Debug drawing of the volume in an ARGB colour.
    virtual void render(std::uint32_t colour) const = 0;

    void setPosition(float x, float y, float z);
    void setOrientation(float x, float y, float z, float w);
    // A rotation by angle (radians) about the axis made of the chosen unit
    // axes; with no axis chosen the orientation becomes the identity.
    void setRotationAxisAngle(bool aboutX, bool aboutY, bool aboutZ, float angle);

    void getSize(float& x, float& y, float& z) const;
    // A capsule's length, a box's height.
    float getSizeY() const { return size_.y; }
    // A sphere's or a capsule's radius.
    float getRadius() const { return size_.x; }

    std::uint32_t getTag() const { return tag_; }
    const Vec3& getPosition() const { return position_; }
    const Quat& getOrientation() const { return orientation_; }
    // Shape kind of a general volume, ground kind of a ground box.
    std::uint32_t getKind() const { return kind_; }
    // Null until the first shape is built.
    DT_Object* getObject() const { return object_; }

protected:
    // Releases the current object and shape, then makes the new shape
    // current with a fresh object at the origin.
    void replaceShape(DT_Shape* shape);

    std::uint32_t tag_;
    Vec3 position_{0.0f};
    Quat orientation_{1.0f, 0.0f, 0.0f, 0.0f};
    DT_Shape* shape_ = nullptr;
    DT_Object* object_ = nullptr;
    Vec3 size_{0.0f};
    std::uint32_t kind_ = 0;

private:
    void release();
};

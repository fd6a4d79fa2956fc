/*
 * Keeps one collision-library object and its shape in step with the volume's stored placement.
 * Position and orientation are stored even while no object exists, and they are sent to the
 * library only when an object is there.
 */
#include "world/Objeto_colision.h"

#include "base/Log.h"
#include "platform/Collision.h"

#include <cmath>

CObjeto_colision::CObjeto_colision(std::uint32_t tag) : tag_(tag) {}

CObjeto_colision::~CObjeto_colision() {
    release();
}

// The object is destroyed before its shape, since the object was built on that shape.
void CObjeto_colision::release() {
    if (object_ != nullptr) {
        DT_DestroyObject(object_);
        object_ = nullptr;
    }
    if (shape_ != nullptr) {
        DT_DeleteShape(shape_);
        shape_ = nullptr;
    }
}

void CObjeto_colision::replaceShape(DT_Shape* shape) {
    release();
    shape_ = shape;
    object_ = DT_CreateObject(this, shape);
}

void CObjeto_colision::setPosition(float x, float y, float z) {
    position_ = Vec3(x, y, z);
    if (object_ != nullptr) {
        DT_SetPosition(object_, position_);
    }
}

void CObjeto_colision::setOrientation(float x, float y, float z, float w) {
    // The quaternion is built with w first, while the setter takes it last.
    orientation_ = Quat(w, x, y, z);
    if (object_ != nullptr) {
        DT_SetOrientation(object_, orientation_);
    }
}

void CObjeto_colision::setRotationAxisAngle(bool aboutX, bool aboutY, bool aboutZ, float angle) {
    Vec3 axis(aboutX ? 1.0f : 0.0f, aboutY ? 1.0f : 0.0f, aboutZ ? 1.0f : 0.0f);
    float length = vec3Length(axis);
    if (length == 0.0f) {
        LOG_WARNING("world", "rotation about no axis taken as no rotation");
        setOrientation(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // Example: aboutX and aboutY with angle pi give axis (1,1,0) of length about 1.414, so x and y
    // are each about 0.707 and w is cos(pi/2) = 0.
    Vec3 v = axis * (std::sin(angle * 0.5f) / length);
    setOrientation(v.x, v.y, v.z, std::cos(angle * 0.5f));
}

void CObjeto_colision::getSize(float& x, float& y, float& z) const {
    x = size_.x;
    y = size_.y;
    z = size_.z;
}

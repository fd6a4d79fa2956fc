/*
 * A ground box is either a flat floor or a ramp rising along x or z. The height it gives at a
 * point is interpolated from the box's bottom face up to its centre height. The constructor turns
 * an unknown kind into a floor, builds the box and places it, and the sense flag picks which end
 * of the ramp is low.
 */
#include "world/Objeto_colision_suelo.h"

#include "base/MathHelpers.h"
#include "platform/Collision.h"
#include "render/DebugDraw.h"

#include <algorithm>
#include <cmath>

CObjeto_colision_suelo::CObjeto_colision_suelo(std::uint32_t kind, float px, float py, float pz,
                                               float sx, float sy, float sz, bool sense)
    : CObjeto_colision(kTagGround), sense_(sense) {
    // Any kind above kRampZ becomes kFloor.
    kind_ = kind <= kRampZ ? kind : kFloor;
    makeBox(sx, sy, sz);
    setPosition(px, py, pz);
}

void CObjeto_colision_suelo::render(std::uint32_t colour) const {
    drawWireBox(position_, size_, orientation_, colour, static_cast<int>(kind_), sense_);
}

// Unlike the general volume's builder, this leaves kind_ alone, since here it holds the ground
// kind.
void CObjeto_colision_suelo::makeBox(float x, float y, float z) {
    size_ = Vec3(x, y, z);
    replaceShape(DT_NewBox(x, y, z));
}

bool CObjeto_colision_suelo::isFlat() const {
    if (kind_ == kFloor) {
        return true;
    }
    // A ramp of no length would divide by zero; it has no slope to climb.
    return (kind_ == kRampX ? size_.x : size_.z) == 0.0f;
}

float CObjeto_colision_suelo::getHeightAt(const Vec3& point) const {
    const float low = position_.y - size_.y * 0.5f;
    const float high = position_.y;
    if (isFlat()) {
        return low;
    }
    float t;
    float start;
    float end;
    if (kind_ == kRampX) {
        t = point.x;
        float half = size_.x * 0.5f;
        // With sense set, an x ramp starts low at +x, while a z ramp starts low at -z.
        start = sense_ ? position_.x + half : position_.x - half;
        end = sense_ ? position_.x - half : position_.x + half;
    } else {
        t = point.z;
        float half = size_.z * 0.5f;
        start = sense_ ? position_.z - half : position_.z + half;
        end = sense_ ? position_.z + half : position_.z - half;
    }
    // Example: an x ramp at (0,2,0), size (4,2,4), sense false gives start -2, end 2, low 1, high
    // 2; at x=1, h = 1 + 1/4 * 3 = 1.75.
    float h = low + (high - low) / (end - start) * (t - start);
    // Not std::clamp: a box of negative height must not be undefined.
    h = std::max(h, low);
    return std::min(h, high);
}

Vec3 CObjeto_colision_suelo::getSlopeDirection(float yaw) const {
    Vec3 d = directionFromYaw(yaw);
    if (!isFlat()) {
        // For any yaw, y is replaced by half the box height before the vector is normalised.
        d.y = size_.y * 0.5f;
    }
    return vec3Normalize(d);
}

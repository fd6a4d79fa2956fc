#pragma once

// Stand-in for the renderer's debug wire drawing, which does not exist yet:
// the calls the collision volumes make, with their final signatures, drawing
// nothing. Replace the include with the renderer's header when it lands.

#include "core/Math.h"

#include <cstdint>

namespace standin {

inline void drawWireSphere(const Vec3& /*centre*/, float /*radius*/, int /*segments*/,
                           std::uint32_t /*colour*/) {}
// mode 1 and 2 mark a ramp along x or z; flag picks the face the marker rises to.
inline void drawWireBox(const Vec3& /*centre*/, const Vec3& /*size*/, const Quat& /*rotation*/,
                        std::uint32_t /*colour*/, int /*mode*/, bool /*flag*/) {}
inline void drawWireCylinder(const Vec3& /*centre*/, const Vec3& /*size*/,
                             std::uint32_t /*colour*/) {}

}  // namespace standin

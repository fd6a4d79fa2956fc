/*
 * Builds the general volume's sphere, box, capsule and triangle-mesh shapes and draws the first
 * three for debugging. Each builder records the kind and the size first, then swaps in a new
 * library shape through replaceShape.
 */
#include "world/Objeto_colision_LOD.h"

#include "base/Log.h"
#include "platform/Collision.h"
#include "render/DebugDraw.h"

#include <algorithm>

CObjeto_colision_LOD::CObjeto_colision_LOD(std::uint32_t tag) : CObjeto_colision(tag) {}

CObjeto_colision_LOD::CObjeto_colision_LOD(std::uint32_t tag, int kind) : CObjeto_colision(tag) {
    // Example: kind 5 or -1 gives kSphere.
    kind_ =
        kind >= 0 && kind <= static_cast<int>(kMesh) ? static_cast<std::uint32_t>(kind) : kSphere;
}

void CObjeto_colision_LOD::render(std::uint32_t colour) const {
    switch (kind_) {
        case kSphere:
            drawWireSphere(position_, size_.x, 25, colour);
            break;
        case kBox:
            drawWireBox(position_, size_, orientation_, colour, 0, false);
            break;
        case kCapsule:
            drawWireCylinder(position_ + Vec3(0.0f, 0.375f, 0.0f), size_, colour);
            break;
        // A mesh, or any other kind, draws nothing.
        default:
            break;
    }
}

void CObjeto_colision_LOD::makeSphere(float radius) {
    kind_ = kSphere;
    // All three components hold the radius; getRadius reads x.
    size_ = Vec3(radius);
    replaceShape(DT_NewSphere(radius));
}

void CObjeto_colision_LOD::makeBox(float x, float y, float z) {
    kind_ = kBox;
    size_ = Vec3(x, y, z);
    replaceShape(DT_NewBox(x, y, z));
}

void CObjeto_colision_LOD::makeCapsule(float radius, float length) {
    kind_ = kCapsule;
    // Stored as (radius, length, radius) so that getRadius reads x and getSizeY reads the length.
    size_ = Vec3(radius, length, radius);
    replaceShape(DT_NewLineSegment(Vec3(0.0f), Vec3(0.0f, length, 0.0f)));
    // The margin grows the segment into a capsule of that radius; it must follow replaceShape
    // because it is set on the fresh object.
    DT_SetMargin(object_, radius);
}

void CObjeto_colision_LOD::makeMesh(std::vector<Vec3> a, std::vector<Vec3> b, std::vector<Vec3> c) {
    kind_ = kMesh;
    // Example: lists of 4, 3 and 5 points keep 3 triangles.
    size_t count = std::min({a.size(), b.size(), c.size()});
    if (b.size() != a.size() || c.size() != a.size()) {
        LOG_WARNING("world", "mesh corner lists of %zu, %zu and %zu points: %zu triangles kept",
                    a.size(), b.size(), c.size(), count);
    }
    // The shape stays open while each Begin, Vertex and End group adds one triangle, until
    // DT_EndComplexShape closes it.
    DT_Shape* shape = DT_NewComplexShape(nullptr);
    for (size_t i = 0; i < count; ++i) {
        DT_Begin();
        DT_Vertex(a[i]);
        DT_Vertex(b[i]);
        DT_Vertex(c[i]);
        DT_End();
    }
    DT_EndComplexShape();
    replaceShape(shape);
}

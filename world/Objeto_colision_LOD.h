#pragma once

#include "world/Objeto_colision.h"

#include <vector>

class IEntity3D;

// The general collision volume of characters, hit volumes, scenery, trigger
// boxes and bone trackers. Shape kinds: 0 sphere, 1 box, 2 capsule, 3
// triangle mesh.
class CObjeto_colision_LOD : public CObjeto_colision {
public:
    enum : std::uint32_t { kSphere = 0, kBox = 1, kCapsule = 2, kMesh = 3 };

    explicit CObjeto_colision_LOD(std::uint32_t tag);
    // A kind outside 0..3 gives a sphere.
    CObjeto_colision_LOD(std::uint32_t tag, int kind);

    void render(std::uint32_t colour) const override;

    // Not owned; the entity the volume belongs to.
    void setOwner(IEntity3D* owner) { owner_ = owner; }
    IEntity3D* getOwner() const { return owner_; }

    void makeSphere(float radius);
    // Full extents, centred on the position.
    void makeBox(float x, float y, float z);
    // The position is the bottom end of the axis: the volume reaches from
    // radius below it to length + radius above it.
    void makeCapsule(float radius, float length);
    // Triangle i is (a[i], b[i], c[i]); the size is left as it was. Lists of
    // unequal length are cut to the shortest.
    void makeMesh(std::vector<Vec3> a, std::vector<Vec3> b, std::vector<Vec3> c);

private:
    IEntity3D* owner_ = nullptr;
};

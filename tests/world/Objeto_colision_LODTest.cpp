/*
 * Tests the level-of-detail collision volume built on the DT_ collision library. It covers kind
 * clamping, capsule extents, replacing one shape with another, rotation about chosen axes, and
 * triangle meshes built from three corner lists. Checks feel where the solid actually lies, either
 * by overlapping a small probe sphere or by casting a ray, instead of trusting stored sizes.
 * CLogCapture counts the warnings that bad input is expected to log.
 */
#include "base/Log.h"
#include "platform/Collision.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// The common point is thrown away; only whether the two shapes overlap matters.
bool touches(const CObjeto_colision& a, const CObjeto_colision& b) {
    Vec3 point;
    return DT_GetCommonPoint(a.getObject(), b.getObject(), point);
}

// A small sphere to feel where a volume is.
struct Probe {
    // At radius 0.05 the probe touches when its centre is within 0.05 of the surface, which is why
    // the checks use a margin of 0.04 to touch and 0.06 to miss.
    Probe() { volume.makeSphere(0.05f); }
    bool at(const CObjeto_colision& target, float x, float y, float z) {
        volume.setPosition(x, y, z);
        return touches(target, volume);
    }
    CObjeto_colision_LOD volume{kTagHitVolume};
};

bool rayHits(const CObjeto_colision& target, const Vec3& from, const Vec3& to) {
    float param = 0;
    Vec3 normal;
    return DT_ObjectRayCast(target.getObject(), from, to, FLT_MAX, param, normal);
}

}  // namespace

TEST(Objeto_colision_LODTest, KindOutsideTheShapesIsASphere) {
    // Each pair is a requested kind and the kind expected back: 0, 2 and 3 are kept, while 7, 4
    // and -1 fall back to 0.
    const int kinds[][2] = {{7, 0}, {4, 0}, {-1, 0}, {0, 0}, {2, 2}, {3, 3}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k[0]);
        EXPECT_EQ(CObjeto_colision_LOD(kTagScenery, k[0]).getKind(),
                  static_cast<std::uint32_t>(k[1]));
    }
}

TEST(Objeto_colision_LODTest, CapsuleStandsOnItsPosition) {
    CObjeto_colision_LOD body(kTagCharacterBody);
    body.makeCapsule(0.5f, 1.75f);
    body.setPosition(2, 1, 3);
    EXPECT_FLOAT_EQ(body.getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(body.getSizeY(), 1.75f);
    Probe probe;
    // With radius 0.5 and size 1.75, the capsule spans y from 1 - 0.5 = 0.5 up to 1 + 1.75 + 0.5 =
    // 3.25 around position y = 1.
    EXPECT_TRUE(probe.at(body, 2, 1 + 2.25f + 0.04f, 3));
    EXPECT_FALSE(probe.at(body, 2, 1 + 2.25f + 0.06f, 3));
    EXPECT_TRUE(probe.at(body, 2, 1 - 0.54f, 3));
    EXPECT_FALSE(probe.at(body, 2, 1 - 0.56f, 3));
}

TEST(Objeto_colision_LODTest, NewShapeReplacesTheOldAtTheOrigin) {
    CObjeto_colision_LOD volume(kTagHitVolume);
    volume.makeBox(1, 1, 1);
    volume.setPosition(10, 0, 0);
    DT_Scene* scene = DT_CreateScene();
    DT_AddObject(scene, volume.getObject());

    // The new sphere has size (2, 2, 2) and sits at the origin until the volume is placed again,
    // so the probe at the old place x = 10 finds nothing.
    volume.makeSphere(2);
    float x = 0;
    float y = 0;
    float z = 0;
    volume.getSize(x, y, z);
    EXPECT_EQ(Vec3(x, y, z), Vec3(2));
    Probe probe;
    EXPECT_TRUE(probe.at(volume, 0, 1.9f, 0));
    EXPECT_FALSE(probe.at(volume, 10, 0, 0));
    // The old object left the scene with its shape; the new one is not in it.
    float param = 0;
    Vec3 normal;
    EXPECT_EQ(DT_RayCast(scene, nullptr, Vec3(-20, 0, 0), Vec3(20, 0, 0), 1, param, normal),
              nullptr);

    volume.setPosition(10, 0, 0);
    // Once the volume is moved back to x = 10, the sphere's edge reaches x = 12, so the probe at
    // 11.9 touches.
    EXPECT_TRUE(probe.at(volume, 11.9f, 0, 0));
    DT_AddObject(scene, volume.getObject());
    // Callbacks and ray casts hand back the volume itself.
    EXPECT_EQ(DT_RayCast(scene, nullptr, Vec3(-20, 0, 0), Vec3(20, 0, 0), 1, param, normal),
              &volume);
    DT_DestroyScene(scene);
}

TEST(Objeto_colision_LODTest, RotationAboutChosenAxes) {
    CObjeto_colision_LOD box(kTagScenery);
    box.makeBox(1, 1, 4);
    // A quarter turn about y moves the box's long z side (4) onto x, so the probe at x = 1.9
    // touches and the one at z = 1.9 misses.
    box.setRotationAxisAngle(false, true, false, kHalfPi);
    Probe probe;
    EXPECT_TRUE(probe.at(box, 1.9f, 0, 0));
    EXPECT_FALSE(probe.at(box, 0, 0, 1.9f));

    CLogCapture log;
    // With no axis chosen, the orientation comes back finite with the long side on z again, and
    // one warning is logged.
    box.setRotationAxisAngle(false, false, false, 1.0f);
    EXPECT_TRUE(probe.at(box, 0, 0, 1.9f));
    const Quat& q = box.getOrientation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST(Objeto_colision_LODTest, MeshFromCornerLists) {
    // Two triangles side by side in the plane x = 0.
    const std::vector<Vec3> a = {Vec3(0, 0, 0), Vec3(0, 0, 10)};
    const std::vector<Vec3> b = {Vec3(0, 0, 5), Vec3(0, 0, 15)};
    const std::vector<Vec3> c = {Vec3(0, 5, 0), Vec3(0, 5, 10)};
    const Vec3 first(-5, 1, 1);
    const Vec3 second(-5, 1, 11);
    struct Row {
        const char* fault;
        size_t countB;
        size_t countC;
        bool hitsFirst;
        bool hitsSecond;
        int warnings;
    };
    const Row rows[] = {
        {"equal lists", 2, 2, true, true, 0},
        {"short third list read past its end", 2, 1, true, false, 1},
        {"short second list read past its end", 0, 2, false, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CLogCapture log;
        CObjeto_colision_LOD mesh(kTagScenery);
        mesh.makeSphere(3);
        // Triangle i is built from a[i], b[i] and c[i]; the rays along +X at z = 1 and z = 11 test
        // the first and the second triangle.
        mesh.makeMesh(a, std::vector<Vec3>(b.begin(), b.begin() + row.countB),
                      std::vector<Vec3>(c.begin(), c.begin() + row.countC));
        mesh.setPosition(0, 0, 0);
        EXPECT_EQ(mesh.getKind(), CObjeto_colision_LOD::kMesh);
        // makeMesh changes the kind but leaves the radius of 3 set by the earlier makeSphere.
        EXPECT_FLOAT_EQ(mesh.getRadius(), 3);  // the size stays
        EXPECT_EQ(rayHits(mesh, first, first + Vec3(1, 0, 0)), row.hitsFirst);
        EXPECT_EQ(rayHits(mesh, second, second + Vec3(1, 0, 0)), row.hitsSecond);
        EXPECT_EQ(log.count(LogLevel::Warning), row.warnings);
    }
}

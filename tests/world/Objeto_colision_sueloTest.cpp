/*
 * Checks the ground collision object against tables of boxes. A floor reads its bottom face at any
 * point. A ramp rises across its length along x or z, from the box's bottom to its centre height,
 * and runs the other way when its sense flag is set; a zero-length ramp stays at its bottom. A
 * second table checks the direction a yaw gives on each kind. A last test checks the tag, the
 * fallback for an unknown kind and the collision box's extent around its centre.
 */
#include "platform/Collision.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Objeto_colision_suelo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One ground's constructor arguments: its kind, the box centre, its full size, and the sense flag
// that reverses a ramp.
struct Ground {
    std::uint32_t kind;
    Vec3 centre;
    Vec3 size;
    bool sense;
};

const Ground kFloor{CObjeto_colision_suelo::kFloor, Vec3(0, 1, 0), Vec3(10, 2, 10), false};
// Kind 5 is none of the named kinds; the rows expect it to read as a floor, and getKind to report
// kFloor.
const Ground kUnknownKind{5, Vec3(0, 1, 0), Vec3(10, 2, 10), false};
const Ground kRampX{CObjeto_colision_suelo::kRampX, Vec3(0, 1, 0), Vec3(10, 2, 4), false};
const Ground kRampXBack{CObjeto_colision_suelo::kRampX, Vec3(0, 1, 0), Vec3(10, 2, 4), true};
const Ground kRampZ{CObjeto_colision_suelo::kRampZ, Vec3(0, 1, 0), Vec3(4, 2, 10), false};
const Ground kRampZBack{CObjeto_colision_suelo::kRampZ, Vec3(0, 1, 0), Vec3(4, 2, 10), true};
// A ramp off the origin that spans x 8 to 12 and rises from y 2 to 3. The rows sit at z 0, outside
// its z span of -6 to -2, which shows that a ramp along x reads only x.
const Ground kRampAway{CObjeto_colision_suelo::kRampX, Vec3(10, 3, -4), Vec3(4, 2, 4), false};
// Zero length along the ramp's axis: the rows expect the bottom height and a level direction, not
// a value got by dividing by that length.
const Ground kFlatRampX{CObjeto_colision_suelo::kRampX, Vec3(0, 1, 0), Vec3(0, 2, 4), false};
const Ground kFlatRampZ{CObjeto_colision_suelo::kRampZ, Vec3(0, 1, 0), Vec3(4, 2, 0), true};

// Builds the object from a table entry, in the constructor's argument order: kind, centre x, y, z,
// size x, y, z, sense.
CObjeto_colision_suelo make(const Ground& g) {
    return CObjeto_colision_suelo(g.kind, g.centre.x, g.centre.y, g.centre.z, g.size.x, g.size.y,
                                  g.size.z, g.sense);
}

}  // namespace

TEST(Objeto_colision_sueloTest, HeightUnderAPoint) {
    struct Row {
        const char* fault;
        const Ground* ground;
        Vec3 point;
        float height;
    };
    // Each row's text names the failure its expectation would catch. Worked case: kRampX spans x
    // -5 to 5, with bottom 0 and centre height 1, so x 2.5 lies 0.75 of the way along and reads
    // 0.75. With sense set, the same x reads 0.25. A ramp along z rises towards -z, so z -2.5
    // reads 0.75.
    const Row rows[] = {
        {"floor is not its bottom face", &kFloor, Vec3(1, 7, 2), 0},
        {"floor depends on the point", &kFloor, Vec3(100, -5, -100), 0},
        {"unknown kind is not a floor", &kUnknownKind, Vec3(4, 0, 0), 0},
        {"ramp start is not its bottom", &kRampX, Vec3(-5, 0, 0), 0},
        {"ramp middle is not half way up", &kRampX, Vec3(0, 0, 0), 0.5f},
        {"ramp end is not the centre's height", &kRampX, Vec3(5, 0, 0), 1},
        {"ramp along x reads z", &kRampX, Vec3(2.5f, 0, 40), 0.75f},
        {"ramp before its start is not clamped", &kRampX, Vec3(-8, 0, 0), 0},
        {"ramp beyond its end is not clamped", &kRampX, Vec3(8, 0, 0), 1},
        {"sense does not reverse a ramp along x", &kRampXBack, Vec3(-5, 0, 0), 1},
        {"sense does not reverse a ramp along x (end)", &kRampXBack, Vec3(2.5f, 0, 0), 0.25f},
        {"ramp along z rises towards +z", &kRampZ, Vec3(0, 0, 5), 0},
        {"ramp along z reads x", &kRampZ, Vec3(40, 0, -2.5f), 0.75f},
        {"ramp along z top", &kRampZ, Vec3(0, 0, -5), 1},
        {"sense does not reverse a ramp along z", &kRampZBack, Vec3(0, 0, -5), 0},
        {"sense does not reverse a ramp along z (end)", &kRampZBack, Vec3(0, 0, 5), 1},
        {"ramp ignores its centre (start)", &kRampAway, Vec3(8, 0, 0), 2},
        {"ramp ignores its centre (middle)", &kRampAway, Vec3(10, 0, 0), 2.5f},
        {"ramp ignores its centre (end)", &kRampAway, Vec3(12, 0, 0), 3},
        {"ramp of no length along x divides by zero", &kFlatRampX, Vec3(0, 0, 0), 0},
        {"ramp of no length along z divides by zero", &kFlatRampZ, Vec3(1, 0, 0), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CObjeto_colision_suelo ground = make(*row.ground);
        // The 1e-5 tolerance absorbs float rounding in the interpolation.
        EXPECT_NEAR(ground.getHeightAt(row.point), row.height, 1e-5f);
    }
}

TEST(Objeto_colision_sueloTest, SlopeDirectionOfAYaw) {
    // 1/sqrt(2), the component of a unit vector at 45 degrees.
    const float r = 1.0f / std::sqrt(2.0f);
    struct Row {
        const char* fault;
        const Ground* ground;
        float yaw;
        Vec3 direction;
    };
    // By these rows a floor gives the yaw's horizontal forward, (sin yaw, 0, cos yaw), with no
    // rise. A ramp with length lifts that to 45 degrees, so yaw 0 on kRampX gives (0, r, r) and
    // yaw -pi/2 gives (-r, r, 0).
    const Row rows[] = {
        {"floor tilts forward", &kFloor, 0, Vec3(0, 0, 1)},
        {"floor ignores the yaw", &kFloor, kHalfPi, Vec3(1, 0, 0)},
        {"ramp is not tilted by half its height", &kRampX, 0, Vec3(0, r, r)},
        {"ramp tilt depends on its sense or axis", &kRampZBack, kPi, Vec3(0, r, -r)},
        {"ramp tilt depends on the yaw", &kRampX, -kHalfPi, Vec3(-r, r, 0)},
        {"ramp of no length tilts", &kFlatRampX, kHalfPi, Vec3(1, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        Vec3 d = make(*row.ground).getSlopeDirection(row.yaw);
        EXPECT_NEAR(d.x, row.direction.x, 1e-5f);
        EXPECT_NEAR(d.y, row.direction.y, 1e-5f);
        EXPECT_NEAR(d.z, row.direction.z, 1e-5f);
    }
}

TEST(Objeto_colision_sueloTest, IsAGroundBoxAroundItsCentre) {
    CObjeto_colision_suelo ground = make(kRampAway);
    EXPECT_EQ(ground.getTag(), static_cast<std::uint32_t>(kTagGround));
    EXPECT_EQ(ground.getKind(), CObjeto_colision_suelo::kRampX);
    EXPECT_EQ(make(kUnknownKind).getKind(), CObjeto_colision_suelo::kFloor);

    // A sphere of radius 0.1 probes the box of kRampAway, which spans x 8 to 12, y 2 to 4 and z -6
    // to -2.
    CObjeto_colision_LOD probe(kTagCharacterBody);
    probe.makeSphere(0.1f);
    Vec3 point;
    probe.setPosition(11.95f, 3.95f, -2.05f);  // inside a corner
    EXPECT_TRUE(DT_GetCommonPoint(ground.getObject(), probe.getObject(), point));
    // 0.15 past the x 12 face is more than the probe's 0.1 radius, so the shapes share no point.
    probe.setPosition(12.15f, 3, -4);  // beyond the +x face
    EXPECT_FALSE(DT_GetCommonPoint(ground.getObject(), probe.getObject(), point));

    // A new box keeps the ramp.
    ground.makeBox(2, 2, 2);
    // The kind and the ramp's height survive a new collision shape: x 10 still reads 2.5, from the
    // sizes given at construction rather than from the 2-unit box.
    EXPECT_EQ(ground.getKind(), CObjeto_colision_suelo::kRampX);
    EXPECT_NEAR(ground.getHeightAt(Vec3(10, 0, 0)), 2.5f, 1e-5f);
}

#include "platform/Collision.h"

#include "base/Log.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Every query here is a stateless pair query: Bullet's persistent manifolds
// are never kept from one call to the next, so a removed or moved object can
// never leave a stale contact behind. Our own scenes hold plain object lists;
// the pair search is a sweep over the objects' bounding boxes per test.

namespace {

const char* const kChannel = "collision";

btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

// Bullet wants a collision world for its pair queries (the dispatcher and
// the algorithm pools). Objects are never added to it.
struct BulletContext {
    BulletContext() {
        // Bullet's own sphere-triangle test leaves out the triangle's
        // margin, which is how a mesh object's margin reaches it; the
        // general convex test keeps it.
        btCollisionAlgorithmCreateFunc* contacts = configuration.getCollisionAlgorithmCreateFunc(
            CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
        btCollisionAlgorithmCreateFunc* closest = configuration.getClosestPointsAlgorithmCreateFunc(
            CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
        for (auto [a, b] : {std::pair(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE),
                            std::pair(TRIANGLE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE)}) {
            dispatcher.registerCollisionCreateFunc(a, b, contacts);
            dispatcher.registerClosestPointsCreateFunc(a, b, closest);
        }
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

BulletContext& bullet() {
    static BulletContext context;
    return context;
}

}  // namespace

struct DT_Shape {
    enum class Kind { Sphere, Box, Segment, Complex };
    Kind kind = Kind::Sphere;
    float radius = 0.0f;
    btVector3 halfExtents{0, 0, 0};
    Vec3 from{0.0f};
    Vec3 to{0.0f};

    // Complex shapes: the triangles and the tree over them, shared by every
    // object of the shape. Empty while the shape is being built, and when it
    // holds no triangle.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
    std::vector<Vec3> polygon;
    bool inPolygon = false;

    // Objects using the shape; it is freed when the caller has deleted it
    // and the last of them is gone.
    int users = 0;
    bool deleted = false;
};

struct DT_Object {
    void* client = nullptr;
    DT_Shape* shape = nullptr;
    float margin = 0.0f;
    btTransform placement = btTransform::getIdentity();
    // Where the Bullet shape sits in the object's frame (a segment's
    // capsule is centred on the segment's middle and lies along it).
    btTransform local = btTransform::getIdentity();
    // The shape as this object sees it, margin included; null for a mesh
    // without triangles, which meets nothing.
    std::unique_ptr<btCollisionShape> body;
    btCollisionObject bulletObject;
    std::vector<DT_Scene*> scenes;
    std::vector<DT_RespTable*> tables;
};

struct DT_Scene {
    std::vector<DT_Object*> objects;
};

namespace {

struct Response {
    DT_ResponseCallback callback;
    DT_ResponseType type;
    void* clientData;
};

}  // namespace

struct DT_RespTable {
    DT_ResponseClass classCount = 0;
    std::unordered_map<const DT_Object*, DT_ResponseClass> classOf;
    std::vector<std::vector<Response>> classResponses;
    std::map<std::pair<DT_ResponseClass, DT_ResponseClass>, std::vector<Response>> pairResponses;
};

namespace {

DT_Shape* gBuilding = nullptr;

template <typename T>
void eraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) {
        list.erase(it);
    }
}

void releaseShapeUse(DT_Shape* shape) {
    --shape->users;
    if (shape->deleted && shape->users == 0) {
        delete shape;
    }
}

void rebuildBody(DT_Object* object) {
    const DT_Shape& shape = *object->shape;
    const float m = object->margin;
    object->local = btTransform::getIdentity();
    object->body.reset();
    switch (shape.kind) {
        case DT_Shape::Kind::Sphere:
            object->body = std::make_unique<btSphereShape>(shape.radius + m);
            break;
        case DT_Shape::Kind::Box: {
            // Bullet rounds a box's corners by its margin inside the given
            // extents; growing the extents by the margin makes the rounded
            // box exactly the box inflated by a sphere of that radius.
            auto box = std::make_unique<btBoxShape>(shape.halfExtents + btVector3(m, m, m));
            box->setMargin(m);
            object->body = std::move(box);
            break;
        }
        case DT_Shape::Kind::Segment: {
            btVector3 a = toBt(shape.from);
            btVector3 b = toBt(shape.to);
            btVector3 axis = b - a;
            float length = axis.length();
            object->local.setOrigin((a + b) * 0.5f);
            if (length > 0.0f) {
                // Bullet's capsule lies along its local y.
                btVector3 y(0, 1, 0);
                btVector3 dir = axis / length;
                btVector3 cross = y.cross(dir);
                float crossLength = cross.length();
                if (crossLength > 1e-6f) {
                    object->local.setRotation(
                        btQuaternion(cross / crossLength, std::atan2(crossLength, y.dot(dir))));
                } else if (dir.y() < 0.0f) {
                    object->local.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
                }
            }
            object->body = std::make_unique<btCapsuleShape>(m, length);
            break;
        }
        case DT_Shape::Kind::Complex:
            if (shape.tree) {
                auto instance = std::make_unique<btBvhTriangleMeshShape>(shape.mesh.get(), true,
                                                                         /*buildBvh=*/false);
                instance->setOptimizedBvh(shape.tree->getOptimizedBvh());
                // Bullet's default margin would add an invisible skin to
                // every wall: only ours is given.
                instance->setMargin(m);
                object->body = std::move(instance);
            }
            break;
    }
    object->bulletObject.setCollisionShape(object->body.get());
    object->bulletObject.setWorldTransform(object->placement * object->local);
}

void updateTransform(DT_Object* object) {
    object->bulletObject.setWorldTransform(object->placement * object->local);
}

// The deepest contact of a pair, seen from the first object of our call.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    explicit DeepestContact(const btCollisionObject* first) : first_(first) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports points that are merely close.
        if (cp.getDistance() > 0.0f || cp.getDistance() >= depth) {
            return 0;
        }
        depth = cp.getDistance();
        found = true;
        // The pair may come swapped from Bullet's dispatcher.
        if (wrap0->getCollisionObject() == first_) {
            onFirst = cp.getPositionWorldOnA();
            onSecond = cp.getPositionWorldOnB();
        } else {
            onFirst = cp.getPositionWorldOnB();
            onSecond = cp.getPositionWorldOnA();
        }
        return 0;
    }

    const btCollisionObject* first_;
    bool found = false;
    btScalar depth = BT_LARGE_FLOAT;
    btVector3 onFirst{0, 0, 0};
    btVector3 onSecond{0, 0, 0};
};

bool inflatedMesh(const DT_Object& object) {
    return object.shape->kind == DT_Shape::Kind::Complex && object.margin > 0.0f;
}

// The deepest point of two boxes by separating axes. Bullet's general
// convex test loses its way when two boxes without a margin lie one inside
// the other, and gives a vector shorter than any way out.
struct DeepestBoxPoint : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB,
                         btScalar distance) override {
        if (distance > 0.0f || distance >= depth) {
            return;
        }
        depth = distance;
        found = true;
        onSecond = pointOnB;
        onFirst = pointOnB + normalOnB * distance;
    }

    bool found = false;
    btScalar depth = BT_LARGE_FLOAT;
    btVector3 onFirst{0, 0, 0};
    btVector3 onSecond{0, 0, 0};
};

bool bareBox(const DT_Object& object) {
    return object.shape->kind == DT_Shape::Kind::Box && object.margin == 0.0f;
}

bool deepestBoxContact(DT_Object* a, DT_Object* b, DT_CollData& coll) {
    btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->body.get()),
                              static_cast<const btBoxShape*>(b->body.get()));
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = a->bulletObject.getWorldTransform();
    input.m_transformB = b->bulletObject.getWorldTransform();
    DeepestBoxPoint result;
    detector.getClosestPoints(input, result, nullptr);
    if (!result.found) {
        return false;
    }
    coll.point1 = fromBt(result.onFirst);
    coll.point2 = fromBt(result.onSecond);
    coll.normal = coll.point2 - coll.point1;
    return true;
}

bool deepestContact(DT_Object* a, DT_Object* b, DT_CollData& coll) {
    if (!a->body || !b->body) {
        return false;
    }
    if (bareBox(*a) && bareBox(*b)) {
        return deepestBoxContact(a, b, coll);
    }
    DeepestContact result(&a->bulletObject);
    if (inflatedMesh(*a) || inflatedMesh(*b)) {
        // Bullet picks a mesh's triangles by the other shape's box grown by
        // this distance only, not by the mesh's margin.
        result.m_closestDistanceThreshold = a->margin + b->margin + 1e-3f;
    }
    bullet().world.contactPairTest(&a->bulletObject, &b->bulletObject, result);
    if (!result.found) {
        return false;
    }
    coll.point1 = fromBt(result.onFirst);
    coll.point2 = fromBt(result.onSecond);
    coll.normal = coll.point2 - coll.point1;
    return true;
}

// The point of a sphere, box or capsule (margin included) nearest to p; p
// itself when it lies inside.
Vec3 nearestPoint(const DT_Object& object, const Vec3& p) {
    const DT_Shape& shape = *object.shape;
    Vec3 local = fromBt(object.placement.invXform(toBt(p)));
    Vec3 core(0.0f);
    float radius = object.margin;
    switch (shape.kind) {
        case DT_Shape::Kind::Sphere:
            radius += shape.radius;
            break;
        case DT_Shape::Kind::Box: {
            Vec3 h = fromBt(shape.halfExtents);
            core = glm::clamp(local, -h, h);
            break;
        }
        case DT_Shape::Kind::Segment: {
            Vec3 ab = shape.to - shape.from;
            float len2 = glm::dot(ab, ab);
            float s = len2 > 0.0f ? std::clamp(glm::dot(local - shape.from, ab) / len2, 0.0f, 1.0f)
                                  : 0.0f;
            core = shape.from + ab * s;
            break;
        }
        case DT_Shape::Kind::Complex:
            return p;
    }
    Vec3 offset = local - core;
    float distance = glm::length(offset);
    if (distance <= radius) {
        return p;
    }
    return fromBt(object.placement(toBt(core + offset * (radius / distance))));
}

// A point both objects share, given their deepest points. A mesh has no
// inside: its deepest point lies on a triangle and in the other volume.
// Those of a flat contact between volumes may lie anywhere on it and their
// middle off the overlap: projecting back and forth between two convex
// volumes that meet closes in on a point of both.
Vec3 pointOfBoth(const DT_Object& a, const DT_Object& b, const DT_CollData& deepest) {
    if (a.shape->kind == DT_Shape::Kind::Complex) {
        return deepest.point1;
    }
    if (b.shape->kind == DT_Shape::Kind::Complex) {
        return deepest.point2;
    }
    Vec3 point = (deepest.point1 + deepest.point2) * 0.5f;
    for (int step = 0; step < 64; ++step) {
        Vec3 onA = nearestPoint(a, point);
        point = nearestPoint(b, onA);
        if (glm::length(point - onA) <= 1e-5f) {
            break;
        }
    }
    return point;
}

void worldBounds(const DT_Object* object, btVector3& low, btVector3& high) {
    object->body->getAabb(object->bulletObject.getWorldTransform(), low, high);
}

// Clips the ray from + t d to the box; false when it misses it for every t
// in [t0, t1].
bool clipRayToBox(const btVector3& from, const btVector3& d, const btVector3& low,
                  const btVector3& high, float& t0, float& t1) {
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        float inv = 1.0f / d[axis];
        float near = (low[axis] - from[axis]) * inv;
        float far = (high[axis] - from[axis]) * inv;
        if (near > far) {
            std::swap(near, far);
        }
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// Ray casts against spheres, boxes and capsules are solved exactly here:
// Bullet's convex casts lose hits on shapes without a margin and near the
// ray's start. Rays are o + t d in the shape's frame, 0 <= t <= tMax; each
// returns the entry t and the outward normal there.
struct RayHit {
    float t = 0.0f;
    Vec3 normal{0.0f};
};

bool rayPastSphere(const Vec3& o, const Vec3& d, const Vec3& centre, float radius, float tMax,
                   RayHit& hit) {
    Vec3 m = o - centre;
    float a = glm::dot(d, d);
    float b = glm::dot(m, d);
    float c = glm::dot(m, m) - radius * radius;
    float disc = b * b - a * c;
    if (disc < 0.0f || b > 0.0f) {
        return false;
    }
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f || t > tMax) {
        return false;
    }
    hit.t = t;
    hit.normal = vec3Normalize(o + d * t - centre);
    return true;
}

// The side of the capsule from a to b (unit axis u, length len).
bool rayPastCylinder(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& u, float len,
                     float radius, float tMax, RayHit& hit) {
    Vec3 m = o - a;
    Vec3 dp = d - u * glm::dot(d, u);
    Vec3 mp = m - u * glm::dot(m, u);
    float qa = glm::dot(dp, dp);
    if (qa < 1e-12f) {
        return false;  // along the axis: the end caps decide
    }
    float qb = glm::dot(mp, dp);
    float qc = glm::dot(mp, mp) - radius * radius;
    float disc = qb * qb - qa * qc;
    if (disc < 0.0f) {
        return false;
    }
    float t = (-qb - std::sqrt(disc)) / qa;
    if (t < 0.0f || t > tMax) {
        return false;
    }
    float s = glm::dot(m + d * t, u);
    if (s < 0.0f || s > len) {
        return false;
    }
    hit.t = t;
    hit.normal = vec3Normalize(o + d * t - (a + u * s));
    return true;
}

bool rayPastCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float radius,
                    float tMax, RayHit& hit) {
    Vec3 axis = b - a;
    float len = vec3Length(axis);
    bool found = false;
    RayHit part;
    if (len > 0.0f && rayPastCylinder(o, d, a, axis / len, len, radius, tMax, part)) {
        hit = part;
        found = true;
    }
    for (const Vec3& end : {a, b}) {
        if (rayPastSphere(o, d, end, radius, found ? hit.t : tMax, part)) {
            hit = part;
            found = true;
        }
    }
    return found;
}

bool rayPastAlignedBox(const Vec3& o, const Vec3& d, const Vec3& half, float tMax, RayHit& hit) {
    float t0 = 0.0f;
    float t1 = tMax;
    int entryAxis = -1;
    float entrySign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(o[axis]) > half[axis]) {
                return false;
            }
            continue;
        }
        float near = (-half[axis] - o[axis]) / d[axis];
        float far = (half[axis] - o[axis]) / d[axis];
        float sign = -1.0f;
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        if (near > t0) {
            t0 = near;
            entryAxis = axis;
            entrySign = sign;
        }
        t1 = std::min(t1, far);
        if (t0 > t1) {
            return false;
        }
    }
    if (entryAxis < 0) {
        return false;  // starts inside
    }
    hit.t = t0;
    hit.normal = Vec3(0.0f);
    hit.normal[entryAxis] = entrySign;
    return true;
}

// A box of half extents h grown by a sphere of radius m: three boxes each
// grown along one axis, and capsules along the twelve edges.
bool rayPastRoundedBox(const Vec3& o, const Vec3& d, const Vec3& h, float m, float tMax,
                       RayHit& hit) {
    bool found = false;
    float best = tMax;
    RayHit part;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 grown = h;
        grown[axis] += m;
        if (rayPastAlignedBox(o, d, grown, best, part)) {
            hit = part;
            best = part.t;
            found = true;
        }
        if (m == 0.0f) {
            return found;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3;
        int v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                Vec3 a(0.0f);
                a[u] = su * h[u];
                a[v] = sv * h[v];
                Vec3 b = a;
                a[axis] = -h[axis];
                b[axis] = h[axis];
                if (rayPastCapsule(o, d, a, b, m, best, part)) {
                    hit = part;
                    best = part.t;
                    found = true;
                }
            }
        }
    }
    return found;
}

// Squared distance from p to the box of half extents h.
float distanceToBoxSquared(const Vec3& p, const Vec3& h) {
    Vec3 outside = glm::max(glm::abs(p) - h, Vec3(0.0f));
    return glm::dot(outside, outside);
}

float distanceToSegmentSquared(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float s = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = a + ab * s - p;
    return glm::dot(q, q);
}

// In the object's own frame (placement only; the shape's own offsets are
// applied here).
bool rayPastConvex(const DT_Object& object, const Vec3& o, const Vec3& d, float tMax, RayHit& hit) {
    const DT_Shape& shape = *object.shape;
    const float m = object.margin;
    switch (shape.kind) {
        case DT_Shape::Kind::Sphere: {
            float r = shape.radius + m;
            if (glm::dot(o, o) <= r * r) {
                hit = RayHit{};
                return true;
            }
            return rayPastSphere(o, d, Vec3(0.0f), r, tMax, hit);
        }
        case DT_Shape::Kind::Box: {
            Vec3 h = fromBt(shape.halfExtents);
            if (distanceToBoxSquared(o, h) <= m * m) {
                hit = RayHit{};
                return true;
            }
            return rayPastRoundedBox(o, d, h, m, tMax, hit);
        }
        case DT_Shape::Kind::Segment:
            if (distanceToSegmentSquared(o, shape.from, shape.to) <= m * m) {
                hit = RayHit{};
                return true;
            }
            return rayPastCapsule(o, d, shape.from, shape.to, m, tMax, hit);
        case DT_Shape::Kind::Complex:
            break;
    }
    return false;
}

bool rayAgainstObject(DT_Object* object, const Vec3& from, const Vec3& to, float maxParam,
                      float& param, Vec3& normal) {
    if (!object->body || !(maxParam >= 0.0f)) {
        return false;
    }
    btVector3 origin = toBt(from);
    btVector3 d = toBt(to) - origin;
    if (d.length2() == 0.0f) {
        return false;
    }
    btVector3 low;
    btVector3 high;
    worldBounds(object, low, high);
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    low -= slack;
    high += slack;
    // Cut the (maybe endless) ray to the stretch that crosses the object's
    // box: Bullet casts finite segments only, and short ones stay precise.
    float t0 = 0.0f;
    float t1 = maxParam;
    if (!clipRayToBox(origin, d, low, high, t0, t1)) {
        return false;
    }

    if (object->shape->kind != DT_Shape::Kind::Complex) {
        btTransform inverse = object->placement.inverse();
        Vec3 o = fromBt(inverse * (origin + d * t0));
        Vec3 dir = fromBt(inverse.getBasis() * d);
        RayHit hit;
        if (!rayPastConvex(*object, o, dir, t1 - t0, hit)) {
            return false;
        }
        param = t0 + hit.t;
        normal = fromBt(object->placement.getBasis() * toBt(hit.normal));
        return true;
    }

    btVector3 start = origin + d * t0;
    btVector3 end = origin + d * t1;
    btTransform startTransform(btQuaternion::getIdentity(), start);
    btTransform endTransform(btQuaternion::getIdentity(), end);
    if (object->margin > 0.0f) {
        // A ray against triangles grown by a sphere is a sphere swept
        // against the bare triangles.
        btSphereShape ball(object->margin);
        // A sweep that starts in contact finds nothing: a ray from inside
        // the margin meets the mesh at once, as it would any other volume.
        btCollisionObject startBall;
        startBall.setCollisionShape(&ball);
        startBall.setWorldTransform(startTransform);
        btCollisionObject bare;
        bare.setCollisionShape(object->shape->tree.get());
        bare.setWorldTransform(object->bulletObject.getWorldTransform());
        DeepestContact inside(&startBall);
        bullet().world.contactPairTest(&startBall, &bare, inside);
        if (inside.found) {
            param = t0;
            normal = Vec3(0.0f);
            return true;
        }
        btCollisionWorld::ClosestConvexResultCallback swept(start, end);
        swept.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        swept.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        btCollisionWorld::objectQuerySingle(&ball, startTransform, endTransform,
                                            &object->bulletObject, object->shape->tree.get(),
                                            object->bulletObject.getWorldTransform(), swept, 0.0f);
        if (!swept.hasHit()) {
            return false;
        }
        param = t0 + swept.m_closestHitFraction * (t1 - t0);
        normal = fromBt(swept.m_hitNormalWorld.safeNormalize());
        return true;
    }
    btCollisionWorld::ClosestRayResultCallback result(start, end);
    // Rays are filtered like objects: without these nothing is hit.
    result.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    result.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    btCollisionWorld::rayTestSingle(startTransform, endTransform, &object->bulletObject,
                                    object->body.get(), object->bulletObject.getWorldTransform(),
                                    result);
    if (!result.hasHit()) {
        return false;
    }
    param = t0 + result.m_closestHitFraction * (t1 - t0);
    normal = fromBt(result.m_hitNormalWorld.safeNormalize());
    return true;
}

void collectResponses(const DT_RespTable& table, DT_ResponseClass c1, DT_ResponseClass c2,
                      std::vector<Response>& out) {
    out.clear();
    const std::vector<Response>& first = table.classResponses[c1];
    out.insert(out.end(), first.begin(), first.end());
    if (c2 != c1) {
        const std::vector<Response>& second = table.classResponses[c2];
        out.insert(out.end(), second.begin(), second.end());
    }
    auto it = table.pairResponses.find({std::min(c1, c2), std::max(c1, c2)});
    if (it != table.pairResponses.end()) {
        out.insert(out.end(), it->second.begin(), it->second.end());
    }
}

}  // namespace

// --- shapes ---

DT_Shape* DT_NewSphere(float radius) {
    auto* shape = new DT_Shape;
    shape->kind = DT_Shape::Kind::Sphere;
    shape->radius = radius;
    return shape;
}

DT_Shape* DT_NewBox(float x, float y, float z) {
    auto* shape = new DT_Shape;
    shape->kind = DT_Shape::Kind::Box;
    shape->halfExtents = btVector3(x, y, z) * 0.5f;
    return shape;
}

DT_Shape* DT_NewLineSegment(const Vec3& from, const Vec3& to) {
    auto* shape = new DT_Shape;
    shape->kind = DT_Shape::Kind::Segment;
    shape->from = from;
    shape->to = to;
    return shape;
}

DT_Shape* DT_NewComplexShape(const void* vertexBase) {
    if (vertexBase != nullptr) {
        LOG_ERROR(kChannel, "complex shapes take their vertices by value; vertex base ignored");
    }
    if (gBuilding != nullptr) {
        LOG_ERROR(kChannel, "a complex shape was begun before the previous one was ended");
        DT_EndComplexShape();
    }
    auto* shape = new DT_Shape;
    shape->kind = DT_Shape::Kind::Complex;
    shape->mesh = std::make_unique<btTriangleMesh>();
    gBuilding = shape;
    return shape;
}

void DT_Begin() {
    if (gBuilding == nullptr) {
        LOG_ERROR(kChannel, "polygon begun outside a complex shape");
        return;
    }
    gBuilding->polygon.clear();
    gBuilding->inPolygon = true;
}

void DT_Vertex(const Vec3& v) {
    if (gBuilding == nullptr || !gBuilding->inPolygon) {
        LOG_ERROR(kChannel, "vertex given outside a polygon");
        return;
    }
    gBuilding->polygon.push_back(v);
}

void DT_End() {
    if (gBuilding == nullptr || !gBuilding->inPolygon) {
        LOG_ERROR(kChannel, "polygon ended that was not begun");
        return;
    }
    const std::vector<Vec3>& p = gBuilding->polygon;
    if (p.size() < 3) {
        LOG_WARNING(kChannel, "polygon with %zu vertices dropped", p.size());
    }
    for (size_t i = 2; i < p.size(); ++i) {
        gBuilding->mesh->addTriangle(toBt(p[0]), toBt(p[i - 1]), toBt(p[i]));
    }
    gBuilding->polygon.clear();
    gBuilding->inPolygon = false;
}

void DT_EndComplexShape() {
    if (gBuilding == nullptr) {
        LOG_ERROR(kChannel, "complex shape ended that was not begun");
        return;
    }
    if (gBuilding->inPolygon) {
        DT_End();
    }
    // Bullet cannot build a tree over nothing: an empty mesh keeps no tree
    // and its objects meet nothing.
    if (gBuilding->mesh->getNumTriangles() > 0) {
        gBuilding->tree = std::make_unique<btBvhTriangleMeshShape>(gBuilding->mesh.get(), true);
        // The shared tree also serves the swept ray casts, as bare triangles.
        gBuilding->tree->setMargin(0.0f);
    }
    gBuilding = nullptr;
}

void DT_DeleteShape(DT_Shape* shape) {
    if (shape == nullptr) {
        return;
    }
    if (shape == gBuilding) {
        gBuilding = nullptr;
    }
    shape->deleted = true;
    if (shape->users == 0) {
        delete shape;
    }
}

// --- objects ---

DT_Object* DT_CreateObject(void* client, DT_Shape* shape) {
    if (shape == nullptr) {
        LOG_ERROR(kChannel, "object created without a shape");
        return nullptr;
    }
    if (shape == gBuilding) {
        LOG_ERROR(kChannel, "object created on a complex shape that is still being built");
        DT_EndComplexShape();
    }
    auto* object = new DT_Object;
    object->client = client;
    object->shape = shape;
    ++shape->users;
    rebuildBody(object);
    return object;
}

void DT_DestroyObject(DT_Object* object) {
    if (object == nullptr) {
        return;
    }
    for (DT_Scene* scene : object->scenes) {
        eraseValue(scene->objects, object);
    }
    for (DT_RespTable* table : object->tables) {
        table->classOf.erase(object);
    }
    DT_Shape* shape = object->shape;
    delete object;
    releaseShapeUse(shape);
}

void DT_SetPosition(DT_Object* object, const Vec3& position) {
    object->placement.setOrigin(toBt(position));
    updateTransform(object);
}

void DT_SetOrientation(DT_Object* object, const Quat& orientation) {
    btQuaternion q(orientation.x, orientation.y, orientation.z, orientation.w);
    if (q.length2() > 0.0f) {
        q.normalize();
    } else {
        q = btQuaternion::getIdentity();
    }
    object->placement.setRotation(q);
    updateTransform(object);
}

void DT_SetMargin(DT_Object* object, float margin) {
    object->margin = std::max(margin, 0.0f);
    rebuildBody(object);
}

// --- scenes ---

DT_Scene* DT_CreateScene() {
    return new DT_Scene;
}

void DT_DestroyScene(DT_Scene* scene) {
    if (scene == nullptr) {
        return;
    }
    for (DT_Object* object : scene->objects) {
        eraseValue(object->scenes, scene);
    }
    delete scene;
}

void DT_AddObject(DT_Scene* scene, DT_Object* object) {
    if (std::find(scene->objects.begin(), scene->objects.end(), object) != scene->objects.end()) {
        return;
    }
    scene->objects.push_back(object);
    object->scenes.push_back(scene);
}

void DT_RemoveObject(DT_Scene* scene, DT_Object* object) {
    auto it = std::find(scene->objects.begin(), scene->objects.end(), object);
    if (it == scene->objects.end()) {
        return;
    }
    scene->objects.erase(it);
    eraseValue(object->scenes, scene);
}

// --- response tables ---

DT_RespTable* DT_CreateRespTable() {
    return new DT_RespTable;
}

void DT_DestroyRespTable(DT_RespTable* table) {
    if (table == nullptr) {
        return;
    }
    for (auto& entry : table->classOf) {
        eraseValue(const_cast<DT_Object*>(entry.first)->tables, table);
    }
    delete table;
}

DT_ResponseClass DT_GenResponseClass(DT_RespTable* table) {
    table->classResponses.emplace_back();
    return table->classCount++;
}

void DT_SetResponseClass(DT_RespTable* table, DT_Object* object, DT_ResponseClass responseClass) {
    if (responseClass >= table->classCount) {
        LOG_ERROR(kChannel, "response class %u was not generated by this table", responseClass);
        return;
    }
    if (table->classOf.insert_or_assign(object, responseClass).second) {
        object->tables.push_back(table);
    }
}

void DT_AddClassResponse(DT_RespTable* table, DT_ResponseClass responseClass,
                         DT_ResponseCallback callback, DT_ResponseType type, void* clientData) {
    if (responseClass >= table->classCount) {
        LOG_ERROR(kChannel, "response class %u was not generated by this table", responseClass);
        return;
    }
    table->classResponses[responseClass].push_back({callback, type, clientData});
}

void DT_AddPairResponse(DT_RespTable* table, DT_ResponseClass class1, DT_ResponseClass class2,
                        DT_ResponseCallback callback, DT_ResponseType type, void* clientData) {
    if (class1 >= table->classCount || class2 >= table->classCount) {
        LOG_ERROR(kChannel, "response classes %u, %u were not both generated by this table", class1,
                  class2);
        return;
    }
    table->pairResponses[{std::min(class1, class2), std::max(class1, class2)}].push_back(
        {callback, type, clientData});
}

int DT_Test(DT_Scene* scene, DT_RespTable* table) {
    struct Entry {
        DT_Object* object;
        DT_ResponseClass responseClass;
        int order;  // place in the scene's list
        btVector3 low;
        btVector3 high;
    };
    std::vector<Entry> entries;
    entries.reserve(scene->objects.size());
    for (size_t i = 0; i < scene->objects.size(); ++i) {
        DT_Object* object = scene->objects[i];
        auto found = table->classOf.find(object);
        if (found == table->classOf.end() || !object->body) {
            continue;
        }
        Entry entry{object, found->second, static_cast<int>(i), {}, {}};
        worldBounds(object, entry.low, entry.high);
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.low.x() < b.low.x(); });

    // Sweep along x for the pairs whose boxes overlap and that have a
    // response; entries are (first, second) in callback order.
    std::vector<std::pair<const Entry*, const Entry*>> pairs;
    std::vector<Response> responses;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        for (size_t j = i + 1; j < entries.size() && entries[j].low.x() <= a.high.x(); ++j) {
            const Entry& b = entries[j];
            if (a.low.y() > b.high.y() || b.low.y() > a.high.y() || a.low.z() > b.high.z() ||
                b.low.z() > a.high.z()) {
                continue;
            }
            collectResponses(*table, a.responseClass, b.responseClass, responses);
            if (responses.empty()) {
                continue;
            }
            bool aFirst = a.responseClass != b.responseClass ? a.responseClass < b.responseClass
                                                             : a.order < b.order;
            pairs.emplace_back(aFirst ? &a : &b, aFirst ? &b : &a);
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) {
        int pLow = std::min(p.first->order, p.second->order);
        int qLow = std::min(q.first->order, q.second->order);
        if (pLow != qLow) {
            return pLow < qLow;
        }
        return std::max(p.first->order, p.second->order) <
               std::max(q.first->order, q.second->order);
    });

    int count = 0;
    for (const auto& [first, second] : pairs) {
        DT_CollData depth;
        if (!deepestContact(first->object, second->object, depth)) {
            continue;
        }
        ++count;
        collectResponses(*table, first->responseClass, second->responseClass, responses);
        DT_CollData simple;
        if (std::any_of(responses.begin(), responses.end(),
                        [](const Response& r) { return r.type != DT_DEPTH_RESPONSE; })) {
            simple.point1 = simple.point2 = pointOfBoth(*first->object, *second->object, depth);
        }
        bool done = false;
        for (const Response& response : responses) {
            const DT_CollData* coll = response.type == DT_DEPTH_RESPONSE ? &depth : &simple;
            if (response.callback(response.clientData, first->object->client,
                                  second->object->client, coll) != DT_CONTINUE) {
                done = true;
            }
        }
        if (done) {
            break;
        }
    }
    return count;
}

// --- queries ---

bool DT_GetCommonPoint(DT_Object* a, DT_Object* b, Vec3& point) {
    DT_CollData coll;
    if (!deepestContact(a, b, coll)) {
        return false;
    }
    point = pointOfBoth(*a, *b, coll);
    return true;
}

void* DT_RayCast(DT_Scene* scene, void* ignoreClient, const Vec3& from, const Vec3& to,
                 float maxParam, float& param, Vec3& normal) {
    void* hit = nullptr;
    float nearest = maxParam;
    for (DT_Object* object : scene->objects) {
        if (ignoreClient != nullptr && object->client == ignoreClient) {
            continue;
        }
        float t = 0.0f;
        Vec3 n(0.0f);
        if (rayAgainstObject(object, from, to, nearest, t, n) && (hit == nullptr || t < nearest)) {
            hit = object->client;
            nearest = t;
            param = t;
            normal = n;
        }
    }
    return hit;
}

bool DT_ObjectRayCast(DT_Object* object, const Vec3& from, const Vec3& to, float maxParam,
                      float& param, Vec3& normal) {
    return rayAgainstObject(object, from, to, maxParam, param, normal);
}

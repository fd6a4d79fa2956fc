/*
 * Collects scenery obstacles and two waypoint lists, then turns the records into collision volumes
 * for a world. readObject fills a working record and appends a copy when its numbers are finite. A
 * triangulo extends the last appended record only while objectOpen_ shows that copy came from the
 * latest objeto. The working record is not cleared between objects, so a missing kind or size
 * comes from the previous obstacle.
 */
#include "world/XMLObjetos_colision_escenario.h"

#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

void XMLObjetos_colision_escenario::onStartElement(const std::string& name,
                                                   const XMLAttributes& attributes) {
    // The root element clears every list and flag, so a second file parsed by the same loader
    // replaces the first rather than adding to it.
    if (name == "objetos_colision_escenario") {
        records_.clear();
        waypoints_.clear();
        alternativeWaypoints_.clear();
        sawObject_ = false;
        objectOpen_ = false;
    } else if (name == "objeto") {
        readObject(attributes);
    } else if (name == "triangulo") {
        readTriangle(attributes);
    } else if (name == "wpt") {
        readWaypoint(name, attributes, waypoints_);
    } else if (name == "wpt_boss") {
        readWaypoint(name, attributes, alternativeWaypoints_);
    }
}

void XMLObjetos_colision_escenario::readObject(const XMLAttributes& attributes) {
    sawObject_ = true;
    // The corner lists are cleared here, so a box's copy does not carry the previous mesh's
    // triangles.
    current_.firstCorners.clear();
    current_.secondCorners.clear();
    current_.thirdCorners.clear();
    bool usable = true;
    const std::string type = getString(attributes, "tipo", "");
    if (type == "esfera") {
        current_.kind = 0;
    } else if (type == "caja") {
        current_.kind = 1;
    } else if (type == "mesh") {
        current_.kind = 3;
    } else {
        reportIssue("<objeto> 'tipo': expected esfera, caja or mesh, found '" + type +
                    "'; the previous kind is kept");
    }
    // A value short of numbers reads its missing ones as 0 and the obstacle
    // stays; one that is no finite number leaves the obstacle out, with the
    // triangles that follow it.
    const std::string leftOut = current_.kind == 3 ? "the obstacle, with its triangles,"
                                                   : "the obstacle";
    Vec4 value;
    usable = readPoint("objeto", attributes, "posicion", 3, value, leftOut);
    current_.position = Vec3(value);
    if (usable && current_.kind != 3) {
        usable = readSize("objeto", attributes, "tamanyo", value, leftOut);
        current_.size = Vec3(value);
    }
    // Reset before the optional read, so that an obstacle without rotacion does not inherit the
    // previous obstacle's rotation.
    current_.rotation = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (usable && attributes.count("rotacion") != 0) {
        usable = readPoint("objeto", attributes, "rotacion", 4, value, leftOut);
        // A short rotation that pads to no quaternion at all stays unturned.
        if (value != Vec4(0.0f)) {
            current_.rotation = value;
        }
    }
    // A rejected objeto clears objectOpen_, so the triangles after it are not attached to an
    // earlier kept obstacle.
    objectOpen_ = usable;
    if (usable) {
        records_.push_back(current_);
    }
}

void XMLObjetos_colision_escenario::readTriangle(const XMLAttributes& attributes) {
    if (!sawObject_) {
        reportIssue("<triangulo> before any <objeto>");
        return;
    }
    Vec4 corners[3];
    bool usable = true;
    const char* keys[3] = {"v1", "v2", "v3"};
    // Reading stops at the first corner that is not finite, so only that corner is reported, and
    // the triangle alone is dropped.
    for (int k = 0; k < 3 && usable; ++k) {
        usable = readPoint("triangulo", attributes, keys[k], 3, corners[k], "the triangle");
    }
    // The triangles of an obstacle that was left out go with it.
    if (!usable || !objectOpen_) {
        return;
    }
    // objectOpen_ means the last readObject appended, so back() is that obstacle. Triangles are
    // added whatever its kind, but only the mesh branch of makeSceneryObject uses them.
    TObjetoColisionData& last = records_.back();
    last.firstCorners.push_back(Vec3(corners[0]));
    last.secondCorners.push_back(Vec3(corners[1]));
    last.thirdCorners.push_back(Vec3(corners[2]));
}

void XMLObjetos_colision_escenario::readWaypoint(const std::string& name,
                                                 const XMLAttributes& attributes,
                                                 std::vector<Vec3>& list) {
    Vec4 value;
    if (readPoint(name, attributes, "posicion", 3, value, "the waypoint")) {
        list.push_back(Vec3(value));
    }
}

std::unique_ptr<CObjeto_colision_LOD> makeSceneryObject(const TObjetoColisionData& record) {
    auto object = std::make_unique<CObjeto_colision_LOD>(kTagScenery);
    const Vec3& p = record.position;
    const Vec4& q = record.rotation;
    // Any kind other than kSphere and kBox builds a mesh from the three corner lists.
    switch (record.kind) {
        case CObjeto_colision_LOD::kSphere:
            // A sphere takes size.x alone and gets no orientation.
            object->makeSphere(record.size.x);
            object->setPosition(p.x, p.y, p.z);
            break;
        case CObjeto_colision_LOD::kBox:
            object->makeBox(record.size.x, record.size.y, record.size.z);
            object->setPosition(p.x, p.y, p.z);
            object->setOrientation(q.x, q.y, q.z, q.w);
            break;
        default:
            object->makeMesh(record.firstCorners, record.secondCorners, record.thirdCorners);
            object->setPosition(p.x, p.y, p.z);
            object->setOrientation(q.x, q.y, q.z, q.w);
            break;
    }
    return object;
}

void addSceneryCollisions(const XMLObjetos_colision_escenario& loader, CCollisionWorld& world) {
    for (const TObjetoColisionData& record : loader.getRecords()) {
        // release gives up the unique_ptr's ownership, so the object is not deleted here.
        // addScenery receives the raw pointer.
        world.addScenery(makeSceneryObject(record).release());
    }
    world.setWaypoints(loader.getWaypoints());
    world.setAlternativeWaypoints(loader.getAlternativeWaypoints());
}

#pragma once

// Reads a level's static obstacles and waypoints ("colisiones_escenario.xml").
// "objeto" opens an obstacle: "tipo" "esfera", "caja" or "mesh" (exactly so;
// another word keeps the previous obstacle's kind), "posicion", "tamanyo"
// (not read for a mesh, which keeps the previous size) and "rotacion" (a
// quaternion x y z w; identity when absent). The "triangulo" elements after
// it ("v1", "v2", "v3") up to the next "objeto" are a mesh's triangles. "wpt"
// and "wpt_boss" append their "posicion" to the two waypoint lists, wherever
// they stand. "objetos_colision_escenario" starts everything afresh.
//
// Every value that cannot be read is reported with what is used instead: a
// value short of numbers (or holding one that is no number) reads 0 where it
// lacks them, a negative size is used without its sign, and an obstacle
// whose numbers are not finite is left out with the triangles that follow.

#include "base/Math.h"
#include "base/XMLParser.h"
#include "world/XMLCollisionValues.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCollisionWorld;
class CObjeto_colision_LOD;

struct TObjetoColisionData {
    std::uint32_t kind = 0;  // shape kind of CObjeto_colision_LOD: 0, 1 or 3
    Vec3 position{0.0f};
    Vec3 size{0.0f};
    Vec4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    std::vector<Vec3> firstCorners;
    std::vector<Vec3> secondCorners;
    std::vector<Vec3> thirdCorners;
};

class XMLObjetos_colision_escenario : public CXMLCollisionValues {
public:
    // In file order.
    const std::vector<TObjetoColisionData>& getRecords() const { return records_; }
    const std::vector<Vec3>& getWaypoints() const { return waypoints_; }
    const std::vector<Vec3>& getAlternativeWaypoints() const { return alternativeWaypoints_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    void readObject(const XMLAttributes& attributes);
    void readTriangle(const XMLAttributes& attributes);
    void readWaypoint(const std::string& name, const XMLAttributes& attributes,
                      std::vector<Vec3>& list);

    TObjetoColisionData current_;
    std::vector<TObjetoColisionData> records_;
    std::vector<Vec3> waypoints_;
    std::vector<Vec3> alternativeWaypoints_;
    bool sawObject_ = false;
    bool objectOpen_ = false;  // the last "objeto" was kept: triangles go to it
};

// The scenery volume (tag 2) a record describes, placed: a sphere of the
// first size number (not rotated), a box of the size, or a triangle mesh,
// both with the record's rotation.
std::unique_ptr<CObjeto_colision_LOD> makeSceneryObject(const TObjetoColisionData& record);

// Adds a scenery volume per record to the world and gives it the loader's
// waypoint lists.
void addSceneryCollisions(const XMLObjetos_colision_escenario& loader, CCollisionWorld& world);

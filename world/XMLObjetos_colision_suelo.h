#pragma once

// Reads a level's walkable ground ("objetos_colision_suelo.xml"): "suelo"
// floor boxes and "rampa" ramps, each with "posicion" (the box's centre) and
// "tamanyo" (its full size); a ramp's "direccion" ("X" or "x" along x,
// anything else along z, default "X") and "sentido" (default true) say
// which way it rises. "objetos_colision" starts the list afresh. A value
// short of numbers reads 0 where it lacks them and a negative size is used
// without its sign (both said); a record whose numbers are not finite is
// reported and left out.

#include "base/Math.h"
#include "base/XMLParser.h"
#include "world/XMLCollisionValues.h"

#include <cstdint>
#include <vector>

struct TSueloData {
    Vec3 position{0.0f};
    Vec3 size{0.0f};
    std::uint32_t kind = 0;  // ground kind of CObjeto_colision_suelo
    bool sense = false;
};

class XMLObjetos_colision_suelo : public CXMLCollisionValues {
public:
    // In file order.
    const std::vector<TSueloData>& getRecords() const { return records_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    std::vector<TSueloData> records_;
};

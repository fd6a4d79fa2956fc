#include "world/XMLObjetos_colision_suelo.h"

#include "world/Objeto_colision_suelo.h"
#include "world/XMLCollisionValues.h"

void XMLObjetos_colision_suelo::onStartElement(const std::string& name,
                                               const XMLAttributes& attributes) {
    if (name == "objetos_colision") {
        records_.clear();
        return;
    }
    if (name != "suelo" && name != "rampa") {
        return;
    }
    TSueloData record;
    if (name == "rampa") {
        const std::string direction = getString(attributes, "direccion", "X");
        record.kind = direction == "X" || direction == "x" ? CObjeto_colision_suelo::kRampX
                                                           : CObjeto_colision_suelo::kRampZ;
        record.sense = getBool(attributes, "sentido", true);
    }
    Vec4 position, size;
    bool usable = true;
    for (auto [key, out] : {std::pair("posicion", &position), std::pair("tamanyo", &size)}) {
        const std::string problem = collision_data::readNumbers(attributes, name, key, 3, *out);
        if (!problem.empty()) {
            reportIssue(problem);
            usable = false;
        }
    }
    if (usable) {
        record.position = Vec3(position);
        record.size = Vec3(size);
        records_.push_back(record);
    }
}

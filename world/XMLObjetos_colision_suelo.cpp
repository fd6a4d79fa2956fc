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
    // Missing numbers read as 0 and keep the box; a value that is no
    // number leaves it out.
    for (auto [key, out] : {std::pair("posicion", &position), std::pair("tamanyo", &size)}) {
        std::string problem;
        if (collision_data::readNumbers(attributes, name, key, 3, *out, problem) ==
            collision_data::Numbers::kNotFinite) {
            usable = false;
        }
        if (!problem.empty()) {
            reportIssue(problem);
        }
    }
    if (usable) {
        record.position = Vec3(position);
        record.size = Vec3(size);
        records_.push_back(record);
    }
}

/*
 * Turns each suelo or rampa element into a record, appended in file order once its position and
 * size read as finite numbers. The root objetos_colision element clears the list.
 */
#include "world/XMLObjetos_colision_suelo.h"

#include "world/Objeto_colision_suelo.h"

void XMLObjetos_colision_suelo::onStartElement(const std::string& name,
                                               const XMLAttributes& attributes) {
    if (name == "objetos_colision") {
        records_.clear();
        return;
    }
    if (name != "suelo" && name != "rampa") {
        return;
    }
    // A suelo keeps the record's default kind and sense.
    TSueloData record;
    if (name == "rampa") {
        const std::string direction = getString(attributes, "direccion", "X");
        // Only "X" or "x" gives an X ramp. Any other word, including "Z" or a typo, gives a Z
        // ramp.
        record.kind = direction == "X" || direction == "x" ? CObjeto_colision_suelo::kRampX
                                                           : CObjeto_colision_suelo::kRampZ;
        record.sense = readBool(name, attributes, "sentido", true);
    }
    Vec4 position;
    Vec4 size;
    // Missing numbers read as 0 and keep the box; a value that is no
    // finite number leaves it out.
    const std::string leftOut = "the " + name;
    if (readPoint(name, attributes, "posicion", 3, position, leftOut) &&
        readSize(name, attributes, "tamanyo", size, leftOut)) {
        record.position = Vec3(position);
        record.size = Vec3(size);
        records_.push_back(record);
    }
}

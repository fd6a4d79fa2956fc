/*
 * Turns a render.xml into state. Each Param becomes a record, in order, with its line number for
 * later messages. Each light, zprepass or glow element overwrites its value and sets its has-flag,
 * so a later element wins.
 */
#include "render/XMLShaderParam.h"

void XMLShaderParam::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "Param") {
        Record record;
        record.type = getString(attributes, "type", "");
        record.name = getString(attributes, "name", "");
        record.value = getString(attributes, "value", "");
        record.line = getCurrentLine();
        records_.push_back(record);
    } else if (name == "light") {
        // A faulty position reads 0 where it lacks numbers.
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        // A missing posicion still sets hasLight_, with the light at the origin.
        if (attributes.count("posicion") == 0) {
            reportIssue("<light> has no 'posicion'; 0 0 0 used");
        } else {
            readNumbers(name, attributes, "posicion", 3, xyz);
        }
        lightPosition_ = Vec3(xyz[0], xyz[1], xyz[2]);
        hasLight_ = true;
    } else if (name == "zprepass") {
        zprepass_ = readBool(name, attributes, "value", false);
        hasZPrepass_ = true;
    } else if (name == "glow") {
        glowBlur_ = readFloat(name, attributes, "difuminado", 3.1f);
        hasGlow_ = true;
    }
}

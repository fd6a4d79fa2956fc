#include "render/XMLShaderParam.h"

#include "base/Parse.h"

void XMLShaderParam::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "Param") {
        Record record;
        record.type = getString(attributes, "type", "");
        record.name = getString(attributes, "name", "");
        record.value = getString(attributes, "value", "");
        record.line = getCurrentLine();
        records_.push_back(record);
    } else if (name == "light") {
        bool complete = false;
        lightPosition_ = parseVector3(getString(attributes, "posicion", ""), " ", &complete);
        hasLight_ = true;
        if (!complete) {
            reportIssue("<light> 'posicion': expected 3 numbers, found '" +
                        getString(attributes, "posicion", "") + "'");
        }
    } else if (name == "zprepass") {
        zprepass_ = getBool(attributes, "value", false);
        hasZPrepass_ = true;
    } else if (name == "glow") {
        glowBlur_ = getFloat(attributes, "difuminado", 3.1f);
        hasGlow_ = true;
    }
}

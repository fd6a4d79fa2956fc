/*
 * Records each Technique element's name, techId (999999 by default) and line; every other element
 * is ignored.
 */
#include "render/XMLTechniques.h"

void XMLTechniques::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name != "Technique") {
        return;
    }
    Record record;
    record.name = getString(attributes, "name", "");
    record.techId = readInt(name, attributes, "techId", 999999);
    record.line = getCurrentLine();
    records_.push_back(record);
}

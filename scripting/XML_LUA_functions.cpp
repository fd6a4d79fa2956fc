/*
 * Collects the logic file's results one start tag at a time: the root element clears all three
 * fields, so a reader reused on a second file keeps nothing of the first.
 */
#include "scripting/XML_LUA_functions.h"

void XML_LUA_functions::onStartElement(const std::string& name,
                                       const XMLAttributes& attributes) {
    if (name == "funciones_lua") {
        scriptFiles.clear();
        geometryFile.clear();
        cutsceneFile.clear();
    } else if (name == "geometry") {
        // An empty or missing geometry file is not reported, unlike cutscene and funcion.
        geometryFile = getString(attributes, "file", "");
    } else if (name == "cutscene") {
        cutsceneFile = getString(attributes, "file", "");
        if (cutsceneFile.empty()) {
            reportIssue("<cutscene> 'file': missing or empty, no cutscene file is loaded");
        }
    } else if (name == "funcion") {
        const std::string file = getString(attributes, "file", "");
        if (file.empty()) {
            reportIssue("<funcion> 'file': missing or empty, nothing is run for it");
        } else {
            scriptFiles.push_back(file);
        }
    }
}

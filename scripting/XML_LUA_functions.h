#pragma once

#include "base/XMLParser.h"

#include <string>
#include <vector>

// Reader of the logic file (logica.xml): the script files to run, in
// document order ("funcion file="), the cutscene file (the last "cutscene"
// wins) and the geometry file (read, not used: the boxes come from the
// level's triggers.xml). Elements are matched wherever they stand.
class XML_LUA_functions : public CXMLParser {
public:
    std::vector<std::string> scriptFiles;
    std::string geometryFile;
    std::string cutsceneFile;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
};

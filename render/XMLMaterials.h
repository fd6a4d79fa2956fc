#pragma once

#include "base/XMLParser.h"

#include <string>
#include <vector>

// The level's texture list: <tex file="..."/> for 2D textures and
// <cube file="..."/> for cube textures, each kept in document order.
class XMLMaterials : public CXMLParser {
public:
    std::vector<std::string> textures;
    std::vector<std::string> cubeTextures;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
};

#pragma once

// One bounding radius per mesh name, read from "bounding_spheres.xml" at
// start-up. A name the table lacks gets radius 1.0 (and is entered with it).

#include "base/XMLParser.h"

#include <map>
#include <string>

// <bs mesh="name" radius="r"/>: a missing mesh is "", a missing radius 0.0; a
// repeated name takes the later radius. Other elements are ignored.
class XMLBS : public CXMLParser {
public:
    const std::map<std::string, float>& getRadii() const { return radii_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    std::map<std::string, float> radii_;
};

class CBoundingSphereTable {
public:
    static constexpr const char* kDefaultPath = "./data/xml/bounding_spheres.xml";

    // Replaces the table with the file's contents (whatever was read before
    // a parse error). False, with the reason logged, when the file is
    // missing or malformed.
    bool load(const std::string& path = kDefaultPath);
    bool loadText(const std::string& text, const std::string& name = "bounding_spheres.xml");

    float getRadius(const std::string& meshName);
    std::size_t size() const { return radii_.size(); }

private:
    bool take(XMLBS& parser, bool ok);

    std::map<std::string, float> radii_;
};

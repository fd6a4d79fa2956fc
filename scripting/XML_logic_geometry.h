#pragma once

#include "base/Math.h"
#include "base/XMLParser.h"

#include <string>
#include <vector>

// One "logic_box" of a level's trigger file.
struct LogicBoxDesc {
    Vec3 position{0.0f};
    Vec3 size{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int id = -1;
    bool onFirstEnter = false;
    bool onEnter = false;
    bool onExit = false;
    bool onStay = false;
};

// Reader of a level's trigger file (triggers.xml). "logic_geometry" empties
// the list; each "logic_box" adds a record. A box whose "posicion",
// "tamanyo" or "rotacion" is missing or holds fewer than three (four)
// numbers, whose size is not positive, or whose "ID" is not an integer is
// reported with its line and left out; numbers beyond those are reported and
// ignored. The rest of the file is still read.
class XML_logic_geometry : public CXMLParser {
public:
    std::vector<LogicBoxDesc> boxes;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    bool readNumbers(const XMLAttributes& attributes, const char* key, size_t count,
                     std::vector<float>& out);
};

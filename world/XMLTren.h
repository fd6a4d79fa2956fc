#pragma once

// Reads a level's train file: the pieces (catalogue entries placed by a
// world matrix), the aliens riding them, the effects attached to them and
// the explosion time. Elements are recognised by name wherever they stand.
// A record with a missing name, link or malformed numbers is reported with
// its line and left out, so the train never links to something half read;
// one fault of a record is one line.
//
//   <pieza name transform="16 numbers, row by row"/>
//   <alien name pieza_vinculo posicion="x y z" yaw="degrees"/>
//   <efecto name name_effect pieza_vinculo posicion="x y z"/>
//   <tiempo_explosion value/>

#include "base/Math.h"
#include "base/XMLParser.h"

#include <string>
#include <vector>

struct TTrenPiezaData {
    std::string name;  // catalogue entry
    Matrix transform{1.0f};
    int line = 0;  // in the file, for what is found wrong when the train is built
};

struct TTrenAlienData {
    std::string name;           // handed to the enemy manager
    std::string pieza_vinculo;  // catalogue name of the carrying piece
    Vec3 position{0.0f};        // world, as the file gives it
    Vec3 offset{0.0f};          // from the carrying piece, filled when the train is built
    float yaw = 0.0f;           // radians
    int line = 0;
};

struct TTrenEfectoData {
    std::string name;  // the attachment's name
    std::string name_effect;
    std::string pieza_vinculo;
    Vec3 position{0.0f};
    int line = 0;
};

struct TTrenDefinition {
    std::string file;       // as read, for what is found wrong when the train is built
    bool readWhole = true;  // the file parsed to its end
    float explosionTime = 1.0f;
    std::vector<TTrenPiezaData> pieces;
    std::vector<TTrenAlienData> aliens;
    std::vector<TTrenEfectoData> effects;
};

class CXMLTren : public CXMLParser {
public:
    static constexpr const char* kFile = "tren.xml";

    // Replaces the definition with the file's. False when the file is
    // missing or malformed, or a record had problems (getIssues()).
    bool load(const std::string& path);
    bool loadText(const std::string& text, const std::string& name = kFile);

    const TTrenDefinition& getDefinition() const { return definition_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    bool readText(const std::string& element, const XMLAttributes& attributes, const char* key,
                  std::string& out);
    // `count` numbers of a record that cannot do without them: an absent or
    // faulty value is said with `what` ("the piece 'x'") left out.
    bool readValues(const std::string& element, const XMLAttributes& attributes, const char* key,
                    int count, float* out, const std::string& what);

    TTrenDefinition definition_;
};

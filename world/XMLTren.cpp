/*
 * Fills a TTrenDefinition from the train file's start tags. Each "pieza", "alien" and "efecto" is
 * checked field by field and appended only if all its required fields were read. readText and
 * readValues report a fault and return false, and the record handlers chain their results so that
 * every check runs.
 */
#include "world/XMLTren.h"

namespace {

// The single-precision pi the data's degrees have always been turned into
// radians with.
constexpr float kDataPi = 3.1415927f;

// named("the piece", "") gives "the piece"; with the name "wagon" it gives "the piece 'wagon'".
std::string named(const char* what, const std::string& name) {
    return name.empty() ? std::string(what) : std::string(what) + " '" + name + "'";
}

}  // namespace

bool CXMLTren::load(const std::string& path) {
    // Replaced first so a second load does not add to the records of the first.
    definition_ = TTrenDefinition();
    definition_.file = path;
    const bool parsed = parseFile(path);
    definition_.readWhole = parsed;
    return parsed && getIssues().empty();
}

bool CXMLTren::loadText(const std::string& text, const std::string& name) {
    definition_ = TTrenDefinition();
    definition_.file = name;
    const bool parsed = parseText(text, name) == 1;
    definition_.readWhole = parsed;
    return parsed && getIssues().empty();
}

bool CXMLTren::readText(const std::string& element, const XMLAttributes& attributes,
                        const char* key, std::string& out) {
    out = getString(attributes, key, "");
    if (out.empty()) {
        reportIssue("<" + element + "> has no '" + key + "'; left out");
        return false;
    }
    return true;
}

bool CXMLTren::readValues(const std::string& element, const XMLAttributes& attributes,
                          const char* key, int count, float* out, const std::string& what) {
    if (attributes.count(key) == 0) {
        reportIssue("<" + element + "> has no '" + key + "'; " + what + " is left out");
        return false;
    }
    return readNumbers(element, attributes, key, count, out, what + " is left out");
}

void CXMLTren::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    // Scratch shared by every record; it is read only after the record's checks pass.
    float numbers[16];
    if (name == "pieza") {
        TTrenPiezaData piece;
        piece.line = getCurrentLine();
        // Every fault of the record is said, each once; any leaves it out.
        bool ok = readText(name, attributes, "name", piece.name);
        ok = readValues(name, attributes, "transform", 16, numbers, named("the piece", piece.name)) &&
             ok;
        if (ok) {
            // Index i fills row i/4, column i%4, so the sixth number (i = 5) lands at [1][1].
            for (int i = 0; i < 16; ++i) {
                piece.transform[i / 4][i % 4] = numbers[i];
            }
            definition_.pieces.push_back(piece);
        }
    } else if (name == "alien") {
        TTrenAlienData alien;
        alien.line = getCurrentLine();
        bool ok = readText(name, attributes, "name", alien.name);
        ok = readText(name, attributes, "pieza_vinculo", alien.pieza_vinculo) && ok;
        ok = readValues(name, attributes, "posicion", 3, numbers, named("the alien", alien.name)) &&
             ok;
        // Converted whether or not the record is kept; 90 degrees gives 90 * 3.1415927 / 180,
        // about 1.5708.
        alien.yaw = readFloat(name, attributes, "yaw", 0.0f) * kDataPi / 180.0f;
        if (ok) {
            alien.position = Vec3(numbers[0], numbers[1], numbers[2]);
            definition_.aliens.push_back(alien);
        }
    } else if (name == "efecto") {
        TTrenEfectoData effect;
        effect.line = getCurrentLine();
        bool ok = readText(name, attributes, "name", effect.name);
        ok = readText(name, attributes, "name_effect", effect.name_effect) && ok;
        ok = readText(name, attributes, "pieza_vinculo", effect.pieza_vinculo) && ok;
        ok = readValues(name, attributes, "posicion", 3, numbers,
                        named("the effect", effect.name)) &&
             ok;
        if (ok) {
            effect.position = Vec3(numbers[0], numbers[1], numbers[2]);
            definition_.effects.push_back(effect);
        }
    } else if (name == "tiempo_explosion") {
        // Each element overwrites the time, so the last one in the file counts; without a value it
        // is 1.
        definition_.explosionTime = readFloat(name, attributes, "value", 1.0f);
    }
}

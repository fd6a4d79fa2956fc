#include "world/XMLTren.h"

#include "base/Parse.h"

#include <cmath>
#include <cstdlib>

namespace {

// The single-precision pi the data's degrees have always been turned into
// radians with.
constexpr float kDataPi = 3.1415927f;

}  // namespace

bool CXMLTren::load(const std::string& path) {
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

// Exactly count whole finite numbers separated by blanks.
bool CXMLTren::readNumbers(const std::string& element, const XMLAttributes& attributes,
                           const char* key, int count, std::vector<float>& out) {
    out.clear();
    const auto found = attributes.find(key);
    const std::string text = found != attributes.end() ? found->second : std::string();
    for (const std::string& token : splitString(text, " \t\n\r")) {
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) {
            out.clear();
            break;
        }
        out.push_back(v);
    }
    if (static_cast<int>(out.size()) != count) {
        reportIssue("<" + element + "> '" + key + "': expected " + std::to_string(count) +
                    " numbers, found '" + text + "'; left out");
        return false;
    }
    return true;
}

void CXMLTren::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    std::vector<float> numbers;
    if (name == "pieza") {
        TTrenPiezaData piece;
        piece.line = getCurrentLine();
        bool ok = readText(name, attributes, "name", piece.name);
        if (readNumbers(name, attributes, "transform", 16, numbers)) {
            for (int i = 0; i < 16; ++i) {
                piece.transform[i / 4][i % 4] = numbers[static_cast<std::size_t>(i)];
            }
        } else {
            ok = false;
        }
        if (ok) {
            definition_.pieces.push_back(piece);
        }
    } else if (name == "alien") {
        TTrenAlienData alien;
        alien.line = getCurrentLine();
        bool ok = readText(name, attributes, "name", alien.name);
        ok = readText(name, attributes, "pieza_vinculo", alien.pieza_vinculo) && ok;
        if (readNumbers(name, attributes, "posicion", 3, numbers)) {
            alien.position = Vec3(numbers[0], numbers[1], numbers[2]);
        } else {
            ok = false;
        }
        alien.yaw = readFloat(name, attributes, "yaw", 0.0f) * kDataPi / 180.0f;
        if (ok) {
            definition_.aliens.push_back(alien);
        }
    } else if (name == "efecto") {
        TTrenEfectoData effect;
        effect.line = getCurrentLine();
        bool ok = readText(name, attributes, "name", effect.name);
        ok = readText(name, attributes, "name_effect", effect.name_effect) && ok;
        ok = readText(name, attributes, "pieza_vinculo", effect.pieza_vinculo) && ok;
        if (readNumbers(name, attributes, "posicion", 3, numbers)) {
            effect.position = Vec3(numbers[0], numbers[1], numbers[2]);
        } else {
            ok = false;
        }
        if (ok) {
            definition_.effects.push_back(effect);
        }
    } else if (name == "tiempo_explosion") {
        definition_.explosionTime = readFloat(name, attributes, "value", 1.0f);
    }
}

/*
 * Turns each logic_box element into a LogicBoxDesc and adds it to boxes only when every check
 * passes; logic_geometry clears the list, so a reused reader starts empty. readNumbers fetches one
 * vector attribute through readNumberList and trims extra values. onStartElement combines its
 * results with the size, ID and rotation checks, then converts the rotation.
 */
#include "scripting/XML_logic_geometry.h"

#include "scripting/ScriptFunction.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// On true, out holds exactly count values; on false it may hold a partial parse, so callers check
// its size before indexing it.
bool XML_logic_geometry::readNumbers(const XMLAttributes& attributes, const char* key,
                                     size_t count, std::vector<float>& out) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        reportIssue(std::string("<logic_box> '") + key + "': missing, the box is left out");
        return false;
    }
    if (!readNumberList(it->second, out) || out.size() < count) {
        reportValue("logic_box", key, std::to_string(count) + " numbers", it->second,
                    "the box is left out");
        return false;
    }
    // The level files are read like every vector attribute of the game: the
    // first numbers count, so a box with a trailing extra value still exists.
    if (out.size() > count) {
        reportValue("logic_box", key, std::to_string(count) + " numbers", it->second,
                    "the first " + std::to_string(count) + " used");
        out.resize(count);
    }
    return true;
}

void XML_logic_geometry::onStartElement(const std::string& name,
                                        const XMLAttributes& attributes) {
    if (name == "logic_geometry") {
        boxes.clear();
        return;
    }
    if (name != "logic_box") {
        return;
    }
    LogicBoxDesc box;
    std::vector<float> position, size, rotation;
    // Every attribute is checked so one read shows every mistake of the box.
    bool ok = readNumbers(attributes, "posicion", 3, position);
    // ok sits after the &&, so readNumbers still runs when an earlier attribute failed; writing ok
    // first would short-circuit and hide later mistakes.
    ok = readNumbers(attributes, "tamanyo", 3, size) && ok;
    ok = readNumbers(attributes, "rotacion", 4, rotation) && ok;
    // The size check guards the indexing, because a failed read may leave fewer than three values.
    if (size.size() == 3 && (size[0] <= 0.0f || size[1] <= 0.0f || size[2] <= 0.0f)) {
        reportIssue("<logic_box> 'tamanyo': every size must be above 0, the box is left out");
        ok = false;
    }
    auto id = attributes.find("ID");
    if (id != attributes.end()) {
        const char* text = id->second.c_str();
        char* end = nullptr;
        errno = 0;
        // Base 10 with end required at the terminator: " 12" passes because strtol skips leading
        // blanks, while "12 " and "0x1" fail; the long range check matters where long is wider
        // than int.
        const long value = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN ||
            value > INT_MAX) {
            reportValue("logic_box", "ID", "an integer", id->second, "the box is left out");
            ok = false;
        } else {
            box.id = static_cast<int>(value);
        }
    }
    // A squared length below 1e-12 cannot be normalized; any other length is accepted and scaled
    // to unit length below.
    if (rotation.size() == 4 &&
        rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2] +
                rotation[3] * rotation[3] <
            1e-12f) {
        reportIssue("<logic_box> 'rotacion': a zero quaternion is no rotation, the box is left out");
        ok = false;
    }
    if (!ok) {
        return;
    }
    // Reached only with ok set, so each vector holds exactly its count of values.
    box.position = Vec3(position[0], position[1], position[2]);
    box.size = Vec3(size[0], size[1], size[2]);
    // Quat takes w first; the file gives x y z w.
    box.rotation = glm::normalize(Quat(rotation[3], rotation[0], rotation[1], rotation[2]));
    // The trigger flags default to false, and a box with none of them set is still added.
    box.onFirstEnter = readBool(name, attributes, "onFirstEnter", false);
    box.onEnter = readBool(name, attributes, "onEnter", false);
    box.onExit = readBool(name, attributes, "onExit", false);
    box.onStay = readBool(name, attributes, "onStay", false);
    boxes.push_back(box);
}

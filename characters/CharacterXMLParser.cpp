#include "characters/CharacterXMLParser.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool onlySpaces(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') {
        ++text;
    }
    return *text == '\0';
}

std::string describe(const std::string& element, const char* key) {
    return "<" + element + "> '" + key + "': ";
}

}  // namespace

bool CCharacterXMLParser::load(const std::string& path) {
    resetRecords();
    currentStateName_.clear();
    return parseFile(path);
}

bool CCharacterXMLParser::loadText(const std::string& text, const std::string& name) {
    resetRecords();
    currentStateName_.clear();
    return parseText(text, name) != 0;
}

float CCharacterXMLParser::readFloat(const std::string& element, const XMLAttributes& attributes,
                                     const char* key, float fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof also takes "nan" and "inf", and gives inf for a number beyond a
    // float: none of them is a usable tuning value.
    if (end == text || !std::isfinite(value)) {
        reportIssue(describe(element, key) + "expected a number, found '" + it->second + "'; " +
                    std::to_string(fallback) + " used");
        return fallback;
    }
    if (!onlySpaces(end)) {
        reportIssue(describe(element, key) + "text after the number in '" + it->second +
                    "' ignored");
    }
    return value;
}

int CCharacterXMLParser::readInt(const std::string& element, const XMLAttributes& attributes,
                                 const char* key, int fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text) {
        reportIssue(describe(element, key) + "expected a whole number, found '" + it->second +
                    "'; " + std::to_string(fallback) + " used");
        return fallback;
    }
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        reportIssue(describe(element, key) + "'" + it->second + "' is out of range; " +
                    std::to_string(fallback) + " used");
        return fallback;
    }
    if (!onlySpaces(end)) {
        reportIssue(describe(element, key) + "text after the number in '" + it->second +
                    "' ignored");
    }
    return static_cast<int>(value);
}

bool CCharacterXMLParser::readBool(const std::string& element, const XMLAttributes& attributes,
                                   const char* key, bool fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    static const char* const kTrue[] = {"1", "yes", "YES", "Yes", "true", "TRUE", "True"};
    static const char* const kFalse[] = {"0", "no", "NO", "No", "false", "FALSE", "False"};
    for (const char* spelling : kTrue) {
        if (it->second == spelling) {
            return true;
        }
    }
    for (const char* spelling : kFalse) {
        if (it->second == spelling) {
            return false;
        }
    }
    reportIssue(describe(element, key) + "expected true or false, found '" + it->second + "'");
    return fallback;
}

bool CCharacterXMLParser::readStateElement(const std::string& element,
                                           const XMLAttributes& attributes, TStateTable& table) {
    if (element == "states") {
        int size = readInt(element, attributes, "size", 1);
        if (size < 0) {
            reportIssue("<states> 'size' " + std::to_string(size) +
                        " is negative; the table is left empty");
            size = 0;
        } else if (size > kMaxStates) {
            reportIssue("<states> 'size' " + std::to_string(size) + " is above " +
                        std::to_string(kMaxStates) + "; cut to it");
            size = kMaxStates;
        }
        table.names.assign(static_cast<std::size_t>(size), std::string());
        table.anims.clear();
        currentStateName_.clear();
        return true;
    }
    if (element != "state") {
        return false;
    }
    const int id = readInt(element, attributes, "ID", -1);
    const std::string name = getString(attributes, "name", "");
    const std::string anim = getString(attributes, "anim", "");
    currentStateName_ = name;
    // Index id + 1 must lie in the table, or the name would be written
    // outside it.
    if (id < -1 || static_cast<long long>(id) + 1 >= static_cast<long long>(table.names.size())) {
        reportIssue("<state> 'ID' " + std::to_string(id) + " ('" + name +
                    "') is outside the table of the last <states> (size " +
                    std::to_string(table.names.size()) + "): ignored");
        return true;
    }
    table.names[static_cast<std::size_t>(id + 1)] = name;
    table.anims[name] = anim;
    return true;
}

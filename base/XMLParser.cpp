/*
 * Runs expat over a file, an istream or a string in fixed-size chunks and hands element starts,
 * ends and character data to CXMLParser's virtual handlers. parseFile, parse and parseText differ
 * only in how parseChunks gets its bytes. Exceptions thrown by handlers are caught in Callbacks
 * and turned into a stopped parse. Each problem becomes a LoadIssue, which is logged unless it
 * matches a known_ entry. The read* helpers check attribute values strictly and report what they
 * used instead, while the get* helpers convert without reporting.
 */
#include "base/XMLParser.h"

#include "base/Log.h"
#include "base/Parse.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

bool onlySpaces(const char* text) {
    // Only space, tab, newline and carriage return count, and an empty string counts as all
    // spaces.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') {
        ++text;
    }
    return *text == '\0';
}

// "0.5", not std::to_string's "0.500000".
std::string shortNumber(float value) {
    char text[32];
    // Example: 0.5 gives "0.5" and 3.0 gives "3".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string utf8ToLatin1(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        unsigned lead = bytes[i];
        std::size_t size = 0;
        // Bytes below 127 are copied unchanged.
        if (lead < 127) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        } else if (lead >= 192 && lead <= 223) {
            size = 2;
        } else if (lead >= 224 && lead <= 239) {
            size = 3;
        } else if (lead >= 240 && lead <= 247) {
            size = 4;
        } else if (lead >= 248 && lead <= 251) {
            size = 5;
        } else if (lead >= 252 && lead <= 253) {
            size = 6;
        } else {
            ++i;  // 127, a continuation byte out of place, 254, 255
            continue;
        }
        // A sequence cut off by the end of the text stops the conversion, and its remaining bytes
        // are dropped.
        if (length - i < size) {
            break;
        }
        unsigned high = bytes[i + size - 2];
        unsigned low = bytes[i + size - 1];
        // Only the last two bytes of a sequence are used. Example: C3 A9 gives high 195 and low
        // 169, and (193 * 64 + 169) % 256 = 233, the single byte E9.
        out.push_back(static_cast<char>(((high - 2) * 64 + low) % 256));
        i += size;
    }
    return out;
}

// expat's C callbacks, forwarding to the virtual operations. A C++ exception
// must not unwind through expat, so a throwing handler stops the parse here.
struct CXMLParser::Callbacks {
    static void stopWith(CXMLParser* self, const char* what) {
        // The message is stored before stopping so that parseChunks reports it instead of expat's
        // generic abort error.
        self->handlerFailure_ = what;
        XML_StopParser(static_cast<XML_Parser>(self->parser_), XML_FALSE);
    }

    template <typename Call>
    static void guarded(void* user, Call&& call) {
        auto* self = static_cast<CXMLParser*>(user);
        // Once a handler has failed or abort_ is set, any further callbacks are ignored.
        if (self->abort_ != 0 || !self->handlerFailure_.empty()) {
            return;
        }
        try {
            call(self);
        } catch (const std::exception& e) {
            stopWith(self, e.what());
        } catch (...) {
            stopWith(self, "unknown exception in a handler");
        }
    }

    static void start(void* user, const XML_Char* name, const XML_Char** atts) {
        guarded(user, [&](CXMLParser* self) {
            XMLAttributes attributes;
            // expat passes name/value pairs and ends the list with a null name.
            for (int i = 0; atts[i] != nullptr && atts[i + 1] != nullptr; i += 2) {
                attributes[atts[i]] = atts[i + 1];
            }
            self->onStartElement(name, attributes);
        });
    }

    static void characters(void* user, const XML_Char* text, int length) {
        guarded(user, [&](CXMLParser* self) {
            self->onCharacterData(utf8ToLatin1(text, static_cast<std::size_t>(length)));
        });
    }

    static void end(void* user, const XML_Char* name) {
        guarded(user, [&](CXMLParser* self) { self->onEndElement(name); });
    }
};

template <typename ReadChunk>
std::uint8_t CXMLParser::parseChunks(ReadChunk&& readChunk, const std::string& name) {
    // Resetting all per-parse state lets one parser object run several parses in turn.
    error_.clear();
    issues_.clear();
    handlerFailure_.clear();
    abort_ = 0;
    readWhole_ = false;
    name_ = name.empty() ? "<UNNAMED>" : name;

    // A fresh expat parser is created for every call and freed before returning.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        fail("XML Parser error 'out of memory' when processing input stream( " + name_ + " )\n", 0);
        return 0;
    }
    parser_ = parser;
    // The user data is how the static callbacks find this object.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Callbacks::start, &Callbacks::end);
    XML_SetCharacterDataHandler(parser, &Callbacks::characters);

    std::uint8_t result = 0;
    char buffer[kChunkSize];
    for (;;) {
        std::size_t count = readChunk(buffer, kChunkSize);
        // A read of 0 bytes marks the end; XML_Parse is still called with final true so expat can
        // check that the document is closed.
        bool final = count == 0;
        if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) {
            // When a handler threw, its message is shown instead of expat's own error text.
            const char* what = handlerFailure_.empty() ? XML_ErrorString(XML_GetErrorCode(parser))
                                                       : handlerFailure_.c_str();
            int line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            char text[512];
            std::snprintf(text, sizeof(text),
                          "XML Parser error '%s' at line %d when processing input stream( %s )\n",
                          what, line, name_.c_str());
            fail(text, line);
            result = 0;
            break;
        }
        // This is checked after each chunk: a nonzero abort_ ends the parse early, its value is
        // returned and readWhole_ stays false.
        if (abort_ != 0) {
            result = abort_;
            break;
        }
        if (final) {
            result = 1;
            // readWhole_ becomes true only when expat accepts the final call.
            readWhole_ = true;
            break;
        }
    }
    XML_ParserFree(parser);
    // Clearing parser_ makes getCurrentLine return 0 once the parse is over.
    parser_ = nullptr;
    return result;
}

bool CXMLParser::parseFile(const std::string& path) {
    // A folder opens as a stream that reads nothing, which expat would call
    // an empty document.
    std::error_code ignored;
    const bool folder = std::filesystem::is_directory(path, ignored);
    // errno is cleared so a value left by an earlier call is not mistaken for this open's failure.
    errno = 0;
    std::ifstream file;
    if (!folder) {
        file.open(path, std::ios::in | std::ios::binary);
    }
    if (folder || !file.is_open()) {
        // errno is captured at once because the calls below can change it.
        const int why = errno;
        error_.clear();
        issues_.clear();
        abort_ = 0;
        readWhole_ = false;
        name_ = path;
        if (folder) {
            fail("XML File " + path + " is a folder, not a file", 0);
        } else if (why != 0 && why != ENOENT) {
            fail("XML File " + path + " cannot be read: " + std::strerror(why), 0);
        } else {
            fail("XML File " + path + " not found", 0);
        }
        return false;
    }
    // Any nonzero result counts as success, including a nonzero abort_ value.
    return parse(file, path) != 0;
}

std::uint8_t CXMLParser::parse(std::istream& stream, const std::string& name) {
    return parseChunks(
        [&stream](char* buffer, std::size_t size) -> std::size_t {
            // After a short read the stream is at end of file, so the next call returns 0 and the
            // parse finishes.
            if (!stream.good()) {
                return 0;
            }
            stream.read(buffer, static_cast<std::streamsize>(size));
            return static_cast<std::size_t>(stream.gcount());
        },
        name);
}

std::uint8_t CXMLParser::parseText(const std::string& text, const std::string& name) {
    std::size_t offset = 0;
    return parseChunks(
        [&text, &offset](char* buffer, std::size_t size) -> std::size_t {
            // offset is captured by reference and so persists between calls; empty text gives 0
            // bytes at once and a single final call.
            std::size_t count = std::min(size, text.size() - offset);
            std::memcpy(buffer, text.data() + offset, count);
            offset += count;
            return count;
        },
        name);
}

bool CXMLParser::isKnown(const LoadIssue& issue) const {
    return std::any_of(known_.begin(), known_.end(), [&](const LoadIssue& k) {
        // An issue counts as known only when its file, line and text all match.
        return k.file == issue.file && k.line == issue.line && k.text == issue.text;
    });
}

void CXMLParser::fail(const std::string& text, int line) {
    error_ = text;
    std::string shown = text;
    // Only the issue and the log lose the trailing newline; error_ keeps the text as given.
    if (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    issues_.push_back(LoadIssue{name_, line, shown});
    // A known issue is still recorded in issues_; only the warning is skipped.
    if (isKnown(issues_.back())) {
        return;
    }
    if (fallback_.empty()) {
        LOG_WARNING("xml", "%s", shown.c_str());
    } else {
        LOG_WARNING("xml", "%s; %s", shown.c_str(), fallback_.c_str());
    }
}

void CXMLParser::reportValue(const std::string& element, const std::string& key,
                             const std::string& expected, const std::string& found,
                             const std::string& instead) {
    // Example: "<light> 'range': expected a number, found 'abc'; 10 used".
    reportIssue("<" + element + "> '" + key + "': expected " + expected + ", found '" + found +
                "'; " + instead);
}

float CXMLParser::readFloat(const std::string& element, const XMLAttributes& attributes,
                            const char* key, float fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof also takes "nan" and "inf", and gives inf for a number beyond a
    // float: none of them is a usable data value.
    if (end == text || !std::isfinite(value)) {
        reportValue(element, key, "a number", it->second, shortNumber(fallback) + " used");
        return fallback;
    }
    // Trailing text such as "2.5cm" still gives 2.5, but it is reported.
    if (!onlySpaces(end)) {
        reportValue(element, key, "a number", it->second, shortNumber(value) + " used");
    }
    return value;
}

int CXMLParser::readInt(const std::string& element, const XMLAttributes& attributes,
                        const char* key, int fallback, const std::string& instead) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    // errno is cleared so that any ERANGE belongs to this call.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The INT_MAX and INT_MIN checks matter where long is wider than int.
    if (end == text || errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        reportValue(element, key, "a whole number", it->second,
                    instead.empty() ? std::to_string(fallback) + " used" : instead);
        return fallback;
    }
    if (!onlySpaces(end)) {
        reportValue(element, key, "a whole number", it->second,
                    instead.empty() ? std::to_string(value) + " used" : instead);
    }
    return static_cast<int>(value);
}

bool CXMLParser::readBool(const std::string& element, const XMLAttributes& attributes,
                          const char* key, bool fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return fallback;
    }
    // Only these exact, case-sensitive spellings match; " 1" with a leading space does not.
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
    reportValue(element, key, "true or false", it->second,
                std::string(fallback ? "true" : "false") + " used");
    return fallback;
}

bool CXMLParser::readNumbers(const std::string& element, const XMLAttributes& attributes,
                             const char* key, int count, float* out, const std::string& instead) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return false;
    }
    // A scratch buffer means out is written only in the cases below.
    std::vector<float> values(static_cast<std::size_t>(count));
    const NumberList read = scanNumbers(it->second, count, values.data());
    const std::string expected =
        count == 1 ? std::string("a number") : std::to_string(count) + " numbers";
    if (read == NumberList::kWhole || read == NumberList::kExtra) {
        std::copy(values.begin(), values.end(), out);
        if (read == NumberList::kExtra) {
            reportValue(element, key, expected, it->second,
                        count == 1 ? std::string("the first used")
                                   : "the first " + std::to_string(count) + " used");
        }
        return true;
    }
    // With no instead text, out receives the scanned values, with 0 for bad tokens, and the
    // message lists them. With instead text, out is left as it was.
    if (instead.empty()) {
        std::copy(values.begin(), values.end(), out);
        reportValue(element, key, expected, it->second, formatNumbers(out, count) + " used");
    } else {
        reportValue(element, key, expected, it->second, instead);
    }
    // Any faulty or non-finite list returns false, even when out has been written.
    return false;
}

void CXMLParser::reportIssue(const std::string& text) {
    // Outside a parse the line is 0.
    reportIssueAt(getCurrentLine(), text);
}

void CXMLParser::reportIssueAt(int line, const std::string& text) {
    issues_.push_back(LoadIssue{name_, line, text});
    if (!isKnown(issues_.back())) {
        LOG_WARNING("xml", "%s:%d: %s", name_.c_str(), line, text.c_str());
    }
}

int CXMLParser::getCurrentLine() const {
    if (parser_ == nullptr) {
        return 0;
    }
    return static_cast<int>(XML_GetCurrentLineNumber(static_cast<XML_Parser>(parser_)));
}

std::string CXMLParser::getString(const XMLAttributes& attributes, const std::string& key,
                                  const std::string& defaultValue) {
    auto it = attributes.find(key);
    // Only a found value is converted; the default is returned as given.
    return it == attributes.end() ? defaultValue : utf8ToLatin1(it->second);
}

int CXMLParser::getInt(const XMLAttributes& attributes, const std::string& key, int defaultValue) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return defaultValue;
    }
    // Nothing is reported: "abc" gives 0 and "12x" gives 12, and values outside int are clamped.
    long value = std::strtol(it->second.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float CXMLParser::getFloat(const XMLAttributes& attributes, const std::string& key,
                           float defaultValue) {
    auto it = attributes.find(key);
    // Any text is accepted: no leading number gives 0, and "nan" or "inf" come through as they
    // are.
    return it == attributes.end() ? defaultValue : std::strtof(it->second.c_str(), nullptr);
}

bool CXMLParser::getBool(const XMLAttributes& attributes, const std::string& key,
                         bool defaultValue) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return defaultValue;
    }
    static const char* const kTrue[] = {"1", "yes", "YES", "Yes", "true", "TRUE", "True"};
    for (const char* spelling : kTrue) {
        if (it->second == spelling) {
            return true;
        }
    }
    // Every other value, including "no" and unknown spellings, is false, and nothing is reported.
    return false;
}

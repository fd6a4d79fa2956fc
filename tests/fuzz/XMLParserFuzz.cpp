// Feeds arbitrary bytes to the XML loader base as an in-memory document, with
// a loader that reads every attribute through every converter, and to the
// configuration loader.

#include "base/Config.h"
#include "base/Log.h"
#include "base/Parse.h"
#include "base/XMLParser.h"
#include "tests/fuzz/QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Reads every attribute of every start element through each getter and both parsers, so malformed
// values reach all the converters; every result is added into touched, so none of the reads goes
// unused.
class EveryConverter : public CXMLParser {
public:
    std::size_t touched = 0;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        for (const auto& entry : attributes) {
            touched += getString(attributes, entry.first, "").size();
            touched += static_cast<std::size_t>(getInt(attributes, entry.first, 0) & 1);
            touched += getFloat(attributes, entry.first, 0.0f) > 0.0f ? 1 : 0;
            touched += getBool(attributes, entry.first, false) ? 1 : 0;
            bool complete = false;
            touched += parseMatrix(entry.second, " ", &complete)[3][3] > 0.0f ? 1 : 0;
            touched += parseColor4(entry.second, ", ", &complete).a > 0.0f ? 1 : 0;
        }
        // An element named stop aborts the parse, and one named complain reports an issue carrying
        // the current line, so an input can reach both paths partway through a document.
        if (name == "stop") {
            setAbort(3);
        }
        if (name == "complain") {
            reportIssue("complaint at " + std::to_string(getCurrentLine()));
        }
    }
    void onCharacterData(const std::string& text) override { touched += text.size(); }
    void onEndElement(const std::string& name) override { touched += name.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    EveryConverter parser;
    parser.parseText(text, "fuzz.xml");

    ScreenMode screen;
    // The same bytes are loaded again as configuration text. Whether that text is accepted or
    // rejected, the screen mode it fills must equal the size resolutionSize gives for the
    // configuration's resolution index, or the run traps.
    CConfig config(&screen, "/nonexistent/config.xml");
    config.loadText(text);
    int width = 0;
    int height = 0;
    resolutionSize(config.getResolutionIndex(), width, height);
    if (screen.width != width || screen.height != height) {
        __builtin_trap();
    }
    return 0;
}

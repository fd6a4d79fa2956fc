#pragma once

// What the data checks read besides the game's own loaders: audio.xml as
// tables, the game's source files, and the argument lists of the calls in
// them. The checks that a name the code or the data uses is defined all scan
// through these, so they read the same files the same way.

#include "base/XMLParser.h"
#include "tests/data/AudioMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace datascan {

inline std::string readText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = audiomeasure::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

struct AudioFile {
    std::map<std::string, std::string> songs;                // name -> file below audio/music/
    std::map<std::string, std::string> samples;              // name -> file below audio/sounds/
    std::map<std::string, std::vector<std::string>> sounds;  // name -> sample names
    std::map<std::string, std::string> sharedBecause;        // sound -> its "shared" reason
};

class CAudioFileReader : public CXMLParser {
public:
    AudioFile file;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& a) override {
        if (name == "song") {
            file.songs[getString(a, "name", "")] = getString(a, "file", "");
        } else if (name == "f") {
            file.samples[getString(a, "name", "")] = getString(a, "file", "");
        } else if (name == "sound") {
            open_ = getString(a, "name", "");
            file.sounds[open_];
            const std::string why = getString(a, "shared", "");
            if (!why.empty()) {
                file.sharedBecause[open_] = why;
            }
        } else if (name == "file") {
            file.sounds[open_].push_back(getString(a, "name", ""));
        }
    }

private:
    std::string open_;
};

// A file that does not parse fails the calling test; what was read before
// the error is still returned.
inline AudioFile readAudioFile(const std::string& path) {
    CAudioFileReader reader;
    EXPECT_TRUE(reader.parseFile(path)) << path << ": " << reader.getError();
    return reader.file;
}

struct SourceFile {
    std::string path;
    std::string text;
};

// The game's .cpp and .h files, read whole and sorted by path: those of
// every folder whose code plays sounds or starts effects by name.
inline std::vector<SourceFile> gameSources() {
    namespace fs = std::filesystem;
    std::vector<SourceFile> out;
    const std::string root = std::string(DROVANTA_SOURCE_DIR) + "/";
    for (const char* folder :
         {"base", "platform", "render", "world", "characters", "frontend", "scripting", "game"}) {
        for (const auto& e : fs::recursive_directory_iterator(root + folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                out.push_back({e.path().string(), readText(e.path().string())});
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return out;
}

// The argument list of every call `call` finds in `text` (the pattern ends
// at the call's opening bracket), read up to the bracket that closes it, so
// a choice between two names or a nested call comes whole.
inline std::vector<std::string> callArguments(const std::string& text, const std::regex& call) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length());
        std::size_t at = open;
        int depth = 1;
        for (; at < text.size(); ++at) {
            depth += text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0;
            if (depth == 0) {
                break;
            }
        }
        out.push_back(text.substr(open, at - open));
    }
    return out;
}

}  // namespace datascan

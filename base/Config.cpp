#include "base/Config.h"

#include "base/Log.h"
#include "base/XMLWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

ScreenMode gScreenMode;

namespace {

struct Resolution {
    int width;
    int height;
};
constexpr Resolution kResolutions[CConfig::kModeCount] = {
    {1024, 768}, {1280, 720}, {1366, 768}, {1400, 1050}, {1600, 1200}, {1920, 1080}, {1920, 1200},
};
constexpr int kMaxAntialiasLevel = 4;

bool inTable(int width, int height) {
    for (const Resolution& r : kResolutions) {
        if (r.width == width && r.height == height) {
            return true;
        }
    }
    return false;
}

// Reads the file's values strictly: a value that is not a number or a truth
// value is reported with its element, attribute and text, and the shipped
// value is used in its place.
class XMLConfigParser : public CXMLParser {
public:
    bool screenSeen = false;
    int width = ScreenMode{}.width;
    int height = ScreenMode{}.height;
    bool fullscreen = ScreenMode{}.fullscreen;
    bool tutorial = CConfig::kShippedTutorial;
    int antialias = CConfig::kShippedAntialias;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        if (name == "screen") {
            screenSeen = true;
            const std::size_t before = getIssues().size();
            width = readInt(attributes, name, "width", 1024, ScreenMode{}.width);
            height = readInt(attributes, name, "height", 768, ScreenMode{}.height);
            const bool sizeUnreadable = getIssues().size() != before;
            fullscreen = readBool(attributes, name, "fullscreen", true, ScreenMode{}.fullscreen);
            if (sizeUnreadable && !inTable(width, height)) {
                // Already said: the size is held to the table without a
                // second line for the same mistake.
                resolutionSize(nearestResolution(width, height), width, height);
            } else if (!inTable(width, height)) {
                const int index = nearestResolution(width, height);
                const Resolution& used = kResolutions[index];
                reportIssue("screen size " + std::to_string(width) + " x " +
                            std::to_string(height) +
                            " is not one the screens are laid out for; using " +
                            std::to_string(used.width) + " x " + std::to_string(used.height) +
                            ", the nearest of those in shape and size");
                width = used.width;
                height = used.height;
            }
        } else if (name == "tutorial") {
            tutorial = readBool(attributes, name, "value", false, CConfig::kShippedTutorial);
        } else if (name == "aaf") {
            antialias = readInt(attributes, name, "value", 0, CConfig::kShippedAntialias);
            if (antialias < 0 || antialias > kMaxAntialiasLevel) {
                reportIssue("aaf 'value' must be 0 to 4, found " + std::to_string(antialias) +
                            "; using 0 (no antialiasing)");
                antialias = 0;
            }
        }
    }

private:
    // absent: the attribute's default; unreadable: the shipped value.
    int readInt(const XMLAttributes& attributes, const std::string& element, const char* key,
                int absent, int unreadable) {
        auto it = attributes.find(key);
        if (it == attributes.end()) {
            return absent;
        }
        const char* text = it->second.c_str();
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        while (end != nullptr && *end == ' ') {
            ++end;
        }
        if (end == text || *end != '\0') {
            reportUnreadable(element, key, it->second, "a whole number");
            return unreadable;
        }
        // Out of int's range: clamped, so the range check reports it.
        return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    }

    bool readBool(const XMLAttributes& attributes, const std::string& element, const char* key,
                  bool absent, bool unreadable) {
        auto it = attributes.find(key);
        if (it == attributes.end()) {
            return absent;
        }
        static const char* const kFalse[] = {"0", "no", "NO", "No", "false", "FALSE", "False"};
        if (getBool(attributes, key, false)) {
            return true;
        }
        for (const char* spelling : kFalse) {
            if (it->second == spelling) {
                return false;
            }
        }
        reportUnreadable(element, key, it->second, "true or false");
        return unreadable;
    }

    void reportUnreadable(const std::string& element, const char* key, const std::string& value,
                          const char* expected) {
        reportIssue(element + " '" + key + "': expected " + expected + ", found '" + value +
                    "'; using the shipped value");
    }
};

}  // namespace

bool resolutionSize(int index, int& width, int& height) {
    if (index < 0 || index >= CConfig::kModeCount) {
        return false;
    }
    width = kResolutions[index].width;
    height = kResolutions[index].height;
    return true;
}

int nearestResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Distances as ratios, so a size twice as large counts as far as one
    // half as large. The shape weighs four times the area: a screen keeps
    // its proportions before its size (2560 x 1440 wants 1920 x 1080, not
    // the 1920 x 1200 of about its area).
    constexpr double kShapeWeight = 4.0;
    const double w = width;
    const double h = height;
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < CConfig::kModeCount; ++i) {
        const double tw = kResolutions[i].width;
        const double th = kResolutions[i].height;
        const double distance = kShapeWeight * std::fabs(std::log((w / h) / (tw / th))) +
                                std::fabs(std::log((w * h) / (tw * th)));
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int multisampleType(int level) {
    switch (level) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 8;
        case 4:
            return 16;
        default:
            return 0;
    }
}

CConfig::CConfig(ScreenMode* screen, std::string path)
    : screen_(screen != nullptr ? screen : &gScreenMode), path_(std::move(path)) {}

template <typename Parse>
bool CConfig::loadWith(Parse&& parse) {
    XMLConfigParser parser;
    parser.setFallback(
        "using the shipped settings (1024 x 768 windowed, tutorial signs on, no antialiasing)");
    bool ok = parse(parser);
    issues_ = parser.getIssues();
    if (!ok) {
        // Nothing half-read is trusted: a broken file means the shipped
        // settings, tutorial signs included.
        *screen_ = ScreenMode{};
        tutorial_ = kShippedTutorial;
        antialias_ = kShippedAntialias;
    } else {
        if (parser.screenSeen) {
            screen_->width = parser.width;
            screen_->height = parser.height;
            screen_->fullscreen = parser.fullscreen;
        }
        tutorial_ = parser.tutorial;
        antialias_ = parser.antialias;
    }
    // A mode kept from before the file (its screen element absent) is held
    // to the table as much as one read from it.
    if (!inTable(screen_->width, screen_->height)) {
        resolutionSize(nearestResolution(screen_->width, screen_->height), screen_->width,
                       screen_->height);
    }
    setResolution(screen_->width, screen_->height);
    return ok;
}

bool CConfig::load() {
    if (inMemory_) {
        return loadText(memory_, "settings in memory");
    }
    return loadWith([this](XMLConfigParser& parser) { return parser.parseFile(path_); });
}

bool CConfig::loadText(const std::string& xml, const std::string& name) {
    return loadWith([&](XMLConfigParser& parser) { return parser.parseText(xml, name) != 0; });
}

bool CConfig::loadOrCreate() {
    std::error_code error;
    if (inMemory_ || std::filesystem::exists(path_, error)) {
        return load();
    }
    issues_.clear();
    *screen_ = ScreenMode{};
    tutorial_ = kShippedTutorial;
    antialias_ = kShippedAntialias;
    setResolution(screen_->width, screen_->height);
    LOG_INFO("core", "%s: not there yet; writing the shipped settings", path_.c_str());
    return save(resolution_, antialias_, tutorial_);
}

void CConfig::keepInMemory(const ScreenMode& screen, bool tutorial, int antialias) {
    inMemory_ = true;
    memory_.clear();
    const ScreenMode before = *screen_;
    *screen_ = screen;
    saveWithSize(screen.width, screen.height, antialias, tutorial);
    *screen_ = before;
}

bool CConfig::save(int resolutionIndex, int antialias, bool tutorial) {
    int width = 1024;
    int height = 768;
    resolutionSize(resolutionIndex, width, height);
    return saveWithSize(width, height, antialias, tutorial);
}

bool CConfig::saveWithSize(int width, int height, int antialias, bool tutorial) {
    ZormXMLWriter writer;
    writer.openBlock("config");
    writer.openBlock("screen");
    writer.addParam("width", width);
    writer.addParam("height", height);
    writer.addParam("fullscreen", screen_->fullscreen);
    writer.closeBlock();
    writer.openBlock("tutorial");
    writer.addParam("value", tutorial);
    writer.closeBlock();
    writer.openBlock("aaf");
    writer.addParam("value", antialias);
    writer.closeBlock();
    writer.closeBlock();
    saveError_.clear();
    if (inMemory_) {
        memory_ = writer.getText();
        return true;
    }
    return writer.save(path_, &saveError_);
}

bool CConfig::saveDefaults() {
    return save(0, 0, tutorial_);
}

int CConfig::setResolution(int width, int height) {
    resolution_ = 0;
    for (int i = 0; i < kModeCount; ++i) {
        if (kResolutions[i].width == width && kResolutions[i].height == height) {
            resolution_ = i;
            break;
        }
    }
    wideLayout_ = resolution_ > 2;
    return resolution_;
}

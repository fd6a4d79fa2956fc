#include "base/Config.h"

#include "base/XMLWriter.h"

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

bool sizeInRange(int size) {
    return size >= CConfig::kMinScreenSize && size <= CConfig::kMaxScreenSize;
}

class XMLConfigParser : public CXMLParser {
public:
    bool screenSeen = false;
    int width = 1024;
    int height = 768;
    bool fullscreen = true;
    bool tutorial = false;
    int antialias = 0;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        if (name == "screen") {
            screenSeen = true;
            width = getInt(attributes, "width", 1024);
            height = getInt(attributes, "height", 768);
            fullscreen = getBool(attributes, "fullscreen", true);
            if (!sizeInRange(width) || !sizeInRange(height)) {
                reportIssue("screen size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is out of range; using 1024 x 768");
                width = 1024;
                height = 768;
            }
        } else if (name == "tutorial") {
            tutorial = getBool(attributes, "value", false);
        } else if (name == "aaf") {
            antialias = getInt(attributes, "value", 0);
            if (antialias < 0 || antialias > kMaxAntialiasLevel) {
                reportIssue("aaf 'value' must be 0 to 4, found " + std::to_string(antialias));
                antialias = 0;
            }
        }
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
    bool ok = parse(parser);
    issues_ = parser.getIssues();
    if (!ok) {
        // Nothing half-read is trusted: a broken file means the safe mode.
        *screen_ = ScreenMode{};
        tutorial_ = false;
        antialias_ = 0;
    } else {
        if (parser.screenSeen) {
            screen_->width = parser.width;
            screen_->height = parser.height;
            screen_->fullscreen = parser.fullscreen;
        }
        tutorial_ = parser.tutorial;
        antialias_ = parser.antialias;
    }
    setResolution(screen_->width, screen_->height);
    return ok;
}

bool CConfig::load() {
    return loadWith([this](XMLConfigParser& parser) { return parser.parseFile(path_); });
}

bool CConfig::loadText(const std::string& xml, const std::string& name) {
    return loadWith([&](XMLConfigParser& parser) { return parser.parseText(xml, name) != 0; });
}

bool CConfig::save(int resolutionIndex, int antialias, bool tutorial) const {
    int width = 1024;
    int height = 768;
    resolutionSize(resolutionIndex, width, height);
    return saveWithSize(width, height, antialias, tutorial);
}

bool CConfig::saveWithSize(int width, int height, int antialias, bool tutorial) const {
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
    return writer.save(path_);
}

bool CConfig::saveDefaults() const {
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

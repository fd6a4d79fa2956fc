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

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Reads the file through the loader base's checked readers. An absent
// attribute takes its default; a value that is not one (a size or level
// that is no whole number, a flag that is neither true nor false) is said
// with its line and the value used in its place, the shipped one.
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
            readSize(attributes);
            fullscreen = attributes.count("fullscreen") == 0
                             ? true
                             : readBool(name, attributes, "fullscreen", ScreenMode{}.fullscreen);
        } else if (name == "tutorial") {
            tutorial = attributes.count("value") == 0
                           ? false
                           : readBool(name, attributes, "value", CConfig::kShippedTutorial);
        } else if (name == "aaf") {
            antialias = attributes.count("value") == 0
                            ? 0
                            : readInt(name, attributes, "value", CConfig::kShippedAntialias);
            if (antialias < 0 || antialias > kMaxAntialiasLevel) {
                reportValue(name, "value", "a level from 0 to 4", std::to_string(antialias),
                            "0 (no antialiasing) used");
                antialias = 0;
            }
        }
    }

private:
    // The size is one value in two attributes: a half that is not a whole
    // number makes the whole size the shipped one, said with the size used;
    // a size the screens are not laid out for is said with the table's size
    // the game runs at instead.
    void readSize(const XMLAttributes& attributes) {
        const ScreenMode shipped;
        const std::string used = sizeText(shipped.width, shipped.height) + " used";
        const std::size_t before = getIssues().size();
        width = readInt("screen", attributes, "width", shipped.width, used);
        height = readInt("screen", attributes, "height", shipped.height, used);
        if (getIssues().size() != before) {
            width = shipped.width;
            height = shipped.height;
            return;
        }
        if (!inTable(width, height)) {
            const int index = fittingResolution(width, height);
            const Resolution& fit = kResolutions[index];
            reportIssue("screen size " + sizeText(width, height) +
                        " is not one the screens are laid out for; using " +
                        sizeText(fit.width, fit.height) +
                        (fit.width <= width && fit.height <= height
                             ? ", the largest of those that fit in it nearest to it in shape"
                             : ", the smallest of those, as none fits in it"));
            width = fit.width;
            height = fit.height;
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

int fittingResolution(int width, int height) {
    auto area = [](const Resolution& r) { return static_cast<long>(r.width) * r.height; };
    auto fits = [&](const Resolution& r) { return r.width <= width && r.height <= height; };
    // Shapes compared as ratios, so 16:9 is as far from 4:3 as 4:3 from
    // 16:9; shapes closer than kSameShape are one (1366 x 768 is 16:9).
    constexpr double kSameShape = 0.01;
    auto shapeDistance = [&](const Resolution& r) {
        return std::fabs(std::log((static_cast<double>(width) * r.height) /
                                  (static_cast<double>(height) * r.width)));
    };
    double nearest = -1.0;
    for (const Resolution& r : kResolutions) {
        if (fits(r) && (nearest < 0.0 || shapeDistance(r) < nearest)) {
            nearest = shapeDistance(r);
        }
    }
    int best = -1;
    for (int i = 0; i < CConfig::kModeCount; ++i) {
        const Resolution& r = kResolutions[i];
        if (fits(r) && shapeDistance(r) < nearest + kSameShape &&
            (best < 0 || area(r) > area(kResolutions[best]))) {
            best = i;
        }
    }
    if (best >= 0) {
        return best;
    }
    int smallest = 0;
    for (int i = 1; i < CConfig::kModeCount; ++i) {
        if (area(kResolutions[i]) < area(kResolutions[smallest])) {
            smallest = i;
        }
    }
    return smallest;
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
        resolutionSize(fittingResolution(screen_->width, screen_->height), screen_->width,
                       screen_->height);
    }
    setResolution(screen_->width, screen_->height);
    pendingDisplay_ = false;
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
    } else if (!writer.save(path_, &saveError_)) {
        return false;
    }
    // What the next start will make of the file, as load() reads it (a size
    // of the table fits itself best).
    pendingResolution_ = fittingResolution(width, height);
    pendingAntialias_ = antialias >= 0 && antialias <= kMaxAntialiasLevel ? antialias : 0;
    pendingDisplay_ = pendingResolution_ != resolution_ || pendingAntialias_ != antialias_;
    return true;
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

#pragma once

#include "base/XMLParser.h"

#include <algorithm>
#include <string>
#include <vector>

// The display mode the window and the back buffer are created with; every 2D
// layout reads width and height. Filled by CConfig::load before the window
// exists. The defaults are the shipped mode, which is also the safe mode a
// broken configuration falls back to.
struct ScreenMode {
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
};

// The process-wide display mode.
extern ScreenMode gScreenMode;

// Width and height of a resolution index (0 to 6). False, leaving the outputs
// unchanged, for any other index.
bool resolutionSize(int index, int& width, int& height);
// The index of the table's size a written size gets, so the window never
// opens larger than it: of the table's sizes that fit inside it both ways,
// the nearest in shape (the ratio of width to height), and the largest of
// that shape; the table's smallest where none fits (a size that is not
// positive included).
int fittingResolution(int width, int height);
// Sample count for an antialiasing level: 1 -> 2, 2 -> 4, 3 -> 8, 4 -> 16,
// anything else -> 0 (no multisampling).
int multisampleType(int level);

// The player's settings: screen size, full screen, tutorial signs and the
// antialiasing level, kept in the player's own file (not part of the shipped
// data). load() fills the display mode it was given directly and keeps the rest
// here. The shipped settings are the defaults below: a player without the file
// gets them (loadOrCreate writes them into it), and a file that does not parse
// gives them too, so the tutorial stays on. load() never rewrites a file that
// exists: a player's broken file is reported, not replaced.
class CConfig {
public:
    static constexpr const char* kDefaultPath = "./data/xml/config.xml";
    static constexpr int kModeCount = 7;
    // The screens are laid out for the sizes of the resolution table alone:
    // any other size (a hand-edited file) is reported with its line, and the
    // table's size that fits it (fittingResolution) is used.
    // The shipped settings besides the display mode (ScreenMode's defaults).
    static constexpr bool kShippedTutorial = true;
    static constexpr int kShippedAntialias = 0;

    explicit CConfig(ScreenMode* screen = &gScreenMode, std::string path = kDefaultPath);

    // False when the file was missing or malformed (the shipped values are
    // then in force); the reasons are in getIssues(), each logged once by the
    // reader with the file and line.
    bool load();
    // Start-up's read: load() when the file exists; otherwise the shipped
    // values, written into the file (a failed write is logged; the game runs
    // with them all the same). False when the file did not parse or could not
    // be written.
    bool loadOrCreate();
    // The settings live in memory from now on, starting from these values:
    // load and save read and write a document held here and no file is ever
    // touched. The test driver runs this way, so a player's file never reaches
    // a test and a test never writes it.
    void keepInMemory(const ScreenMode& screen, bool tutorial, int antialias);
    // The same over a document in memory.
    bool loadText(const std::string& xml, const std::string& name = "config.xml");

    // Writes the file with that resolution's size, the current full-screen
    // flag, the tutorial flag and the level. The record the game runs with
    // is left as it is (what was written is the next start's, see
    // getNextResolutionIndex). False when the file could not be
    // written (the previous file is then intact, and getSaveError() says why).
    bool save(int resolutionIndex, int antialias, bool tutorial);
    // The same with the screen size given as it stands, in the table or not.
    bool saveWithSize(int width, int height, int antialias, bool tutorial);
    // Resolution 0, no antialiasing, the current tutorial flag.
    bool saveDefaults();

    // Index of the size in the resolution table (0 when it is not there);
    // also sets the wide-layout flag.
    int setResolution(int width, int height);

    int getResolutionIndex() const { return resolution_; }
    // The display settings the next start takes: those the game runs with,
    // unless a save since the last load wrote others (a choice that waits
    // for a restart).
    int getNextResolutionIndex() const {
        return pendingDisplay_ ? pendingResolution_ : resolution_;
    }
    int getNextAntialias() const { return pendingDisplay_ ? pendingAntialias_ : antialias_; }
    int getAntialias() const { return antialias_; }
    // The level in force until the next load; the file is saved apart.
    void setAntialias(int level) { antialias_ = std::clamp(level, 0, 4); }
    bool getTutorial() const { return tutorial_; }
    // The options page writes the flag it shows; the file is saved apart.
    void setTutorial(bool on) { tutorial_ = on; }
    int getModeCount() const { return kModeCount; }
    bool isWideLayout() const { return wideLayout_; }
    // Highest antialiasing level the device supports, from its probe.
    int getMaxAntialias() const { return maxAntialias_; }
    void setMaxAntialias(int level) { maxAntialias_ = level; }
    // The texture subfolder of the display class: "1920/" for wide layouts.
    const char* getTextureFolder() const { return wideLayout_ ? "1920/" : "1366/"; }

    const ScreenMode& getScreen() const { return *screen_; }
    const std::string& getPath() const { return path_; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }
    // Why the last save failed, "" after one that succeeded.
    const std::string& getSaveError() const { return saveError_; }

private:
    template <typename Parse>
    bool loadWith(Parse&& parse);

    ScreenMode* screen_;
    std::string path_;
    int resolution_ = 0;
    int antialias_ = kShippedAntialias;
    bool tutorial_ = kShippedTutorial;
    int maxAntialias_ = 0;
    bool wideLayout_ = false;
    std::vector<LoadIssue> issues_;
    std::string saveError_;
    bool pendingDisplay_ = false;  // a save wrote display settings other than those running
    int pendingResolution_ = 0;
    int pendingAntialias_ = 0;
    bool inMemory_ = false;
    std::string memory_;  // the document while the settings live in memory
};

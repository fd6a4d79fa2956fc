#pragma once

#include <string>

class IGameSystems;

// The level descriptor: which level is loaded and how often. Every level
// file is read from the folder getPath() names.
class CNivel {
public:
    static constexpr const char* kPathPrefix = "./data/nivel_";

    // The systems the load drives; must be set before load().
    void setSystems(IGameSystems* systems) { systems_ = systems; }

    // Loads the current level: textures, ground, renderer and entity
    // managers, player model, scene and triggers. A reload of level 0 also
    // runs the script's game-start tasks. Script errors are logged, never
    // thrown.
    void load();
    // "./data/nivel_<n>/"
    std::string getPath() const;

    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int getLoadCount() const { return loadCount_; }

private:
    IGameSystems* systems_ = nullptr;
    std::string prefix_ = kPathPrefix;
    int loadCount_ = 0;
    int level_ = 0;
};

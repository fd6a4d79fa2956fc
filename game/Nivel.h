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
    // thrown. Ends with the line "level N loaded (folder), W warnings", W
    // every warning and error logged while it ran.
    void load();
    // The same without that line, for a load of more than the level (the
    // start's) that says it at its own end. False without systems.
    bool loadLevel();
    // The load's line, counting every warning and error logged since the
    // count was warningsBefore (getLogWarningCount).
    void logLoaded(int warningsBefore) const;
    // "./data/nivel_<n>/"
    std::string getPath() const;

    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int getLoadCount() const { return loadCount_; }
    // Where the level folders are ("./data/nivel_" in the game).
    void setPathPrefix(const std::string& prefix) { prefix_ = prefix; }

    // --- the level change the scripts ask for ---
    // The game knows levels 0 and 1.
    static constexpr int kLevelCount = 2;
    // The files a level folder cannot do without; a level change checks them
    // before anything of the current level is dropped.
    static constexpr const char* kRequiredFiles[] = {"objetos_colision_suelo.xml", "scene.xml"};
    // Remembers the level to load at the frame's fixed point (a later
    // request replaces an earlier one). False (logged) for a number outside
    // 0 to kLevelCount - 1: nothing is asked then.
    bool requestLoad(int level);
    bool hasRequestedLoad() const { return requestedLevel_ >= 0; }
    // The fixed point, once a frame after the state's update: when a load
    // was asked for and the level's folder holds its required files, the
    // cutscene playing is abandoned, the level number changes, the level
    // loads and the player starts it afresh (initial state, stopped); the
    // script state and its queues stay. A
    // missing file is logged by name and the current level goes on. True
    // when a level was loaded.
    bool loadRequested();

private:
    IGameSystems* systems_ = nullptr;
    std::string prefix_ = kPathPrefix;
    int loadCount_ = 0;
    int level_ = 0;
    int requestedLevel_ = -1;
};

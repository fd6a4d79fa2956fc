#pragma once

#include <map>
#include <string>
#include <vector>

// A character's states as its XML file names them: the name of each state
// and the animation played when the state is entered. State -1 (not yet
// initialised) stands at index 0, so state s is at index s + 1.
struct TStateTable {
    std::vector<std::string> names;
    std::map<std::string, std::string> anims;  // state name -> animation name

    // The name of state s, or nullptr when the table does not cover it.
    const std::string* name(int state) const;
    // The animation entered with state s; empty when the state is not covered,
    // has no name entry or names no animation (entering it changes no animation).
    std::string animation(int state) const;
};

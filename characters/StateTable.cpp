/*
 * Finds a state's name at index state + 1 and its animation through the name map. A state outside
 * the table, or one with no mapped animation, gives null or an empty string.
 */
#include "characters/StateTable.h"

const std::string* TStateTable::name(int state) const {
    if (state < -1 || static_cast<std::size_t>(state + 1) >= names.size()) {
        return nullptr;
    }
    return &names[static_cast<std::size_t>(state + 1)];
}

std::string TStateTable::animation(int state) const {
    const std::string* stateName = name(state);
    if (stateName == nullptr) {
        return std::string();
    }
    auto it = anims.find(*stateName);
    return it == anims.end() ? std::string() : it->second;
}

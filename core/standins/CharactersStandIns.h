#pragma once

// STAND-IN for the characters subsystem until it is built: the managers the
// game core calls, with their real operations. Replace by the real classes;
// only core/Globals, core/Game.h and core/GameSystems.cpp name these types.

namespace standin {

// No alien groups exist yet: every group call is refused and the after-all
// calls run at once.
class CEnemyManager {
public:
    void update(float) {}
    int groupCount() const { return 0; }
    bool isGroupOver(int) const { return true; }
    bool noAliensAlive() const { return true; }
    void purgeProjectiles() {}
    void purgeTnts() {}
    void resetBarrelSlots() {}
    void resetTntSlots() {}
};

class XMLTiposIA {};

}  // namespace standin

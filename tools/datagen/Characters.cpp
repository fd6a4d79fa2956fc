// The game's characters, one file each; the test character is Character.cpp.

#include "tools/datagen/Generators.h"

namespace datagen {

bool generateHero(COutput& out, std::vector<MeshSummary>& models);
bool generateAlien(COutput& out, std::vector<MeshSummary>& models);
bool generateBoss(COutput& out, std::vector<MeshSummary>& models);
// The cow, the flying saucer and the menu barrel.
bool generateProps(COutput& out, std::vector<MeshSummary>& models);

bool generateCharacters(COutput& out, std::vector<MeshSummary>& models) {
    bool ok = generateHero(out, models);
    ok = generateAlien(out, models) && ok;
    ok = generateBoss(out, models) && ok;
    ok = generateProps(out, models) && ok;
    return ok;
}

}  // namespace datagen

#pragma once

#include <string>
#include <vector>

// The bullets the HUD's revolver shows: its pictures (files under the
// texture folder, bottom first), blended as the screen blends them, and the
// gold of the bullets' ends counted in what results, one per chamber.
// Reads what the art holds, so a picture that draws more bullets than its
// count says is caught. -1 when a picture cannot be read or the pictures
// differ in size.
int countDrawnChambers(const std::vector<std::string>& files, const std::string& folder);

#pragma once

// A tiny software rasteriser for the contact sheet's previews of meshes:
// orthographic, depth-buffered, one directional light.

#include "tools/datagen/Image.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace datagen {

struct RasterMesh {
    std::vector<glm::vec3> positions;  // world space
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;  // triangle list
};

// Looks from `eye` towards `target` (Y up) with `pixelsPerUnit`; the target
// lands on the image centre. Back faces (clockwise on screen) are skipped.
void rasterise(CImage& image, const RasterMesh& mesh, glm::vec3 eye, glm::vec3 target,
               float pixelsPerUnit);

}  // namespace datagen

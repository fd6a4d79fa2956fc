// The ground target marker: a flat square lying just above the ground and
// the first frame of its texture animation (the other two frames are made
// with the level's textures).

#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"
#include "tools/meshio/MeshWriter.h"

#include <cmath>

namespace datagen {

void generateGroundMarker(COutput& out, std::vector<MeshSummary>& meshes) {
    // One unit across: the marker pulses between one and three times that.
    const float h = 0.03f;
    const float e = 0.5f;
    std::vector<CARTOON_VERTEX_CH1> vs = {
        {-e, h, -e, 0, 1, 0, 0, 1, {1, 0, 0, 1}},
        {-e, h, e, 0, 1, 0, 0, 0, {1, 0, 0, 1}},
        {e, h, e, 0, 1, 0, 1, 0, {1, 0, 0, 1}},
        {e, h, -e, 0, 1, 0, 1, 1, {1, 0, 0, 1}},
    };
    // Counter-clockwise seen from above.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
    out.write("meshes/indicador_suelo.mesh", encodeMesh(makeMeshData(vs, indices)));
    meshes.push_back({"indicador_suelo.mesh", std::sqrt(2.0f * e * e + h * h)});

    // The widest of the three rings; the later frames tighten.
    CImage target(128, 128);
    const Color red(1.0f, 60.0f / 255.0f, 30.0f / 255.0f, 0.9f);
    const Color yellow(1.0f, 200.0f / 255.0f, 40.0f / 255.0f, 0.9f);
    target.ring(glm::vec2(64.0f), 54.0f, 8.0f, red);
    target.ring(glm::vec2(64.0f), 54.0f * 0.45f, 6.0f, yellow);
    target.circle(glm::vec2(64.0f), 5.0f, red);
    out.write("textures/indicador_suelo/diana_001.dds", encodeDds(target, DdsFormat::kDxt5));
    out.addPreview("indicador_suelo/diana_001.dds", target);
}

}  // namespace datagen

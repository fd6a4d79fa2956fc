/*
 * Draws a triangle mesh into an image through an orthographic camera. Vertices are projected once
 * onto the camera's right and up axes around the target. Each front-facing triangle then fills the
 * pixels of its clamped bounding box whose centres lie inside it, keeping the nearest depth and
 * shading by the interpolated normal and colour.
 */
#include "tools/datagen/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace datagen {

void rasterise(CImage& image, const RasterMesh& mesh, glm::vec3 eye, glm::vec3 target,
               float pixelsPerUnit) {
    const glm::vec3 forward = glm::normalize(target - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    // The light comes from behind the viewer, raised and a little to the right, so faces turned
    // towards the camera are lit.
    const glm::vec3 light = glm::normalize(-forward + up * 0.8f + right * 0.4f);
    const int w = image.width(), h = image.height();
    std::vector<float> depth(static_cast<size_t>(w) * h, std::numeric_limits<float>::max());

    std::vector<glm::vec3> screen(mesh.positions.size());
    for (size_t i = 0; i < screen.size(); ++i) {
        const glm::vec3 d = mesh.positions[i] - target;
        // The target lands on the image centre: with a 176-pixel width and 115 pixels per unit, a
        // point one unit to the right is at x = 88 + 115 = 203. Depth is the distance along the
        // view direction from the eye.
        screen[i] = glm::vec3(w * 0.5f + glm::dot(d, right) * pixelsPerUnit,
                              h * 0.5f - glm::dot(d, up) * pixelsPerUnit,
                              glm::dot(mesh.positions[i] - eye, forward));
    }
    // One or two trailing indices that do not make a whole triangle are ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1],
                            ic = mesh.indices[t + 2];
        const glm::vec3 a = screen[ia], b = screen[ib], c = screen[ic];
        // Screen y points down, so a front face (counter-clockwise as seen)
        // has a negative signed area here.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area >= 0.0f) {
            continue;
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Edge functions divided by the negative area give barycentric weights that are
                // all non-negative only for pixel centres inside the triangle.
                const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) {
                    continue;
                }
                const float z = wa * a.z + wb * b.z + wc * c.z;
                float& stored = depth[static_cast<size_t>(y) * w + x];
                // Only a strictly nearer depth wins, so on equal depth the triangle drawn first
                // stays.
                if (z >= stored) {
                    continue;
                }
                stored = z;
                const glm::vec3 n = glm::normalize(wa * mesh.normals[ia] + wb * mesh.normals[ib] +
                                                   wc * mesh.normals[ic]);
                const Color base =
                    wa * mesh.colors[ia] + wb * mesh.colors[ib] + wc * mesh.colors[ic];
                // Ambient 0.35 plus 0.65 diffuse: a normal facing the light gives full colour and
                // one facing away gives 0.35, with alpha forced to 1.
                const float lit = 0.35f + 0.65f * std::max(0.0f, glm::dot(n, light));
                image.at(x, y) = Color(glm::vec3(base) * lit, 1.0f);
            }
        }
    }
}

}  // namespace datagen

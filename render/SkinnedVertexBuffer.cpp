/*
 * Converts a Cal3D submesh into a skinned vertex buffer. buildSkinMeshData validates the submesh,
 * trims each vertex to four influences with keptInfluences, maps the bone ids used to a dense
 * palette, packs weights and palette slots into bytes and adds tangents through computeTangents.
 * TSkinVB::build then copies those arrays into device buffers and drops the CPU copies. The
 * palette it hands back is what turns a vertex's byte index back into a Cal3D bone id.
 */
#include "render/SkinnedVertexBuffer.h"

#include "base/Log.h"
#include "base/Math.h"

#include <cal3d/coresubmesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using Influence = CalCoreSubmesh::Influence;

// The influences a vertex keeps: all of them up to four, else the four
// largest in their original order.
std::vector<Influence> keptInfluences(const std::vector<Influence>& all) {
    if (all.size() <= 4) {
        return all;
    }
    // Indices are sorted instead of influences so the original order can be restored after the
    // cut; the stable sort lets the earlier of two equal weights win. Example: weights 0.1, 0.3,
    // 0.3, 0.05, 0.25 sort to indices 1, 2, 4, 0, 3, and the first four re-sorted are 0, 1, 2, 4.
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return all[a].weight > all[b].weight; });
    order.resize(4);
    std::sort(order.begin(), order.end());
    std::vector<Influence> kept;
    for (std::size_t i : order) {
        kept.push_back(all[i]);
    }
    return kept;
}

Vec3 perpendicularTo(const Vec3& n) {
    // X is swapped for Y once |n.x| reaches 0.9, so the axis is never nearly parallel to n and the
    // projection below cannot collapse toward zero. Expects n of unit length, as the caller
    // provides.
    Vec3 axis = std::fabs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return vec3Normalize(axis - n * vec3Dot(n, axis));
}

}  // namespace

void computeTangents(std::uint32_t vertexCount, const float* positions, const float* normals,
                     const float* uvs, std::uint32_t triangleCount, const std::uint16_t* triangles,
                     float* tangents) {
    std::vector<Vec3> tan(vertexCount, Vec3(0.0f));
    std::vector<Vec3> bit(vertexCount, Vec3(0.0f));
    auto position = [&](std::uint32_t i) {
        return Vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    };
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        std::uint32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        // Indices past vertexCount are skipped rather than read, so such a triangle contributes
        // nothing.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            continue;
        }
        Vec3 e1 = position(b) - position(a);
        Vec3 e2 = position(c) - position(a);
        float s1 = uvs[2 * b] - uvs[2 * a], s2 = uvs[2 * c] - uvs[2 * a];
        float t1 = uvs[2 * b + 1] - uvs[2 * a + 1], t2 = uvs[2 * c + 1] - uvs[2 * a + 1];
        float det = s1 * t2 - s2 * t1;
        // Divided before the test, which then rejects both a det of zero and a det so small that r
        // overflows to infinity.
        float r = 1.0f / det;
        if (det == 0.0f || !std::isfinite(r)) {
            continue;  // no uv area: no direction to add
        }
        Vec3 sdir = (e1 * t2 - e2 * t1) * r;
        Vec3 tdir = (e2 * s1 - e1 * s2) * r;
        if (!std::isfinite(sdir.x + sdir.y + sdir.z + tdir.x + tdir.y + tdir.z)) {
            continue;
        }
        for (std::uint32_t corner : {a, b, c}) {
            tan[corner] += sdir;
            bit[corner] += tdir;
        }
    }
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        Vec3 n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
        // Gram-Schmidt: the normal's share of the summed tangent is removed so t is perpendicular
        // to n; n is used as stored, so unit normals are assumed.
        Vec3 t = vec3Normalize(tan[i] - n * vec3Dot(n, tan[i]));
        if (t == Vec3(0.0f)) {
            t = perpendicularTo(vec3Normalize(n));
        }
        // Handedness uses the raw sum tan[i], not t: −1 when cross(n, tan) points against the
        // summed bitangent, as where the uv mapping is mirrored. A vertex with no bitangent sum
        // gets a dot of 0 and so +1.
        float w = vec3Dot(vec3Cross(n, tan[i]), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[4 * i] = t.x;
        tangents[4 * i + 1] = t.y;
        tangents[4 * i + 2] = t.z;
        tangents[4 * i + 3] = w;
    }
}

bool buildSkinMeshData(CalCoreSubmesh& submesh, TSkinMeshData& out, std::string& error) {
    // Reset first so every failure return below leaves out empty.
    out = TSkinMeshData();
    std::vector<CalCoreSubmesh::Vertex>& vertices = submesh.getVectorVertex();
    std::vector<CalCoreSubmesh::Face>& faces = submesh.getVectorFace();
    std::vector<std::vector<CalCoreSubmesh::TextureCoordinate>>& uvSets =
        submesh.getVectorVectorTextureCoordinate();
    // 0x10000 is 65536 vertices, so the largest index, 65535, still fits the uint16_t indices
    // built below.
    if (vertices.size() > 0x10000) {
        error = std::to_string(vertices.size()) + " vertices do not fit 16-bit indices";
        return false;
    }

    std::vector<std::vector<Influence>> kept(vertices.size());
    std::map<int, int> paletteIndex;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        kept[i] = keptInfluences(vertices[i].vectorInfluence);
        for (const Influence& influence : kept[i]) {
            if (influence.boneId < 0) {
                error = "vertex " + std::to_string(i) + " has bone id " +
                        std::to_string(influence.boneId);
                return false;
            }
            paletteIndex[influence.boneId] = 0;
        }
    }
    // Checked before packing, since every slot index must fit a byte; 80 does.
    if (paletteIndex.size() > kMaxSkinBones) {
        error = "uses " + std::to_string(paletteIndex.size()) + " bones, the skinning limit is " +
                std::to_string(kMaxSkinBones);
        return false;
    }
    std::vector<int> palette;
    for (auto& entry : paletteIndex) {
        // The map iterates in increasing id order. Example: ids {2, 7, 15} give palette [2, 7, 15]
        // and slots 2→0, 7→1, 15→2.
        entry.second = int(palette.size());
        palette.push_back(entry.first);
    }

    std::vector<std::uint16_t> indices;
    indices.reserve(faces.size() * 3);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            long long id = faces[f].vertexId[k];
            // Widened to long long so a negative id and an id past the vertex count are both
            // caught by one signed comparison.
            if (id < 0 || id >= (long long)vertices.size()) {
                error = "face " + std::to_string(f) + " names vertex " + std::to_string(id) +
                        " of " + std::to_string(vertices.size());
                return false;
            }
            indices.push_back(std::uint16_t(id));
        }
    }

    const std::vector<CalCoreSubmesh::TextureCoordinate>* uvs =
        uvSets.empty() ? nullptr : &uvSets[0];
    std::vector<SKIN_VERTEX> skin(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SKIN_VERTEX& v = skin[i];
        // Zeroes the tangent and any padding; a vertex with no uv in set 0 keeps u and v at 0.
        std::memset(&v, 0, sizeof v);
        v.x = vertices[i].position.x;
        v.y = vertices[i].position.y;
        v.z = vertices[i].position.z;
        v.nx = vertices[i].normal.x;
        v.ny = vertices[i].normal.y;
        v.nz = vertices[i].normal.z;
        if (uvs != nullptr && i < uvs->size()) {
            v.u = (*uvs)[i].u;
            v.v = (*uvs)[i].v;
        }
        std::uint8_t weight[4] = {0, 0, 0, 0};
        std::uint8_t index[4] = {0, 0, 0, 0};
        int sum = 0;
        for (std::size_t j = 0; j < kept[i].size(); ++j) {
            index[j] = std::uint8_t(paletteIndex[kept[i][j].boneId]);
            // Truncated toward zero, which is why the sum can fall short. Example: 0.5, 0.3, 0.2
            // give 127, 76, 51, sum 254, so byte 0 becomes 128. A vertex with no influences ends
            // with 255 on slot 0.
            weight[j] = std::uint8_t(int(kept[i][j].weight * 255.0f));
            sum += weight[j];
        }
        // Rounding down loses up to a unit per influence; byte 0 takes it
        // back so the weights always add up to one.
        if (sum != 255) {
            weight[0] = std::uint8_t(weight[0] + (255 - sum));
        }
        v.weights = packColorBytes(weight[0], weight[1], weight[2], weight[3]);
        v.indices = packColorBytes(index[0], index[1], index[2], index[3]);
    }

    std::vector<float> positions(skin.size() * 3), normals(skin.size() * 3),
        texcoords(skin.size() * 2), tangents(skin.size() * 4);
    for (std::size_t i = 0; i < skin.size(); ++i) {
        // Copies three consecutive floats from x and from nx, two from u, and later four into tx,
        // so SKIN_VERTEX must keep those fields adjacent and in that order.
        std::memcpy(&positions[3 * i], &skin[i].x, 3 * sizeof(float));
        std::memcpy(&normals[3 * i], &skin[i].nx, 3 * sizeof(float));
        std::memcpy(&texcoords[2 * i], &skin[i].u, 2 * sizeof(float));
    }
    computeTangents(std::uint32_t(skin.size()), positions.data(), normals.data(), texcoords.data(),
                    std::uint32_t(faces.size()), indices.data(), tangents.data());
    for (std::size_t i = 0; i < skin.size(); ++i) {
        std::memcpy(&skin[i].tx, &tangents[4 * i], 4 * sizeof(float));
    }

    out.vertices = std::move(skin);
    out.indices = std::move(indices);
    out.bonePalette = std::move(palette);
    return true;
}

void TSkinVB::build(const TSkinMeshData& data, IRenderDevice* device) {
    release();
    SKIN_VERTEX* vertices = create(std::uint32_t(data.vertices.size()), true);
    if (vertices != nullptr && !data.vertices.empty()) {
        std::memcpy(vertices, data.vertices.data(), data.vertices.size() * sizeof(SKIN_VERTEX));
    }
    auto indices = std::make_unique<TIndexBuffer>(std::uint32_t(data.indices.size()));
    if (!data.indices.empty()) {
        std::memcpy(indices->cpuIndices(), data.indices.data(), data.indices.size() * 2);
    }
    if (device != nullptr) {
        upload(*device);
        indices->create(*device);
    }
    // CPU copies are freed even without a device, so a build with a null device leaves nothing to
    // draw.
    freeSystemCopy();
    indices->freeCpuCopy();
    attachIndexBuffer(std::move(indices));
    // One range over all faces; drawSubset ignores it and draws the whole index buffer.
    setRanges({TSubmeshRange{0, 0}});
}

bool TSkinVB::build(std::vector<int>& bonePalette, CalCoreSubmesh* submesh, IRenderDevice* device,
                    const std::string& meshName) {
    TSkinMeshData data;
    // Preset because a null submesh short-circuits before buildSkinMeshData could set a reason.
    std::string error = "has no submesh";
    if (submesh == nullptr || !buildSkinMeshData(*submesh, data, error)) {
        LOG_ERROR("render", "skinned mesh '%s' rejected: %s", meshName.c_str(), error.c_str());
        // Rebuilding from empty data clears whatever the buffer held before.
        build(TSkinMeshData(), nullptr);
        return false;
    }
    build(data, device);
    bonePalette = data.bonePalette;
    return true;
}

void TSkinVB::drawSubset(std::uint32_t) {
    if (indexBuffer() != nullptr) {
        drawIndexedRange(0, indexBuffer()->indexCount() / 3);
    }
}

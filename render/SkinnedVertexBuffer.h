#pragma once

// The vertex buffer of a skinned character mesh, built from submesh 0 of a
// Cal3D core mesh. Each vertex carries up to four bone influences as bytes;
// the bones are indices into the mesh's bone palette (the distinct Cal3D bone
// ids it uses, in increasing id order), which the skeletal model keeps and the
// renderer turns into the skinning matrices.

#include "render/VertexBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class CalCoreSubmesh;

// The skinning buffer of the effect holds this many bones.
constexpr std::size_t kMaxSkinBones = 80;

// A skinned mesh as CPU arrays, before upload.
struct TSkinMeshData {
    std::vector<SKIN_VERTEX> vertices;
    std::vector<std::uint16_t> indices;  // three per face, in face order
    std::vector<int> bonePalette;
};

// Builds the vertices, indices and palette of a submesh. Fails (with a
// reason, leaving `out` empty) when a face index does not fit 16 bits or
// names no vertex, when the palette would exceed kMaxSkinBones, or when a
// bone id is negative. A vertex with more than four influences keeps its
// four largest.
bool buildSkinMeshData(CalCoreSubmesh& submesh, TSkinMeshData& out, std::string& error);

// Per-vertex tangents (x, y, z, handedness) from positions, normals and uvs.
// A triangle whose uvs have no area adds nothing; a vertex that gets no
// tangent direction takes some unit vector perpendicular to its normal.
void computeTangents(std::uint32_t vertexCount, const float* positions, const float* normals,
                     const float* uvs, std::uint32_t triangleCount, const std::uint16_t* triangles,
                     float* tangents);

class TSkinVB : public TVertexBuffer<SKIN_VERTEX> {
public:
    // Fills the buffer and the palette from the submesh and uploads it to the
    // device (none: the buffer stays CPU-less and draws nothing). On failure
    // logs the reason with `meshName`, leaves the buffer empty and the
    // palette untouched.
    bool build(std::vector<int>& bonePalette, CalCoreSubmesh* submesh, IRenderDevice* device,
               const std::string& meshName);
    // The same from arrays already built.
    void build(const TSkinMeshData& data, IRenderDevice* device);

    // Ignores i: a skinned mesh is one range over all its faces.
    void drawSubset(std::uint32_t i) override;
};

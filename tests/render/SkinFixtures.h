#pragma once

// Small Cal3D core submeshes and meshes built in code for the skinning tests.

#include <cal3d/cal3d.h>

#include <string>
#include <utility>
#include <vector>

struct FixtureVertex {
    float x, y, z;
    float u, v;
    std::vector<std::pair<int, float>> influences;  // bone id, weight
    float nx = 0.0f, ny = 1.0f, nz = 0.0f;
};

// The caller owns the result (or hands it to a CalCoreMesh).
inline CalCoreSubmesh* makeSubmesh(const std::vector<FixtureVertex>& vertices,
                                   const std::vector<int>& corners) {
    auto* submesh = new CalCoreSubmesh;
    submesh->reserve(int(vertices.size()), 1, int(corners.size() / 3), 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const FixtureVertex& in = vertices[i];
        CalCoreSubmesh::Vertex vertex;
        vertex.position = CalVector(in.x, in.y, in.z);
        vertex.normal = CalVector(in.nx, in.ny, in.nz);
        vertex.collapseId = -1;
        vertex.faceCollapseCount = 0;
        for (const auto& influence : in.influences) {
            CalCoreSubmesh::Influence calInfluence;
            calInfluence.boneId = influence.first;
            calInfluence.weight = influence.second;
            vertex.vectorInfluence.push_back(calInfluence);
        }
        submesh->setVertex(int(i), vertex);
        CalCoreSubmesh::TextureCoordinate uv;
        uv.u = in.u;
        uv.v = in.v;
        submesh->setTextureCoordinate(int(i), 0, uv);
    }
    for (std::size_t f = 0; f * 3 < corners.size(); ++f) {
        CalCoreSubmesh::Face face;
        for (int k = 0; k < 3; ++k) {
            face.vertexId[k] = corners[f * 3 + k];
        }
        submesh->setFace(int(f), face);
    }
    return submesh;
}

// One triangle per vertex triple, all on bone `bone`.
inline std::vector<FixtureVertex> triangleOnBone(int bone, float offset) {
    return {{offset, 0, 0, 0, 0, {{bone, 1.0f}}},
            {offset + 1, 0, 0, 1, 0, {{bone, 1.0f}}},
            {offset, 0, 1, 0, 1, {{bone, 1.0f}}}};
}

// A skeleton of `count` unparented bones named "b0", "b1", ...; loading a
// core mesh needs one.
inline void addFlatSkeleton(CalCoreModel& model, int count) {
    cal3d::RefPtr<CalCoreSkeleton> skeleton = new CalCoreSkeleton;
    for (int i = 0; i < count; ++i) {
        auto* bone = new CalCoreBone("b" + std::to_string(i));
        bone->setCoreSkeleton(skeleton.get());
        bone->setParentId(-1);
        skeleton->addCoreBone(bone);
    }
    model.setCoreSkeleton(skeleton.get());
}

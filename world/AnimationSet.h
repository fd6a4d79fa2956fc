#pragma once

// The skeleton, animations and skinned mesh of one character type, shared by
// every entity of that type through the skeletal model cache. So far only
// the skinned-mesh fields the renderer's caches read: the animation file
// loader, the core model and the transitions come with the skeletal
// animation control.

#include <string>
#include <vector>

// What the mesh manager fills when it loads the set's skinned mesh.
struct TSkinnedMeshData {
    // Cal3D bone ids in palette order; empty when the mesh was already
    // cached under another set.
    std::vector<int> bonePalette;
};

class CAnimationSet {
public:
    int meshId = -1;  // Cal3D core mesh id in this set's core model
    TSkinnedMeshData meshData;
    std::string meshName;  // the skinned mesh file name
};

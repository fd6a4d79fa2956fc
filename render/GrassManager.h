#pragma once

#include <map>
#include <string>
#include <vector>

class CMeshManager;
class CShader;
class ICamera;
class CTextureManager;
class IVertexBuffer;
struct TTexture;

// One grass patch of the scene file: a mesh with one texture, in a group
// the scripts switch on and off.
struct TGrassPatchData {
    int idGrupo = 0;
    std::string mesh;
    std::string textura;
};

// The level's grass: patch meshes grouped by id, drawn (the enabled groups
// only) in the accumulation pass, sorted so each texture is set once.
class CGrassManager {
public:
    static constexpr const char* kTechnique = "RenderGrass";

    struct TBatch {
        int id = 0;
        unsigned technique = 0;
        const TTexture* texture = nullptr;
        IVertexBuffer* mesh = nullptr;
    };

    // Replaces the groups (a later patch of the same id wins); none enabled.
    // `complete` false: the patches come from a scene file that did not read
    // whole (its reader said so), and a group asked for that it lacks is not
    // said again.
    void build(const std::vector<TGrassPatchData>& patches, const std::string& meshFolder,
               CShader& effect, CTextureManager& textures, CMeshManager& meshes,
               bool complete = true);
    void enableGroup(int id);
    // Both ends included; a range that names no group (or first > last) is
    // one warning per call.
    void enableGroupRange(int first, int last);
    void disableGroup(int id);
    void disableGroupRange(int first, int last);
    void disableAll() { active_.clear(); }
    // All batches with the first one's technique and vertex format, each
    // mesh's first sub-mesh only. Without an active batch the effect is not
    // touched. With a camera, a patch whose swaying blades all lie out of
    // its view is left out (its vertices cost as much as its pixels).
    void render(CShader& effect, const ICamera* camera = nullptr);

    const std::vector<TBatch>& getActive() const { return active_; }
    std::size_t groupCount() const { return groups_.size(); }

private:
    // Applies `apply` to each existing group id in [first, last]; warns once
    // when there is none. `apply` must not add or remove groups.
    void applyToRange(int first, int last, void (CGrassManager::*apply)(int));

    std::map<int, TBatch> groups_;
    std::vector<TBatch> active_;
    bool complete_ = true;
};

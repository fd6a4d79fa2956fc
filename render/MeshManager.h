#pragma once

// The mesh cache: static meshes from ".mesh" files and skinned meshes from
// Cal3D core mesh files, each loaded once and shared by name until clear().
// Callers keep plain pointers. A ".mesh" file that cannot be read is logged
// once and cached as an empty mesh that draws nothing, so callers always get
// a buffer they can draw.

#include <map>
#include <memory>
#include <string>
#include <vector>

class CalCoreModel;
class IRenderDevice;
class IVertexBuffer;

class CMeshManager {
public:
    // Without a device the meshes are read and checked but not uploaded
    // (they draw nothing).
    explicit CMeshManager(IRenderDevice* device = nullptr);
    ~CMeshManager();
    CMeshManager(const CMeshManager&) = delete;
    CMeshManager& operator=(const CMeshManager&) = delete;

    void setDevice(IRenderDevice* device) { device_ = device; }
    // Folder the names are relative to, ending in '/'; "./data/meshes/".
    void setFolder(const std::string& folder) { folder_ = folder; }

    // Never null. A name without a dot gets the suffix ".mesh".
    IVertexBuffer* getMesh(const std::string& name);
    // The Cal3D core mesh id the mesh was loaded under in the model of its
    // first request (-1 when it could not be loaded or was rejected). Only
    // that first request fills bonePalette; later ones leave it untouched.
    int getSkinnedMesh(const std::string& name, CalCoreModel* coreModel,
                       std::vector<int>& bonePalette);
    // Releases every buffer; must run while the device still exists.
    void clear();

    // 1 after the first load, plus one per later getMesh of the name; 0 for
    // a name never asked for.
    int userCount(const std::string& name) const;

private:
    std::unique_ptr<IVertexBuffer> loadMeshFile(const std::string& path);

    std::map<std::string, std::unique_ptr<IVertexBuffer>> buffers_;
    std::map<std::string, int> userCounts_;
    std::map<std::string, int> coreMeshIds_;
    IRenderDevice* device_ = nullptr;
    std::string folder_ = "./data/meshes/";
};

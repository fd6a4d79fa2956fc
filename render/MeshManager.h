#pragma once

// The mesh cache: static meshes from ".mesh" files and skinned meshes from
// Cal3D core mesh files, each loaded once and shared by name until clear().
// Callers keep plain pointers. A ".mesh" file that cannot be read is logged
// once and cached as an empty mesh that draws nothing, so callers always get
// a buffer they can draw.

#include "base/Math.h"
#include "render/MeshFileFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    // Sub-mesh `range` of a static mesh, placed by `world`, as two pieces:
    // the triangles whose three vertex normals, turned as the material
    // shaders turn them (the world's 3x3 times the normal), point up by at
    // least `minUp` of their length, and the rest. The pieces' indices are
    // appended to the mesh's index buffer, so the sub-mesh itself keeps its
    // triangles and their order, and together the pieces hold each of its
    // triangles once. Asked again with the same placement, the same pieces.
    // None for a mesh that is not loaded, a strip, a vertex layout without
    // normals, a range the mesh lacks, or a new placement of a mesh whose
    // copy went with releaseSplitCopies(). The split reads the normals and
    // indices kept from the mesh's load.
    struct TNormalSplit {
        TSubmeshRange up;
        TSubmeshRange rest;
    };
    std::optional<TNormalSplit> splitByNormal(const std::string& name, std::uint32_t range,
                                              const Matrix& world, float minUp);

    // The level's items are built: the normals and indices kept from the
    // loads go, but those of the meshes asked to be split, which another
    // placement of them may split again. A mesh loaded later keeps its copy
    // until the next call.
    void releaseSplitCopies();

    // Releases every buffer; must run while the device still exists.
    void clear();

    // 1 after the first load, plus one per later getMesh of the name; 0 for
    // a name never asked for.
    int userCount(const std::string& name) const;

private:
    // What a split reads of a static indexed triangle list with normals,
    // kept from its load, as the loaded copy lives on the device: 12 bytes a
    // vertex and the file's indices.
    struct TMeshShape {
        std::vector<Vec3> normals;
        std::vector<std::uint16_t> indices;
    };
    std::unique_ptr<IVertexBuffer> loadMeshFile(const std::string& path, TMeshShape& shape);

    struct TSplitRecord {
        std::uint32_t range = 0;
        glm::mat3 basis{1.0f};
        float minUp = 0.0f;
        std::optional<TNormalSplit> split;
    };
    struct TMeshSplits {
        TMeshShape shape;
        // The indices past the file's, which the splits' pieces draw.
        std::vector<std::uint16_t> appended;
        std::vector<TSplitRecord> records;
    };

    std::map<std::string, std::unique_ptr<IVertexBuffer>> buffers_;
    std::map<std::string, TMeshSplits> splits_;
    std::map<std::string, int> userCounts_;
    std::map<std::string, int> coreMeshIds_;
    IRenderDevice* device_ = nullptr;
    std::string folder_ = "./data/meshes/";
};

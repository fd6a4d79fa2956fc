/*
 * Caches vertex buffers by name. getMesh loads a static mesh through loadMeshFile, which reads and
 * checks the file, builds a buffer for its vertex layout, uploads it, attaches the indices and the
 * per-range bounds, and hands back the normals and indices that splitByNormal later reads from
 * splits_. getSkinnedMesh stores its buffers in the same buffers_ map and records the Cal3D id in
 * coreMeshIds_, which splitByNormal uses to refuse skinned meshes. releaseSplitCopies drops the
 * kept copies of meshes never split, and clear releases everything.
 */
#include "render/MeshManager.h"

#include "base/Log.h"
#include "render/DataProvider.h"
#include "render/MeshFile.h"
#include "render/SkinnedVertexBuffer.h"
#include "render/VertexBuffer.h"

#include <cal3d/coremesh.h>
#include <cal3d/coremodel.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// A name with at most one non-empty piece between its dots gets ".mesh"
// ("box" and "box." alike); any other keeps its own extension.
std::string meshFileName(const std::string& name) {
    // Counts the non-empty pieces between dots. Examples: "rock" has one piece and becomes
    // "rock.mesh"; "rock.mesh" and "a..b" have two and stay as they are; the empty name has none
    // and becomes ".mesh".
    int pieces = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t dot = name.find('.', start);
        std::size_t end = dot == std::string::npos ? name.size() : dot;
        if (end > start) {
            ++pieces;
        }
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return pieces <= 1 ? name + ".mesh" : name;
}

template <class Vertex>
std::unique_ptr<IVertexBuffer> makeBuffer(const TMeshFileContents& file) {
    // create sizes the buffer's own vertex array for the file's count and picks list or strip from
    // the header flag. The file's vertex block is then copied into it byte for byte; the emptiness
    // check skips the copy for a mesh with no vertices.
    auto buffer = std::make_unique<TVertexBuffer<Vertex>>();
    Vertex* vertices = buffer->create(file.header.vertexCount, file.header.listFlag != 0);
    if (vertices != nullptr && !file.vertexBytes.empty()) {
        std::memcpy(vertices, file.vertexBytes.data(), file.vertexBytes.size());
    }
    return buffer;
}

std::unique_ptr<IVertexBuffer> makeBufferOfType(const TMeshFileContents& file) {
    // Any vertex type without a case yields null, which loadMeshFile handles like a failed read.
    switch (file.header.vertexType) {
        case kMeshTypeTextured:
            return makeBuffer<TEXTURED_VERTEX>(file);
        case kMeshTypeSimple:
            return makeBuffer<SIMPLE_VERTEX>(file);
        case kMeshTypeColored:
            return makeBuffer<COLORED_VERTEX>(file);
        case kMeshTypeTexturedLight:
            return makeBuffer<TEXTURED_LIGHT_VERTEX>(file);
        case kMeshTypeCartoonCh123:
            return makeBuffer<CARTOON_VERTEX_CH123>(file);
        case kMeshTypeCartoonCh1:
            return makeBuffer<CARTOON_VERTEX_CH1>(file);
        case kMeshTypeGrass:
            return makeBuffer<GRASS_VERTEX>(file);
        default:
            return nullptr;
    }
}

// Where a vertex of the file's type keeps its normal; none for the layouts
// without one.
std::optional<std::size_t> normalOffset(std::uint32_t vertexType) {
    // Only these three layouts carry a normal; the split code reads three floats at the returned
    // offset within each vertex.
    switch (vertexType) {
        case kMeshTypeCartoonCh123:
            return offsetof(CARTOON_VERTEX_CH123, nx);
        case kMeshTypeCartoonCh1:
            return offsetof(CARTOON_VERTEX_CH1, nx);
        case kMeshTypeGrass:
            return offsetof(GRASS_VERTEX, nx);
        default:
            return std::nullopt;
    }
}

}  // namespace

CMeshManager::CMeshManager(IRenderDevice* device) : device_(device) {}

// Releases the buffers on destruction as clear does, so the device must still exist at that point.
CMeshManager::~CMeshManager() {
    clear();
}

std::unique_ptr<IVertexBuffer> CMeshManager::loadMeshFile(const std::string& path,
                                                         TMeshShape& shape) {
    CFileDataProvider source(path);
    TMeshFileContents file;
    // Starts as the reason for a provider that never opened; readMeshFile overwrites it when it
    // fails.
    std::string error = "cannot be opened";
    std::unique_ptr<IVertexBuffer> buffer;
    if (source.isOpen() && readMeshFile(source, file, error)) {
        buffer = makeBufferOfType(file);
    }
    // A failed load returns an empty buffer that is never created and leaves `shape` empty, so
    // getMesh keeps no split data for it.
    if (!buffer) {
        LOG_ERROR("render", "mesh '%s' %s; it will draw nothing", path.c_str(), error.c_str());
        return std::make_unique<TVertexBuffer<SIMPLE_VERTEX>>();
    }
    auto* base = static_cast<CVertexBufferBase*>(buffer.get());
    if (device_ != nullptr) {
        base->upload(*device_);
    }
    // The system copy is freed whether or not an upload happened, so a manager without a device
    // keeps no vertex data.
    base->freeSystemCopy();
    // An index buffer is attached whenever the file flags an index block, even when that block
    // holds no indices.
    if (file.header.hasIndices != 0) {
        auto indices = std::make_unique<TIndexBuffer>(std::uint32_t(file.indices.size()));
        if (!file.indices.empty()) {
            std::memcpy(indices->cpuIndices(), file.indices.data(), file.indices.size() * 2);
        }
        if (device_ != nullptr) {
            indices->create(*device_);
        }
        indices->freeCpuCopy();
        buffer->attachIndexBuffer(std::move(indices));
    }
    // Bounds for culling a range on its own (a grass patch in world
    // coordinates, a piece of ground), while the vertices are at hand.
    std::vector<IVertexBuffer::TBounds> bounds;
    // The stride is recovered as bytes per vertex; requiring at least one vertex keeps the
    // division defined.
    if (file.header.hasIndices != 0 && file.header.vertexCount > 0) {
        bounds = boundsOfRanges(file.vertexBytes.data(),
                                std::uint32_t(file.vertexBytes.size() / file.header.vertexCount),
                                file.header.vertexCount, file.indices, file.ranges,
                                file.header.listFlag != 0);
    }
    // What a split of the ground needs, while the file is at hand.
    const std::optional<std::size_t> normalAt = normalOffset(file.header.vertexType);
    // Normals are kept only for indexed triangle lists whose layout has a normal. Any other mesh
    // leaves the shape empty, so getMesh stores no split entry for it.
    if (normalAt && file.header.hasIndices != 0 && file.header.listFlag != 0 &&
        file.header.vertexCount > 0) {
        const std::size_t stride = file.vertexBytes.size() / file.header.vertexCount;
        shape.normals.resize(file.header.vertexCount);
        for (std::size_t v = 0; v < file.header.vertexCount; ++v) {
            float n[3];
            // Copying the three floats out of the byte array avoids reading a float at an address
            // that may be unaligned.
            std::memcpy(n, file.vertexBytes.data() + v * stride + *normalAt, sizeof n);
            shape.normals[v] = Vec3(n[0], n[1], n[2]);
        }
        // Moved out only after the bounds above have read the indices.
        shape.indices = std::move(file.indices);
    }
    // The ranges are moved only after the bounds above were computed from them.
    buffer->setRanges(std::move(file.ranges));
    buffer->setRangeBounds(std::move(bounds));
    return buffer;
}

IVertexBuffer* CMeshManager::getMesh(const std::string& name) {
    // A cache hit counts one more user. Every load is cached, including a failed one, so a bad
    // file is logged only once.
    auto found = buffers_.find(name);
    if (found != buffers_.end()) {
        ++userCounts_[name];
        return found->second.get();
    }
    TMeshShape shape;
    std::unique_ptr<IVertexBuffer> buffer = loadMeshFile(folder_ + meshFileName(name), shape);
    // Only a mesh that kept indices in loadMeshFile gets an entry in splits_, and without an entry
    // splitByNormal returns none.
    if (!shape.indices.empty()) {
        splits_[name].shape = std::move(shape);
    }
    IVertexBuffer* result = buffer.get();
    buffers_[name] = std::move(buffer);
    userCounts_[name] = 1;
    return result;
}

int CMeshManager::getSkinnedMesh(const std::string& name, CalCoreModel* coreModel,
                                 std::vector<int>& bonePalette) {
    // A cached id is returned without touching bonePalette.
    auto found = coreMeshIds_.find(name);
    if (found != coreMeshIds_.end()) {
        return found->second;
    }
    if (buffers_.count(name) != 0) {
        // Replacing the static mesh would leave its users with a dangling
        // pointer.
        LOG_ERROR("render", "'%s' is already a static mesh, not a skinned one", name.c_str());
        return -1;
    }
    std::string path = folder_ + name;
    // The Cal3D path is the folder plus the name, with no ".mesh" suffix added; without a model
    // the id is -1. Only the first sub-mesh is used.
    int id = coreModel != nullptr ? coreModel->loadCoreMesh(path) : -1;
    CalCoreMesh* coreMesh = id >= 0 ? coreModel->getCoreMesh(id) : nullptr;
    CalCoreSubmesh* submesh = coreMesh != nullptr && coreMesh->getCoreSubmeshCount() > 0
                                  ? coreMesh->getCoreSubmesh(0)
                                  : nullptr;
    auto buffer = std::make_unique<TSkinVB>();
    // A failed load still caches an empty buffer, so the name draws nothing instead of being
    // loaded again.
    if (id < 0) {
        LOG_ERROR("render", "skinned mesh '%s' cannot be loaded; it will draw nothing",
                  path.c_str());
        buffer->build(TSkinMeshData(), nullptr);
    } else if (!buffer->build(bonePalette, submesh, device_, path)) {
        id = -1;
    }
    buffers_[name] = std::move(buffer);
    coreMeshIds_[name] = id;
    return id;
}

std::optional<CMeshManager::TNormalSplit> CMeshManager::splitByNormal(const std::string& name,
                                                                      std::uint32_t range,
                                                                      const Matrix& world,
                                                                      float minUp) {
    auto found = buffers_.find(name);
    auto kept = splits_.find(name);
    // A mesh missing from splits_ never kept a shape or lost it to releaseSplitCopies. Skinned
    // meshes are refused through coreMeshIds_.
    if (found == buffers_.end() || kept == splits_.end() || coreMeshIds_.count(name) != 0) {
        return std::nullopt;
    }
    IVertexBuffer& buffer = *found->second;
    TMeshSplits& splits = kept->second;
    // Only the 3x3 part of `world` matters, so placements that differ only in translation share
    // one split.
    const glm::mat3 basis(world);
    for (const TSplitRecord& record : splits.records) {
        // Matching compares floats and matrices exactly, so a placement that differs in any
        // element gets a new record.
        if (record.range == range && record.basis == basis && record.minUp == minUp) {
            return record.split;
        }
    }
    // The record is added before the checks below, so a request that fails is remembered with no
    // split: the same request later returns none at once, and the record keeps the mesh's entry
    // through releaseSplitCopies.
    TSplitRecord& record = splits.records.emplace_back();
    record.range = range;
    record.basis = basis;
    record.minUp = minUp;

    const TMeshShape& shape = splits.shape;
    const TIndexBuffer* loaded = buffer.indexBuffer();
    // The device's index buffer must hold the file's indices plus every appended piece, so that
    // the kept shape still describes it. Example: 300 file indices and 60 appended need an index
    // count of 360.
    if (loaded == nullptr || range >= buffer.rangeCount() ||
        buffer.primitiveType() != kPrimitiveTriangleList ||
        shape.indices.size() + splits.appended.size() != loaded->indexCount()) {
        return std::nullopt;
    }
    // A vertex with no kept normal counts as not pointing up. Comparing y with minUp times the
    // length avoids normalising, so a scaled world gives the same answer. Example with minUp 0.7:
    // turned (1,1,0) gives 1 >= 0.99 and is up, while (2,1,0) gives 1 < 1.565 and is not.
    auto pointsUp = [&](std::uint16_t vertex) {
        if (vertex >= shape.normals.size()) {
            return false;
        }
        const Vec3 turned = basis * shape.normals[vertex];
        const float length = glm::length(turned);
        return length > 0.0f && turned.y >= minUp * length;
    };
    std::vector<std::uint16_t> up;
    std::vector<std::uint16_t> rest;
    const std::size_t first = std::size_t(buffer.ranges()[range].firstTriangle) * 3;
    // The end is clamped to the kept indices, and the loop condition skips a trailing partial
    // triangle.
    const std::size_t last = std::min(
        first + std::size_t(buffer.ranges()[range].triangleCount) * 3, shape.indices.size());
    for (std::size_t i = first; i + 3 <= last; i += 3) {
        const std::uint16_t* triangle = &shape.indices[i];
        std::vector<std::uint16_t>& side =
            pointsUp(triangle[0]) && pointsUp(triangle[1]) && pointsUp(triangle[2]) ? up : rest;
        side.insert(side.end(), triangle, triangle + 3);
    }
    // Pieces start on a whole triangle, as ranges are counted in triangles.
    std::vector<std::uint16_t> appended = splits.appended;
    while ((shape.indices.size() + appended.size()) % 3 != 0) {
        appended.push_back(0);
    }
    const auto nextTriangle = [&] {
        return std::uint32_t((shape.indices.size() + appended.size()) / 3);
    };
    TNormalSplit split;
    // nextTriangle is read again after the up piece is inserted, so the rest starts right after
    // it. Example: 300 indices and 10 up triangles give up {100,10} and rest starting at 110.
    split.up = {nextTriangle(), std::uint32_t(up.size() / 3)};
    appended.insert(appended.end(), up.begin(), up.end());
    split.rest = {nextTriangle(), std::uint32_t(rest.size() / 3)};
    appended.insert(appended.end(), rest.begin(), rest.end());

    // The whole buffer is rebuilt as the file's indices followed by every appended piece, so the
    // pieces of earlier splits keep their places.
    auto indices =
        std::make_unique<TIndexBuffer>(std::uint32_t(shape.indices.size() + appended.size()));
    std::uint16_t* out = indices->cpuIndices();
    std::memcpy(out, shape.indices.data(), shape.indices.size() * 2);
    std::memcpy(out + shape.indices.size(), appended.data(), appended.size() * 2);
    // A device that refuses the larger buffer leaves the loaded one drawing.
    if (device_ != nullptr && !indices->create(*device_)) {
        LOG_WARNING("render",
                    "mesh '%s': the device refused its split indices; its sub-mesh %u "
                    "is drawn whole",
                    (folder_ + meshFileName(name)).c_str(), range + 1);
        return std::nullopt;
    }
    indices->freeCpuCopy();
    buffer.attachIndexBuffer(std::move(indices));
    splits.appended = std::move(appended);
    // The split is recorded only on success; after a refusal the record keeps none, so the same
    // placement is not tried again.
    record.split = split;
    return split;
}

void CMeshManager::releaseSplitCopies() {
    // Erases the entries of meshes with no split records, meaning never asked to split; an entry
    // with any record stays, even if its only split failed.
    for (auto it = splits_.begin(); it != splits_.end();) {
        it = it->second.records.empty() ? splits_.erase(it) : std::next(it);
    }
}

void CMeshManager::clear() {
    buffers_.clear();
    splits_.clear();
    userCounts_.clear();
    coreMeshIds_.clear();
}

int CMeshManager::userCount(const std::string& name) const {
    // A name never requested counts 0 users; skinned loads never add to the count.
    auto found = userCounts_.find(name);
    return found == userCounts_.end() ? 0 : found->second;
}

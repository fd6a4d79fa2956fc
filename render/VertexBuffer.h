#pragma once

// Geometry the renderer draws: one vertex layout per buffer, an optional
// 16-bit index buffer and a list of sub-mesh ranges. A buffer is built in
// three steps by its owner: create() and fill the system copy (plus a
// TIndexBuffer for indexed data), upload(device), then free the CPU copies.
// Draw calls go to the device the buffer was uploaded to; a buffer that was
// never uploaded (or whose upload failed) draws nothing.

#include "base/Math.h"
#include "platform/IRenderDevice.h"
#include "render/MeshFileFormat.h"
#include "render/VertexLayouts.h"

#include <cstdint>
#include <memory>
#include <vector>

// Primitive type codes kept from the game's data: 4 triangle list, 5 strip.
constexpr std::uint32_t kPrimitiveTriangleList = 4;
constexpr std::uint32_t kPrimitiveTriangleStrip = 5;

class TIndexBuffer {
public:
    explicit TIndexBuffer(std::uint32_t count) : indexCount_(count), cpuIndices_(count) {}
    ~TIndexBuffer() { release(); }
    TIndexBuffer(const TIndexBuffer&) = delete;
    TIndexBuffer& operator=(const TIndexBuffer&) = delete;

    // The CPU copy, indexCount entries, until freeCpuCopy.
    std::uint16_t* cpuIndices() { return cpuIndices_.data(); }
    // Uploads the CPU copy; false when the device refuses.
    bool create(IRenderDevice& device);
    void freeCpuCopy() { std::vector<std::uint16_t>().swap(cpuIndices_); }
    void release();

    std::uint32_t indexCount() const { return indexCount_; }
    IndexBufferHandle handle() const { return handle_; }

private:
    std::uint32_t indexCount_ = 0;
    std::vector<std::uint16_t> cpuIndices_;
    IRenderDevice* device_ = nullptr;
    IndexBufferHandle handle_;
};

class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;

    // The whole buffer without indices.
    virtual void draw() = 0;
    // Binds vertices and indices for drawSubset / drawIndexed.
    virtual void bindIndexed() = 0;
    virtual void setFVF() = 0;
    // Range i (0 .. rangeCount - 1) of the bound buffer; it starts at index
    // 3 x its first triangle, for strips too.
    virtual void drawSubset(std::uint32_t i) = 0;
    // Triangles of the bound buffer that need not be a sub-mesh (a piece of
    // one that the mesh manager split off), counted as a range counts them.
    virtual void drawTriangles(const TSubmeshRange& triangles) = 0;
    // The first n primitives of the bound buffer.
    virtual void drawIndexed(std::uint32_t n) = 0;
    virtual std::uint32_t getFVF() const = 0;
    virtual std::uint32_t getStride() const = 0;

    std::uint32_t vertexCount() const { return vertexCount_; }
    std::uint32_t primitiveType() const { return primitiveType_; }
    std::uint32_t primitiveCount() const { return primitiveCount_; }
    std::uint16_t rangeCount() const { return rangeCount_; }
    const std::vector<TSubmeshRange>& ranges() const { return ranges_; }
    // Sets the ranges and the range count together; their bounds become
    // unknown.
    void setRanges(std::vector<TSubmeshRange> ranges);

    // A sphere round the vertices a range draws, in the mesh's own space; a
    // negative radius when unknown.
    struct TBounds {
        Vec3 centre{0.0f};
        float radius = -1.0f;
        bool known() const { return radius >= 0.0f; }
    };
    // Unknown for a range the buffer lacks.
    const TBounds& rangeBounds(std::uint32_t i) const;
    // One per range, in range order.
    void setRangeBounds(std::vector<TBounds> bounds) { rangeBounds_ = std::move(bounds); }
    TIndexBuffer* indexBuffer() const { return indices_.get(); }
    void attachIndexBuffer(std::unique_ptr<TIndexBuffer> indices) { indices_ = std::move(indices); }

protected:
    IVertexBuffer() = default;

    std::vector<TSubmeshRange> ranges_;
    std::vector<TBounds> rangeBounds_;
    std::unique_ptr<TIndexBuffer> indices_;
    std::uint32_t vertexCount_ = 0;
    std::uint16_t rangeCount_ = 0;
    std::uint32_t primitiveType_ = kPrimitiveTriangleList;
    std::uint32_t primitiveCount_ = 0;
};

// Shared body of every TVertexBuffer instantiation: the stride and the
// device layout are all that differ.
class CVertexBufferBase : public IVertexBuffer {
public:
    ~CVertexBufferBase() override { release(); }
    CVertexBufferBase(const CVertexBufferBase&) = delete;
    CVertexBufferBase& operator=(const CVertexBufferBase&) = delete;

    void draw() override;
    void bindIndexed() override;
    void setFVF() override;
    void drawSubset(std::uint32_t i) override;
    void drawTriangles(const TSubmeshRange& triangles) override;
    void drawIndexed(std::uint32_t n) override;

    // Uploads the system copy (which stays until freeSystemCopy). False when
    // the device refuses; the buffer then draws nothing.
    bool upload(IRenderDevice& device);
    void freeSystemCopy() { std::vector<std::uint8_t>().swap(systemCopy_); }
    // Releases the device objects (index buffer too) and the CPU copies.
    void release();

    bool isUploaded() const { return handle_.valid(); }
    VertexBufferHandle handle() const { return handle_; }

protected:
    CVertexBufferBase() = default;
    // vertex count, list or strip, and the system copy; null when the size
    // does not fit in memory.
    std::uint8_t* createBytes(std::uint32_t count, bool list, std::uint32_t stride);
    virtual VertexLayoutDesc layoutDesc() const = 0;
    IRenderDevice* device() const { return device_; }
    // The device and layout to draw with, or false when nothing can be drawn.
    bool ready() const;
    void drawIndexedRange(std::uint64_t firstIndex, std::uint32_t primitives);

private:
    std::vector<std::uint8_t> systemCopy_;
    IRenderDevice* device_ = nullptr;
    VertexBufferHandle handle_;
    VertexLayoutHandle layout_;
};

// The bounds of each range over the vertices its indices name (a strip's
// range as drawSubset reads it); `positions` holds `vertexCount` vertices of
// `stride` bytes, each starting with its position (three floats), as every
// static layout does. Indices past the vertices are left out; a range with
// none in the indices is unknown.
std::vector<IVertexBuffer::TBounds> boundsOfRanges(const std::uint8_t* positions,
                                                   std::uint32_t stride, std::uint32_t vertexCount,
                                                   const std::vector<std::uint16_t>& indices,
                                                   const std::vector<TSubmeshRange>& ranges,
                                                   bool list);

// The device vertex layout of one vertex struct.
template <class Vertex>
VertexLayoutDesc vertexLayoutOf();
template <>
VertexLayoutDesc vertexLayoutOf<TEXTURED_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<SIMPLE_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<COLORED_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<TEXTURED_LIGHT_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<CARTOON_VERTEX_CH123>();
template <>
VertexLayoutDesc vertexLayoutOf<CARTOON_VERTEX_CH1>();
template <>
VertexLayoutDesc vertexLayoutOf<GRASS_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<SKIN_VERTEX>();
template <>
VertexLayoutDesc vertexLayoutOf<PARTICLE_VERTEX>();

template <class Vertex>
class TVertexBuffer : public CVertexBufferBase {
public:
    // Vertex count = count; list: count / 3 primitives, strip: count - 2.
    // Returns the system copy for the caller to fill (null when it cannot be
    // allocated).
    Vertex* create(std::uint32_t count, bool list) {
        return reinterpret_cast<Vertex*>(createBytes(count, list, sizeof(Vertex)));
    }
    std::uint32_t getFVF() const override { return Vertex::kFVF; }
    std::uint32_t getStride() const override { return sizeof(Vertex); }

protected:
    VertexLayoutDesc layoutDesc() const override { return vertexLayoutOf<Vertex>(); }
};

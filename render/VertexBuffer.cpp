/*
 * Describes each vertex struct to the device and manages vertex and 16-bit index buffers that are
 * filled on the CPU and then uploaded. A CVertexBufferBase is sized by createBytes, which also
 * fixes its primitive type and count, and is then filled through the returned bytes. upload then
 * creates the device buffer and its layout from vertexLayoutOf, and draw, bindIndexed and the
 * indexed range calls use them once ready() holds. Submesh ranges count triangles: drawSubset
 * turns a range into a first index and a clamped index count. boundsOfRanges builds a sphere for
 * each range from the same indices.
 */
#include "render/VertexBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Every code other than the strip code draws as a triangle list.
PrimitiveType devicePrimitive(std::uint32_t code) {
    return code == kPrimitiveTriangleStrip ? PrimitiveType::TriangleStrip
                                           : PrimitiveType::Triangles;
}

// Indices (or vertices) that `primitives` triangles of this type consume.
int elementsFor(std::uint32_t code, std::uint32_t primitives) {
    // Zero primitives means zero elements for both list and strip.
    if (primitives == 0) {
        return 0;
    }
    // A strip needs primitives+2 elements and a list 3 per primitive: 4 triangles need 6 or 12.
    // The sum is taken in 64 bits and then capped at INT_MAX, since the device takes an int count.
    std::uint64_t n = code == kPrimitiveTriangleStrip ? primitives + 2ull : primitives * 3ull;
    return n > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                              : int(n);
}

VertexElement element(VertexSemantic semantic, VertexType type, std::size_t offset) {
    return VertexElement{semantic, type, std::uint32_t(offset)};
}

template <class Vertex>
VertexLayoutDesc layout(std::initializer_list<VertexElement> elements) {
    // The stride is the size of the whole struct, so any padding between vertices is skipped.
    return VertexLayoutDesc{elements, sizeof(Vertex)};
}

}  // namespace

// --- layouts ---

template <>
VertexLayoutDesc vertexLayoutOf<TEXTURED_VERTEX>() {
    using V = TEXTURED_VERTEX;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u))});
}
template <>
VertexLayoutDesc vertexLayoutOf<SIMPLE_VERTEX>() {
    // Position is declared at offset 0 here, without offsetof.
    return layout<SIMPLE_VERTEX>({element(VertexSemantic::Position, VertexType::Float3, 0)});
}
template <>
VertexLayoutDesc vertexLayoutOf<PARTICLE_VERTEX>() {
    return layout<PARTICLE_VERTEX>({element(VertexSemantic::Position, VertexType::Float3, 0)});
}
template <>
VertexLayoutDesc vertexLayoutOf<COLORED_VERTEX>() {
    using V = COLORED_VERTEX;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::Color, VertexType::UByte4Norm, offsetof(V, color))});
}
template <>
VertexLayoutDesc vertexLayoutOf<TEXTURED_LIGHT_VERTEX>() {
    using V = TEXTURED_LIGHT_VERTEX;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u0)),
                      element(VertexSemantic::TexCoord1, VertexType::Float2, offsetof(V, u1))});
}
template <>
VertexLayoutDesc vertexLayoutOf<CARTOON_VERTEX_CH123>() {
    using V = CARTOON_VERTEX_CH123;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::Normal, VertexType::Float3, offsetof(V, nx)),
                      element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u0)),
                      element(VertexSemantic::TexCoord1, VertexType::Float2, offsetof(V, u1)),
                      element(VertexSemantic::TexCoord2, VertexType::Float2, offsetof(V, u2)),
                      element(VertexSemantic::TexCoord3, VertexType::Float4, offsetof(V, set))});
}
template <>
VertexLayoutDesc vertexLayoutOf<CARTOON_VERTEX_CH1>() {
    using V = CARTOON_VERTEX_CH1;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::Normal, VertexType::Float3, offsetof(V, nx)),
                      element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u)),
                      element(VertexSemantic::TexCoord1, VertexType::Float4, offsetof(V, set))});
}
template <>
VertexLayoutDesc vertexLayoutOf<GRASS_VERTEX>() {
    using V = GRASS_VERTEX;
    return layout<V>({element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
                      element(VertexSemantic::Normal, VertexType::Float3, offsetof(V, nx)),
                      element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u)),
                      element(VertexSemantic::TexCoord1, VertexType::Float3, offsetof(V, set))});
}
// The weight and index bytes reach the shader in memory order, which for
// the packed colour is (byte 2, byte 1, byte 0, byte 3): shaders read them
// swizzled .zyxw.
template <>
VertexLayoutDesc vertexLayoutOf<SKIN_VERTEX>() {
    using V = SKIN_VERTEX;
    return layout<V>(
        {element(VertexSemantic::Position, VertexType::Float3, offsetof(V, x)),
         element(VertexSemantic::Normal, VertexType::Float3, offsetof(V, nx)),
         element(VertexSemantic::BlendWeights, VertexType::UByte4Norm, offsetof(V, weights)),
         element(VertexSemantic::BlendIndices, VertexType::UByte4, offsetof(V, indices)),
         element(VertexSemantic::TexCoord0, VertexType::Float2, offsetof(V, u)),
         element(VertexSemantic::Tangent, VertexType::Float4, offsetof(V, tx))});
}

// --- TIndexBuffer ---

bool TIndexBuffer::create(IRenderDevice& device) {
    // Any previous buffer is destroyed on the device it was made on before the new one replaces
    // it.
    if (device_ != nullptr && handle_.valid()) {
        device_->destroyIndexBuffer(handle_);
    }
    IndexBufferDesc desc;
    // Two bytes per index. indexCount_ fixes the size whether or not there is a CPU copy; with
    // none, the buffer starts without data.
    desc.sizeBytes = std::size_t(indexCount_) * 2;
    desc.indexBytes = 2;
    desc.initialData = cpuIndices_.empty() ? nullptr : cpuIndices_.data();
    handle_ = device.createIndexBuffer(desc);
    // device_ is recorded only on success, so release never destroys a handle that was not
    // created.
    device_ = handle_.valid() ? &device : nullptr;
    return handle_.valid();
}

void TIndexBuffer::release() {
    if (device_ != nullptr && handle_.valid()) {
        device_->destroyIndexBuffer(handle_);
    }
    handle_ = IndexBufferHandle();
    device_ = nullptr;
    // Also drops the CPU index copy, so the buffer cannot be created again from it.
    freeCpuCopy();
}

// --- IVertexBuffer ---

void IVertexBuffer::setRanges(std::vector<TSubmeshRange> ranges) {
    ranges_ = std::move(ranges);
    rangeCount_ = std::uint16_t(ranges_.size());
    // Bounds computed for earlier ranges are dropped, because they no longer line up with the new
    // ones.
    rangeBounds_.clear();
}

const IVertexBuffer::TBounds& IVertexBuffer::rangeBounds(std::uint32_t i) const {
    static const TBounds kUnknown;
    // Indices with no computed bounds get one shared default value instead of failing.
    return i < rangeBounds_.size() ? rangeBounds_[i] : kUnknown;
}

std::vector<IVertexBuffer::TBounds> boundsOfRanges(const std::uint8_t* positions,
                                                   std::uint32_t stride, std::uint32_t vertexCount,
                                                   const std::vector<std::uint16_t>& indices,
                                                   const std::vector<TSubmeshRange>& ranges,
                                                   bool list) {
    std::vector<IVertexBuffer::TBounds> out(ranges.size());
    // Without positions, or with a stride too small for three floats, every range keeps default
    // bounds.
    if (positions == nullptr || stride < 3 * sizeof(float)) {
        return out;
    }
    auto position = [&](std::uint16_t index) {
        float p[3];
        // Copied through memcpy, so the position may sit at any alignment inside the vertex.
        std::memcpy(p, positions + std::size_t(index) * stride, sizeof p);
        return Vec3(p[0], p[1], p[2]);
    };
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        // The first index is always firstTriangle*3. For strips, only the element count differs.
        const std::uint64_t first = std::uint64_t(ranges[r].firstTriangle) * 3;
        const std::uint64_t count = elementsFor(list ? kPrimitiveTriangleList
                                                     : kPrimitiveTriangleStrip,
                                                ranges[r].triangleCount);
        // The end is clamped to the index list, so a range that claims more triangles than exist
        // reads only what is there.
        const std::uint64_t last = std::min<std::uint64_t>(first + count, indices.size());
        Vec3 low(std::numeric_limits<float>::max());
        Vec3 high(-std::numeric_limits<float>::max());
        bool any = false;
        for (std::uint64_t i = first; i < last; ++i) {
            // Indices at or past vertexCount are skipped, in both passes.
            if (indices[i] < vertexCount) {
                const Vec3 p = position(indices[i]);
                low = glm::min(low, p);
                high = glm::max(high, p);
                any = true;
            }
        }
        // A range with no usable index keeps its default bounds.
        if (!any) {
            continue;
        }
        // The centre is the middle of the box, and the radius is the farthest used vertex from it.
        // The sphere holds every used vertex, though it need not be the smallest such sphere.
        out[r].centre = (low + high) * 0.5f;
        float radius = 0.0f;
        for (std::uint64_t i = first; i < last; ++i) {
            if (indices[i] < vertexCount) {
                radius = std::max(radius, vec3Length(position(indices[i]) - out[r].centre));
            }
        }
        out[r].radius = radius;
    }
    return out;
}

// --- CVertexBufferBase ---

std::uint8_t* CVertexBufferBase::createBytes(std::uint32_t count, bool list, std::uint32_t stride) {
    vertexCount_ = count;
    primitiveType_ = list ? kPrimitiveTriangleList : kPrimitiveTriangleStrip;
    // A list of 10 vertices gives 3 triangles and a strip of 5 gives 3. Fewer than 3 strip
    // vertices give 0, so draw does nothing.
    primitiveCount_ = list ? count / 3 : (count >= 3 ? count - 2 : 0);
    std::uint64_t bytes = std::uint64_t(count) * stride;
    try {
        // Zero-filled. If allocation fails, the copy is left empty and null is returned, so a
        // later upload reports false.
        systemCopy_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        systemCopy_.clear();
        return nullptr;
    } catch (const std::length_error&) {
        systemCopy_.clear();
        return nullptr;
    }
    return systemCopy_.data();
}

bool CVertexBufferBase::upload(IRenderDevice& device) {
    // Handles from an earlier upload are freed on the device that made them before this device is
    // adopted.
    if (device_ != nullptr) {
        if (handle_.valid()) {
            device_->destroyVertexBuffer(handle_);
        }
        if (layout_.valid()) {
            device_->destroyVertexLayout(layout_);
        }
    }
    handle_ = VertexBufferHandle();
    layout_ = VertexLayoutHandle();
    // The device is recorded even if upload then fails, so release and later uploads destroy
    // through it.
    device_ = &device;
    if (systemCopy_.empty()) {
        return false;
    }
    VertexBufferDesc desc;
    desc.sizeBytes = systemCopy_.size();
    desc.initialData = systemCopy_.data();
    handle_ = device.createVertexBuffer(desc);
    if (handle_.valid()) {
        // The layout is made only once the buffer exists. ready() needs both of them.
        layout_ = device.createVertexLayout(layoutDesc());
    }
    return handle_.valid() && layout_.valid();
}

void CVertexBufferBase::release() {
    if (indices_) {
        // Releasing the vertex buffer also releases its index buffer, device copy and CPU copy
        // alike.
        indices_->release();
    }
    if (device_ != nullptr) {
        if (handle_.valid()) {
            device_->destroyVertexBuffer(handle_);
        }
        if (layout_.valid()) {
            device_->destroyVertexLayout(layout_);
        }
    }
    handle_ = VertexBufferHandle();
    layout_ = VertexLayoutHandle();
    device_ = nullptr;
    freeSystemCopy();
}

bool CVertexBufferBase::ready() const {
    return device_ != nullptr && handle_.valid() && layout_.valid();
}

void CVertexBufferBase::draw() {
    if (!ready() || primitiveCount_ == 0) {
        return;
    }
    device_->setVertexBuffer(handle_, layout_);
    // Draws every primitive from vertex 0, with no index buffer.
    device_->draw(devicePrimitive(primitiveType_), 0, elementsFor(primitiveType_, primitiveCount_));
}

void CVertexBufferBase::bindIndexed() {
    if (!ready()) {
        return;
    }
    device_->setVertexBuffer(handle_, layout_);
    // With no index buffer attached, an empty handle is bound in its place.
    device_->setIndexBuffer(indices_ ? indices_->handle() : IndexBufferHandle());
}

// The device binds the layout with the vertex buffer, so there is nothing
// left to select here.
void CVertexBufferBase::setFVF() {}

void CVertexBufferBase::drawIndexedRange(std::uint64_t firstIndex, std::uint32_t primitives) {
    if (!ready() || !indices_ || !indices_->handle().valid() || primitives == 0) {
        return;
    }
    // Never read past the index buffer, whatever the range claims.
    std::uint64_t available =
        firstIndex < indices_->indexCount() ? indices_->indexCount() - firstIndex : 0;
    std::uint64_t wanted = std::uint64_t(elementsFor(primitiveType_, primitives));
    int count = int(wanted < available ? wanted : available);
    if (count > 0) {
        device_->drawIndexed(devicePrimitive(primitiveType_), 0, int(firstIndex), count);
    }
}

void CVertexBufferBase::drawSubset(std::uint32_t i) {
    // An out-of-range subset index draws nothing.
    if (i >= ranges_.size()) {
        return;
    }
    drawTriangles(ranges_[i]);
}

void CVertexBufferBase::drawTriangles(const TSubmeshRange& triangles) {
    // The first index is firstTriangle*3 for both lists and strips.
    drawIndexedRange(std::uint64_t(triangles.firstTriangle) * 3, triangles.triangleCount);
}

void CVertexBufferBase::drawIndexed(std::uint32_t n) {
    // Draws n primitives from the start of the index buffer, clamped to its length like any other
    // range.
    drawIndexedRange(0, n);
}

/*
 * A render device that draws nothing: each call is appended to calls_ with its name and its
 * arguments as text. Resources live in six handle pools, read through get, which the code treats
 * as null for handles a pool does not hold. liveResources sums the pools so tests can check what
 * is left. Scripted counters and a target name make create, index buffers and render targets fail
 * on demand. A render target owns a colour texture, and maybe a depth copy, in textures_. Setting,
 * resolving or destroying the current target moves the viewport with it.
 */
#include "platform/RecordingRenderDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The attribute lets the compiler check each call's format against its arguments. vsnprintf cuts
// text longer than 255 characters to fit the buffer.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

template <typename Tag>
std::string handleText(RenderHandle<Tag> handle) {
    // Index 3, generation 1 prints "#3.1"; an invalid handle prints "none".
    return handle.valid() ? format("#%u.%u", handle.index, handle.generation) : "none";
}

std::string floatsText(const float* values, int count) {
    std::string text;
    // Null values give empty text; {1, 0.5, 2} with count 3 gives "1 0.5 2".
    for (int i = 0; values != nullptr && i < count; ++i) {
        text += format(i == 0 ? "%g" : " %g", values[i]);
    }
    return text;
}

const char* primitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Triangles:
            return "triangles";
        case PrimitiveType::TriangleStrip:
            return "strip";
        case PrimitiveType::Lines:
            return "lines";
        case PrimitiveType::LineStrip:
            return "linestrip";
    }
    // Reached only for a value outside the four named primitives.
    return "?";
}

}  // namespace

void CRecordingRenderDevice::record(const char* name, const std::string& args) {
    calls_.push_back(RecordedDeviceCall{name, args});
}

std::vector<std::string> CRecordingRenderDevice::callNames() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const RecordedDeviceCall& call : calls_) {
        names.push_back(call.name);
    }
    return names;
}

// After two draw calls, count("draw") is 2; an unknown name gives 0.
int CRecordingRenderDevice::count(const std::string& name) const {
    int n = 0;
    for (const RecordedDeviceCall& call : calls_) {
        n += call.name == name ? 1 : 0;
    }
    return n;
}

// A render target counts twice or three times here: its own pool entry, its colour texture and any
// depth copy, all held in textures_.
std::size_t CRecordingRenderDevice::liveResources() const {
    return vertexBuffers_.liveCount() + indexBuffers_.liveCount() + layouts_.liveCount() +
           textures_.liveCount() + targets_.liveCount() + programs_.liveCount();
}

bool CRecordingRenderDevice::create(const DeviceDesc& desc) {
    record("create", format("%dx%d full=%d aa=%d", desc.width, desc.height, desc.fullScreen ? 1 : 0,
                            desc.multisampleLevel));
    // Recorded before the failure check, so failed attempts also show. Each scripted failure uses
    // up one count and leaves desc_ and created_ as they were.
    if (failCreates_ > 0) {
        --failCreates_;
        lastError_ = "recording device: scripted failure";
        return false;
    }
    desc_ = desc;
    created_ = true;
    // Clamped to the known levels, then stepped down until checkMultisample accepts. With
    // maxMultisampleLevel_ 2, a request left at 4 by the clamp steps 4, 3, 2.
    multisampleLevel_ = std::clamp(desc.multisampleLevel, 0, kMultisampleLevelCount - 1);
    while (multisampleLevel_ > 0 && !checkMultisample(multisampleLevel_)) {
        --multisampleLevel_;
    }
    // Reset on each create, so a recreated device forgets states set before.
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        renderStates_[i] = defaultRenderState(static_cast<RenderState>(i));
    }
    // The viewport starts out covering the whole back buffer.
    viewport_ = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
    return true;
}

void CRecordingRenderDevice::release() {
    // A device never created, or already released, records nothing here.
    if (!created_) {
        return;
    }
    record("release", "");
    vertexBuffers_.clear();
    indexBuffers_.clear();
    layouts_.clear();
    textures_.clear();
    targets_.clear();
    programs_.clear();
    created_ = false;
}

bool CRecordingRenderDevice::checkMultisample(int level) const {
    // Accepts levels from 0 to maxMultisampleLevel_.
    return level >= 0 && level <= maxMultisampleLevel_;
}

void CRecordingRenderDevice::clear(std::uint32_t flags, std::uint32_t argb, float z, int stencil) {
    record("clear", format("%u %08x %g %d", flags, argb, z, stencil));
}

bool CRecordingRenderDevice::beginScene() {
    record("beginScene", "");
    // The result is scripted, and inScene_ follows it so draws after a refused beginScene are
    // tagged outside-scene.
    inScene_ = beginSceneResult_;
    return beginSceneResult_;
}

void CRecordingRenderDevice::endScene() {
    record("endScene", "");
    inScene_ = false;
}

void CRecordingRenderDevice::present() {
    record("present", "");
}

void CRecordingRenderDevice::setRenderState(RenderState state, std::uint32_t value) {
    record("setRenderState", format("%d %u", static_cast<int>(state), value));
    // An out-of-range state is recorded but not stored, and getRenderState gives 0 for it.
    if (state < RenderState::Count) {
        renderStates_[static_cast<int>(state)] = value;
    }
}

std::uint32_t CRecordingRenderDevice::getRenderState(RenderState state) const {
    return state < RenderState::Count ? renderStates_[static_cast<int>(state)] : 0;
}

void CRecordingRenderDevice::setViewport(const Viewport& viewport) {
    record("setViewport", format("%d %d %d %d %g %g", viewport.x, viewport.y, viewport.width,
                                 viewport.height, viewport.minZ, viewport.maxZ));
    viewport_ = viewport;
}

VertexBufferHandle CRecordingRenderDevice::createVertexBuffer(const VertexBufferDesc& desc) {
    // The pool keeps no pointer into the caller's data. A zero size gives an invalid handle,
    // recorded as "none".
    VertexBufferDesc kept = desc;
    kept.initialData = nullptr;
    VertexBufferHandle handle =
        desc.sizeBytes > 0 ? vertexBuffers_.add(kept) : VertexBufferHandle{};
    record("createVertexBuffer", format("%zu %s", desc.sizeBytes, handleText(handle).c_str()));
    return handle;
}

bool CRecordingRenderDevice::updateVertexBuffer(VertexBufferHandle buffer, std::size_t offset,
                                                const void*, std::size_t bytes) {
    record("updateVertexBuffer", format("%s %zu %zu", handleText(buffer).c_str(), offset, bytes));
    const VertexBufferDesc* desc = vertexBuffers_.get(buffer);
    // Only the range is checked and the data is ignored: offset 16 with 32 bytes fits a 48-byte
    // buffer, offset 17 does not.
    return desc != nullptr && offset + bytes <= desc->sizeBytes;
}

void CRecordingRenderDevice::destroyVertexBuffer(VertexBufferHandle buffer) {
    record("destroyVertexBuffer", handleText(buffer));
    vertexBuffers_.remove(buffer);
}

IndexBufferHandle CRecordingRenderDevice::createIndexBuffer(const IndexBufferDesc& desc) {
    IndexBufferRecord kept;
    kept.desc = desc;
    kept.desc.initialData = nullptr;
    // Index bytes are kept so indexData can read them back.
    if (desc.initialData != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(desc.initialData);
        kept.bytes.assign(bytes, bytes + desc.sizeBytes);
    }
    // Valid only with a nonzero size and 2- or 4-byte indices. Each failIndexBuffers_ count turns
    // one otherwise valid create into a failure.
    bool valid = desc.sizeBytes > 0 && (desc.indexBytes == 2 || desc.indexBytes == 4);
    if (valid && failIndexBuffers_ > 0) {
        --failIndexBuffers_;
        valid = false;
    }
    IndexBufferHandle handle = valid ? indexBuffers_.add(std::move(kept)) : IndexBufferHandle{};
    record("createIndexBuffer",
           format("%zu %d %s", desc.sizeBytes, desc.indexBytes, handleText(handle).c_str()));
    return handle;
}

bool CRecordingRenderDevice::updateIndexBuffer(IndexBufferHandle buffer, std::size_t offset,
                                               const void* data, std::size_t bytes) {
    record("updateIndexBuffer", format("%s %zu %zu", handleText(buffer).c_str(), offset, bytes));
    IndexBufferRecord* kept = indexBuffers_.get(buffer);
    if (kept == nullptr || offset + bytes > kept->desc.sizeBytes) {
        return false;
    }
    if (data != nullptr) {
        // A buffer created without data starts with no bytes. Writing 4 bytes at 8 into a 16-byte
        // buffer grows it to 16, zeros elsewhere.
        kept->bytes.resize(kept->desc.sizeBytes);
        std::memcpy(kept->bytes.data() + offset, data, bytes);
    }
    return true;
}

std::vector<std::uint32_t> CRecordingRenderDevice::indexData(IndexBufferHandle buffer) const {
    std::vector<std::uint32_t> out;
    const IndexBufferRecord* kept = indexBuffers_.get(buffer);
    if (kept == nullptr) {
        return out;
    }
    // Indices are read in host byte order through memcpy, and a partial index at the end is
    // dropped: 6 bytes of 4-byte indices give one value.
    const std::size_t size = std::size_t(kept->desc.indexBytes);
    for (std::size_t at = 0; at + size <= kept->bytes.size(); at += size) {
        std::uint32_t value = 0;
        if (size == 2) {
            std::uint16_t half = 0;
            std::memcpy(&half, kept->bytes.data() + at, 2);
            value = half;
        } else {
            std::memcpy(&value, kept->bytes.data() + at, 4);
        }
        out.push_back(value);
    }
    return out;
}

void CRecordingRenderDevice::destroyIndexBuffer(IndexBufferHandle buffer) {
    record("destroyIndexBuffer", handleText(buffer));
    indexBuffers_.remove(buffer);
}

VertexLayoutHandle CRecordingRenderDevice::createVertexLayout(const VertexLayoutDesc& desc) {
    // Layouts are always accepted.
    VertexLayoutHandle handle = layouts_.add(desc);
    record("createVertexLayout",
           format("%zu %u %s", desc.elements.size(), desc.stride, handleText(handle).c_str()));
    return handle;
}

void CRecordingRenderDevice::destroyVertexLayout(VertexLayoutHandle layout) {
    record("destroyVertexLayout", handleText(layout));
    layouts_.remove(layout);
}

TextureHandle CRecordingRenderDevice::createTexture(const TextureDesc& desc) {
    // A zero width, height or mip count gives an invalid handle.
    const bool valid = desc.width > 0 && desc.height > 0 && desc.mipLevels > 0;
    TextureHandle handle = valid ? textures_.add(desc) : TextureHandle{};
    record("createTexture", format("%s %dx%d %d %s", desc.debugName.c_str(), desc.width,
                                   desc.height, desc.mipLevels, handleText(handle).c_str()));
    return handle;
}

bool CRecordingRenderDevice::uploadTexture(TextureHandle texture, int face, int mipLevel,
                                           const void*, std::size_t bytes) {
    record("uploadTexture",
           format("%s %d %d %zu", handleText(texture).c_str(), face, mipLevel, bytes));
    const TextureDesc* desc = textures_.get(texture);
    // A cube texture has faces 0 to 5; any other kind has face 0 only.
    if (desc == nullptr || mipLevel < 0 || mipLevel >= desc->mipLevels || face < 0 ||
        face >= (desc->kind == TextureKind::Cube ? 6 : 1)) {
        return false;
    }
    // Each mip halves the size, floored at 1: 256x64 at level 7 is 2x1. A cube uses its width for
    // both sides, and the byte count must equal pixelDataSize exactly.
    const int w = desc->width >> mipLevel;
    const int h = (desc->kind == TextureKind::Cube ? desc->width : desc->height) >> mipLevel;
    return bytes == pixelDataSize(desc->format, w > 0 ? w : 1, h > 0 ? h : 1);
}

void CRecordingRenderDevice::destroyTexture(TextureHandle texture) {
    record("destroyTexture", handleText(texture));
    // A render target's colour texture goes with its target only.
    bool ofTarget = false;
    // Every target is checked, so a target's colour texture survives a direct destroyTexture.
    targets_.forEach([&](RenderTargetHandle, RenderTargetRecord& rt) {
        ofTarget = ofTarget || rt.texture == texture;
    });
    if (!ofTarget) {
        textures_.remove(texture);
    }
}

bool CRecordingRenderDevice::getTextureDesc(TextureHandle texture, TextureDesc& out) const {
    const TextureDesc* desc = textures_.get(texture);
    if (desc == nullptr) {
        return false;
    }
    out = *desc;
    return true;
}

RenderTargetHandle CRecordingRenderDevice::createRenderTarget(const RenderTargetDesc& desc) {
    TextureDesc colour;
    colour.format = desc.format;
    colour.width = desc.width;
    colour.height = desc.height;
    colour.debugName = desc.debugName;
    // An empty failTarget_ refuses no name. A refused target adds no colour texture, because the
    // add call sits in the branch not taken.
    const bool refused = (!failTarget_.empty() && desc.debugName == failTarget_) ||
                         desc.width <= 0 || desc.height <= 0;
    RenderTargetHandle handle =
        !refused ? targets_.add(RenderTargetRecord{desc, textures_.add(colour), {}})
                 : RenderTargetHandle{};
    // The c_str of the temporary samples string stays valid until format returns, since
    // temporaries last to the end of the full expression.
    record("createRenderTarget",
           format("%s %dx%d %s%s%s", desc.debugName.c_str(), desc.width, desc.height,
                  handleText(handle).c_str(), desc.sharedDepth ? " shared-depth" : "",
                  desc.samples > 1 ? (" samples=" + std::to_string(desc.samples)).c_str() : ""));
    return handle;
}

void CRecordingRenderDevice::destroyRenderTarget(RenderTargetHandle target) {
    record("destroyRenderTarget", handleText(target));
    // Destroying a target also drops its colour texture and depth copy from textures_.
    if (const RenderTargetRecord* rt = targets_.get(target)) {
        textures_.remove(rt->texture);
        textures_.remove(rt->depthCopy);
        targets_.remove(target);
        // Destroying the current target sends rendering back to the back buffer with its full
        // viewport.
        if (currentTarget_ == target) {
            currentTarget_ = RenderTargetHandle{};
            viewport_ = Viewport{0, 0, desc_.width, desc_.height, 0.0f, 1.0f};
        }
    }
}

TextureHandle CRecordingRenderDevice::copyDepth(RenderTargetHandle target, int x, int y,
                                                int width, int height) {
    record("copyDepth", handleText(target) + format(" %d %d %d %d", x, y, width, height));
    RenderTargetRecord* rt = targets_.get(target);
    // Only targets with their own or a shared depth buffer have depth to copy. The copy texture is
    // made on the first call and returned again after that, and the rectangle is only recorded.
    if (rt == nullptr || !(rt->desc.depthBuffer || rt->desc.sharedDepth)) {
        return {};
    }
    if (!rt->depthCopy.valid()) {
        TextureDesc depth;
        depth.format = PixelFormat::R32F;
        depth.debugName = rt->desc.debugName + " depth";
        rt->depthCopy = textures_.add(depth);
    }
    return rt->depthCopy;
}

bool CRecordingRenderDevice::resolveIntoBackBuffer(RenderTargetHandle target) {
    record("resolveIntoBackBuffer", handleText(target));
    const RenderTargetRecord* rt = targets_.get(target);
    // Always ends on the back buffer. It succeeds only when the target exists and matches the back
    // buffer's size.
    currentTarget_ = RenderTargetHandle{};
    viewport_ = Viewport{0, 0, desc_.width, desc_.height, 0.0f, 1.0f};
    return rt != nullptr && rt->desc.width == desc_.width && rt->desc.height == desc_.height;
}

TextureHandle CRecordingRenderDevice::getRenderTargetTexture(RenderTargetHandle target) const {
    const RenderTargetRecord* rt = targets_.get(target);
    return rt != nullptr ? rt->texture : TextureHandle{};
}

void CRecordingRenderDevice::setRenderTarget(RenderTargetHandle target) {
    record("setRenderTarget", handleText(target));
    const RenderTargetRecord* rt = targets_.get(target);
    // An unknown handle behaves like the back buffer.
    currentTarget_ = rt != nullptr ? target : RenderTargetHandle{};
    viewport_ = rt != nullptr ? Viewport{0, 0, rt->desc.width, rt->desc.height, 0.0f, 1.0f}
                              : Viewport{0, 0, desc_.width, desc_.height, 0.0f, 1.0f};
}

ShaderProgramHandle CRecordingRenderDevice::createShaderProgram(const ShaderProgramDesc& desc) {
    // Programs are always accepted.
    ShaderProgramHandle handle = programs_.add(desc);
    record("createShaderProgram",
           format("%s %s", desc.debugName.c_str(), handleText(handle).c_str()));
    return handle;
}

void CRecordingRenderDevice::destroyShaderProgram(ShaderProgramHandle program) {
    record("destroyShaderProgram", handleText(program));
    programs_.remove(program);
}

// Program and uniform calls are only recorded; the device keeps no state for them.
void CRecordingRenderDevice::useProgram(ShaderProgramHandle program) {
    record("useProgram", handleText(program));
}

void CRecordingRenderDevice::setUniformInt(const char* name, int value) {
    record("setUniformInt", format("%s %d", name, value));
}

void CRecordingRenderDevice::setUniformFloats(const char* name, const float* values, int count) {
    record("setUniformFloats", std::string(name) + " " + floatsText(values, count));
}

void CRecordingRenderDevice::setUniformVec4s(const char* name, const float* xyzw, int count) {
    // Each vec4 is 4 floats and each matrix 16, so the recorded text holds count times that many
    // numbers.
    record("setUniformVec4s", std::string(name) + " " + floatsText(xyzw, count * 4));
}

void CRecordingRenderDevice::setUniformMatrices(const char* name, const float* matrices16,
                                                int count) {
    record("setUniformMatrices", std::string(name) + " " + floatsText(matrices16, count * 16));
}

void CRecordingRenderDevice::setUniformTexture(const char* name, int unit, TextureHandle texture) {
    record("setUniformTexture", format("%s %d %s", name, unit, handleText(texture).c_str()));
}

void CRecordingRenderDevice::setVertexBuffer(VertexBufferHandle buffer, VertexLayoutHandle layout) {
    record("setVertexBuffer", handleText(buffer) + " " + handleText(layout));
}

void CRecordingRenderDevice::setIndexBuffer(IndexBufferHandle buffer) {
    record("setIndexBuffer", handleText(buffer));
}

void CRecordingRenderDevice::draw(PrimitiveType type, int firstVertex, int vertexCount) {
    // A draw with no successful beginScene since the last endScene is tagged outside-scene.
    record("draw", format("%s %d %d%s", primitiveName(type), firstVertex, vertexCount,
                          inScene_ ? "" : " outside-scene"));
}

void CRecordingRenderDevice::drawIndexed(PrimitiveType type, int baseVertex, int firstIndex,
                                         int indexCount) {
    record("drawIndexed", format("%s %d %d %d%s", primitiveName(type), baseVertex, firstIndex,
                                 indexCount, inScene_ ? "" : " outside-scene"));
}

bool CRecordingRenderDevice::readPixels(RenderTargetHandle target, std::vector<std::uint8_t>& rgba,
                                        int& width, int& height) {
    record("readPixels", handleText(target));
    // Returns zeroed RGBA sized to the target or back buffer: a 4x2 target gives 32 bytes. An
    // invalid handle means the back buffer, but a handle not in the pool fails.
    if (!created_) {
        return false;
    }
    if (target.valid()) {
        const RenderTargetRecord* rt = targets_.get(target);
        if (rt == nullptr) {
            return false;
        }
        width = rt->desc.width;
        height = rt->desc.height;
    } else {
        width = desc_.width;
        height = desc_.height;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return true;
}

void CRecordingRenderDevice::setTextureSampling(TextureHandle texture, TextureFilter filter,
                                                TextureAddress address) {
    // Filter and address are printed as their enum numbers.
    record("setTextureSampling", format("%s %d %d", handleText(texture).c_str(),
                                        static_cast<int>(filter), static_cast<int>(address)));
}

void CRecordingRenderDevice::setScissorRect(int x, int y, int width, int height) {
    // Scissor rectangles are only recorded, never checked or stored.
    record("setScissorRect", format("%d %d %d %d", x, y, width, height));
}

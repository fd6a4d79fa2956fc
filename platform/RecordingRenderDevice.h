#pragma once

#include "platform/HandlePool.h"
#include "platform/IRenderDevice.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecordedDeviceCall {
    std::string name;  // the interface method, e.g. "clear"
    std::string args;  // its arguments as text, e.g. "3 ff000000 1 0"
};

// A device with no pixels: it records every call with its arguments so tests
// can check the order and arguments of what a pass or a manager asks for. It
// keeps the resources' descriptions and returns valid handles; read-backs give
// zeroed pixels of the right size. Queries that do not change state
// (getRenderState, getViewport, getTextureDesc, ...) are not recorded.
class CRecordingRenderDevice : public IRenderDevice {
public:
    // --- scripting the device's answers ---
    // The next `count` create calls fail.
    void failNextCreates(int count) { failCreates_ = count; }
    // The next `count` index buffers are refused.
    void failNextIndexBuffers(int count) { failIndexBuffers_ = count; }
    // Render targets whose debug name is this one are refused.
    void failRenderTarget(const std::string& debugName) { failTarget_ = debugName; }
    // Antialiasing levels up to this one pass checkMultisample.
    void setMaxMultisampleLevel(int level) { maxMultisampleLevel_ = level; }
    void setBeginSceneResult(bool ok) { beginSceneResult_ = ok; }
    void setPrefersDecodedTextures(bool prefers) { prefersDecoded_ = prefers; }

    // --- inspecting ---
    const std::vector<RecordedDeviceCall>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    int count(const std::string& name) const;
    void clearCalls() { calls_.clear(); }
    // Resources created and not yet destroyed, over all kinds.
    std::size_t liveResources() const;
    const DeviceDesc& createdDesc() const { return desc_; }
    // What a live index buffer holds (its initial data, then its updates);
    // empty for one that is gone or was created without data.
    std::vector<std::uint32_t> indexData(IndexBufferHandle buffer) const;

    bool create(const DeviceDesc& desc) override;
    void release() override;
    bool isCreated() const override { return created_; }
    const std::string& lastError() const override { return lastError_; }
    int backBufferWidth() const override { return desc_.width; }
    int backBufferHeight() const override { return desc_.height; }
    bool checkMultisample(int level) const override;
    // The created level, lowered as the GL device lowers it.
    int multisampleLevel() const override { return multisampleLevel_; }
    bool prefersDecodedTextures() const override { return prefersDecoded_; }

    void clear(std::uint32_t flags, std::uint32_t argb, float z, int stencil) override;
    bool beginScene() override;
    void endScene() override;
    void present() override;

    void setRenderState(RenderState state, std::uint32_t value) override;
    std::uint32_t getRenderState(RenderState state) const override;
    void setViewport(const Viewport& viewport) override;
    void setScissorRect(int x, int y, int width, int height) override;
    Viewport getViewport() const override { return viewport_; }

    VertexBufferHandle createVertexBuffer(const VertexBufferDesc& desc) override;
    bool updateVertexBuffer(VertexBufferHandle buffer, std::size_t offset, const void* data,
                            std::size_t bytes) override;
    void destroyVertexBuffer(VertexBufferHandle buffer) override;

    IndexBufferHandle createIndexBuffer(const IndexBufferDesc& desc) override;
    bool updateIndexBuffer(IndexBufferHandle buffer, std::size_t offset, const void* data,
                           std::size_t bytes) override;
    void destroyIndexBuffer(IndexBufferHandle buffer) override;

    VertexLayoutHandle createVertexLayout(const VertexLayoutDesc& desc) override;
    void destroyVertexLayout(VertexLayoutHandle layout) override;

    TextureHandle createTexture(const TextureDesc& desc) override;
    bool uploadTexture(TextureHandle texture, int face, int mipLevel, const void* data,
                       std::size_t bytes) override;
    void destroyTexture(TextureHandle texture) override;
    bool getTextureDesc(TextureHandle texture, TextureDesc& out) const override;
    void setTextureSampling(TextureHandle texture, TextureFilter filter,
                            TextureAddress address) override;

    RenderTargetHandle createRenderTarget(const RenderTargetDesc& desc) override;
    void destroyRenderTarget(RenderTargetHandle target) override;
    TextureHandle getRenderTargetTexture(RenderTargetHandle target) const override;
    void setRenderTarget(RenderTargetHandle target) override;
    // Recorded; gives the target's depth texture (a 1 x 1 R32F texture of its
    // own) when the target has depth.
    TextureHandle copyDepth(RenderTargetHandle target, int x, int y, int width,
                            int height) override;
    bool resolveIntoBackBuffer(RenderTargetHandle target) override;

    ShaderProgramHandle createShaderProgram(const ShaderProgramDesc& desc) override;
    void destroyShaderProgram(ShaderProgramHandle program) override;
    void useProgram(ShaderProgramHandle program) override;
    void setUniformInt(const char* name, int value) override;
    void setUniformFloats(const char* name, const float* values, int count) override;
    void setUniformVec4s(const char* name, const float* xyzw, int count) override;
    void setUniformMatrices(const char* name, const float* matrices16, int count) override;
    void setUniformTexture(const char* name, int unit, TextureHandle texture) override;

    void setVertexBuffer(VertexBufferHandle buffer, VertexLayoutHandle layout) override;
    void setIndexBuffer(IndexBufferHandle buffer) override;
    void draw(PrimitiveType type, int firstVertex, int vertexCount) override;
    void drawIndexed(PrimitiveType type, int baseVertex, int firstIndex, int indexCount) override;

    bool readPixels(RenderTargetHandle target, std::vector<std::uint8_t>& rgba, int& width,
                    int& height) override;

private:
    void record(const char* name, const std::string& args);

    struct RenderTargetRecord {
        RenderTargetDesc desc;
        TextureHandle texture;
        TextureHandle depthCopy;
    };

    std::vector<RecordedDeviceCall> calls_;
    DeviceDesc desc_;
    std::string lastError_;
    bool created_ = false;
    bool inScene_ = false;
    int failCreates_ = 0;
    int failIndexBuffers_ = 0;
    std::string failTarget_;
    int maxMultisampleLevel_ = 4;
    int multisampleLevel_ = 0;
    bool beginSceneResult_ = true;
    bool prefersDecoded_ = false;
    std::uint32_t renderStates_[static_cast<int>(RenderState::Count)] = {};
    Viewport viewport_;
    RenderTargetHandle currentTarget_;

    THandlePool<VertexBufferTag, VertexBufferDesc> vertexBuffers_;
    struct IndexBufferRecord {
        IndexBufferDesc desc;
        std::vector<std::uint8_t> bytes;
    };

    THandlePool<IndexBufferTag, IndexBufferRecord> indexBuffers_;
    THandlePool<VertexLayoutTag, VertexLayoutDesc> layouts_;
    THandlePool<TextureTag, TextureDesc> textures_;
    THandlePool<RenderTargetTag, RenderTargetRecord> targets_;
    THandlePool<ShaderProgramTag, ShaderProgramDesc> programs_;
};

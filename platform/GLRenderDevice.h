#pragma once

#include "platform/IRenderDevice.h"

#include <memory>

class CSDLWindow;

// The device over an OpenGL 3.3 core context on the game window. Clip depth
// runs 0..1 when the driver has clip control (every Mesa here does).
// The back buffer is an off-screen framebuffer of the created size whose
// depth is the one shared-depth targets draw with; present() copies it to
// the window (scaled when the window's size differs) and keeps its contents,
// so it can still be read back after the present. It is never multisampled:
// multisampled render targets draw into a multisampled buffer of their own
// and resolve it into their texture when they are left.
// Render target textures hold their rows bottom-up, as GL renders them:
// a pass that samples one with the game's top-down texture coordinates must
// flip v. Textures uploaded from files keep the game's orientation.
class CGLRenderDevice : public IRenderDevice {
public:
    explicit CGLRenderDevice(CSDLWindow& window);
    ~CGLRenderDevice() override;
    CGLRenderDevice(const CGLRenderDevice&) = delete;
    CGLRenderDevice& operator=(const CGLRenderDevice&) = delete;

    bool create(const DeviceDesc& desc) override;
    void release() override;
    bool isCreated() const override;
    const std::string& lastError() const override;
    int backBufferWidth() const override;
    int backBufferHeight() const override;
    bool checkMultisample(int level) const override;
    int multisampleLevel() const override;
    bool prefersDecodedTextures() const override;
    // Overrides what create() read off the driver (tests of either upload).
    void setPrefersDecodedTextures(bool prefers);

    void clear(std::uint32_t flags, std::uint32_t argb, float z, int stencil) override;
    bool beginScene() override;
    void endScene() override;
    void present() override;

    void setRenderState(RenderState state, std::uint32_t value) override;
    std::uint32_t getRenderState(RenderState state) const override;
    void setViewport(const Viewport& viewport) override;
    void setScissorRect(int x, int y, int width, int height) override;
    Viewport getViewport() const override;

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

    void setProfiling(bool on) override;
    void markPass(const char* name) override;
    bool takeFrameStats(std::vector<PassStats>& out) override;

    bool readPixels(RenderTargetHandle target, std::vector<std::uint8_t>& rgba, int& width,
                    int& height) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

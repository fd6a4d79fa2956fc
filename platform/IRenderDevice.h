#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one graphics device every renderer module draws through. It is shaped
// like the fixed set of calls the game makes (create, clear, begin/end scene,
// present, render states) plus the resource calls a shader-based renderer
// needs. Two implementations: the OpenGL 3.3 core one (CGLRenderDevice) and a
// recording one for tests (CRecordingRenderDevice).
//
// Resources cross as typed generational handles: a handle whose resource was
// destroyed (or whose slot was reused) is simply invalid, and every call that
// receives an invalid handle ignores it (a create that fails returns one).
//
// Conventions:
// - Matrices are 16 floats holding a row-vector matrix row by row (the bytes
//   of base/Math.h's Matrix). They reach GLSL unchanged, so in a shader
//   `matrix * vector` computes the game's `vector * Matrix`.
// - Colours given as one 32-bit value are ARGB (0xAARRGGBB).
// - Pixel read-back is always RGBA8, rows top-down.
// - Uploaded texture rows are top-down and texture coordinate v = 0 is the
//   top row. A render target's texture holds its rows bottom-up (as GL
//   renders them): a pass that samples it with the game's coordinates flips v.
// - Depth runs from 0 (near) to 1 (far).

template <typename Tag>
struct RenderHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live resource

    bool valid() const { return generation != 0; }
    friend bool operator==(RenderHandle a, RenderHandle b) {
        return a.index == b.index && a.generation == b.generation;
    }
    friend bool operator!=(RenderHandle a, RenderHandle b) { return !(a == b); }
};

struct VertexBufferTag;
struct IndexBufferTag;
struct TextureTag;
struct RenderTargetTag;
struct ShaderProgramTag;
struct VertexLayoutTag;

using VertexBufferHandle = RenderHandle<VertexBufferTag>;
using IndexBufferHandle = RenderHandle<IndexBufferTag>;
using TextureHandle = RenderHandle<TextureTag>;
// The invalid render target handle names the back buffer.
using RenderTargetHandle = RenderHandle<RenderTargetTag>;
using ShaderProgramHandle = RenderHandle<ShaderProgramTag>;
using VertexLayoutHandle = RenderHandle<VertexLayoutTag>;

// Antialiasing levels 0..4 of the configuration mean these sample counts.
constexpr int kMultisampleLevelCount = 5;
inline int multisampleSamples(int level) {
    static const int kSamples[kMultisampleLevelCount] = {0, 2, 4, 8, 16};
    return level < 0 ? 0 : level >= kMultisampleLevelCount ? 16 : kSamples[level];
}

struct DeviceDesc {
    int width = 1024;  // back buffer size in pixels
    int height = 768;
    bool fullScreen = false;
    // 0..4, see multisampleSamples: the antialiasing level the renderer's
    // scene targets are to be drawn at. The back buffer is never
    // multisampled.
    int multisampleLevel = 0;
    bool depthBuffer = true;  // 24-bit depth, 8-bit stencil
};

enum ClearFlags : std::uint32_t {
    kClearTarget = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// Render states with the value meanings of the game's data and code.
enum class RenderState {
    CullMode,           // CullMode
    Lighting,           // 0/1; fixed-function lighting does not exist here and is ignored
    ZEnable,            // 0/1 depth test
    ZWriteEnable,       // 0/1
    ZFunc,              // CompareFunc
    AlphaBlendEnable,   // 0/1
    SrcBlend,           // BlendFactor
    DestBlend,          // BlendFactor
    BlendOp,            // BlendOp
    ColorWriteEnable,   // bit mask: 1 red, 2 green, 4 blue, 8 alpha
    ScissorTestEnable,  // 0/1
    Count
};

// The value every render state has on a new device.
std::uint32_t defaultRenderState(RenderState state);

// Which screen-space winding is culled: Clockwise culls clockwise triangles.
enum CullMode : std::uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum CompareFunc : std::uint32_t {
    kCmpNever = 1,
    kCmpLess,
    kCmpEqual,
    kCmpLessEqual,
    kCmpGreater,
    kCmpNotEqual,
    kCmpGreaterEqual,
    kCmpAlways
};
enum BlendFactor : std::uint32_t {
    kBlendZero = 1,
    kBlendOne,
    kBlendSrcColor,
    kBlendInvSrcColor,
    kBlendSrcAlpha,
    kBlendInvSrcAlpha,
    kBlendDestAlpha,
    kBlendInvDestAlpha,
    kBlendDestColor,
    kBlendInvDestColor
};
enum BlendOp : std::uint32_t {
    kBlendOpAdd = 1,
    kBlendOpSubtract,
    kBlendOpRevSubtract,
    kBlendOpMin,
    kBlendOpMax
};

enum class PixelFormat {
    RGBA8,  // bytes R, G, B, A
    BGRA8,  // bytes B, G, R, A (32-bit DDS and render captures)
    DXT1,
    DXT3,
    DXT5,
    R32F,     // one float channel (depth maps)
    RGBA16F,  // float render targets
};

// Bytes of one mip level (block formats round up to 4x4 blocks).
std::size_t pixelDataSize(PixelFormat format, int width, int height);

enum class TextureKind { Texture2D, Cube };

enum class TextureFilter {
    Point,
    Linear,  // trilinear when the texture has mips
};
enum class TextureAddress { Wrap, Clamp, Mirror };

struct TextureDesc {
    TextureKind kind = TextureKind::Texture2D;
    PixelFormat format = PixelFormat::RGBA8;
    int width = 1;
    int height = 1;  // a cube's faces are width x width
    int mipLevels = 1;
    std::string debugName;
};

struct RenderTargetDesc {
    int width = 256;
    int height = 256;
    PixelFormat format = PixelFormat::RGBA8;
    bool depthBuffer = true;
    // Draw with the back buffer's depth instead of an own one, so a target
    // sees the depth the back buffer or an earlier shared target wrote this
    // frame. Clearing depth in any of them clears it for all. A target of
    // another size than the back buffer gets its own depth buffer.
    // Multisampled targets share one depth of their sample count among
    // themselves; the back buffer sees it, resolved, from its first
    // depth-tested draw after such a target was left until its own depth is
    // cleared, but a multisampled target never sees the back buffer's.
    bool sharedDepth = false;
    // Colour and depth samples per pixel; 0 or 1 draws single-sampled,
    // more than the device supports is lowered to its highest. Draws into a
    // multisampled target reach its texture (and readPixels) once another
    // target is set: the device resolves the samples then.
    int samples = 0;
    std::string debugName;
};

enum class BufferUsage {
    Static,   // filled once
    Dynamic,  // rewritten often (skinned or particle vertices)
};

struct VertexBufferDesc {
    std::size_t sizeBytes = 0;
    BufferUsage usage = BufferUsage::Static;
    const void* initialData = nullptr;  // sizeBytes bytes, or null
};

struct IndexBufferDesc {
    std::size_t sizeBytes = 0;
    int indexBytes = 2;  // 2 or 4
    BufferUsage usage = BufferUsage::Static;
    const void* initialData = nullptr;
};

enum class VertexSemantic {
    Position,   // float3
    Normal,     // float3
    Tangent,    // float3 or float4
    TexCoord0,  // float2
    TexCoord1,
    TexCoord2,
    TexCoord3,
    Color,         // 4 normalised bytes in the order B, G, R, A (an ARGB value in memory)
    BlendIndices,  // 4 bytes, read as integers
    BlendWeights,  // 4 normalised bytes
};

enum class VertexType { Float1, Float2, Float3, Float4, UByte4, UByte4Norm };

struct VertexElement {
    VertexSemantic semantic = VertexSemantic::Position;
    VertexType type = VertexType::Float3;
    std::uint32_t offset = 0;  // bytes from the start of the vertex
};

// Shader inputs are bound by semantic: the attribute location of a semantic is
// its value in VertexSemantic (Position at 0, Normal at 1, ...), and GLSL
// sources declare `layout(location = N) in ...` to match.
struct VertexLayoutDesc {
    std::vector<VertexElement> elements;
    std::uint32_t stride = 0;  // bytes per vertex
};

struct ShaderProgramDesc {
    std::string vertexSource;    // GLSL 3.30 core
    std::string fragmentSource;  // GLSL 3.30 core
    std::string debugName;       // names the program in compile errors
};

enum class PrimitiveType { Triangles, TriangleStrip, Lines, LineStrip };

struct Viewport {
    int x = 0;
    int y = 0;  // from the top
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// What one pass of a profiled frame cost: the time until the GPU had done
// its commands, and what it was asked to draw.
struct PassStats {
    const char* name = "";  // the name markPass was given
    double gpuMs = 0.0;
    int drawCalls = 0;
    std::uint64_t triangles = 0;
};

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;

    // --- lifetime and frame ---

    // Creates the device on the game window. False with a reason in
    // lastError() when it cannot; the caller may retry with another desc.
    virtual bool create(const DeviceDesc& desc) = 0;
    // Releases every resource and the device itself; safe to call twice.
    virtual void release() = 0;
    virtual bool isCreated() const = 0;
    virtual const std::string& lastError() const = 0;
    virtual int backBufferWidth() const = 0;
    virtual int backBufferHeight() const = 0;
    // True when the device can render with the sample count of this
    // antialiasing level (0..4).
    virtual bool checkMultisample(int level) const = 0;
    // The level the device was created with, lowered to the highest that
    // checkMultisample accepts: what the scene's targets are drawn at.
    virtual int multisampleLevel() const = 0;
    // True when a block-compressed texture costs more to sample than a plain
    // one (a software rasteriser decodes each texel it reads): texture
    // loaders then upload such textures decoded.
    virtual bool prefersDecodedTextures() const = 0;

    // Clears the whole current target (flags from ClearFlags). Clearing the
    // depth may clear the stencil to `stencil` with it: they share a buffer,
    // and nothing draws with the stencil.
    virtual void clear(std::uint32_t flags, std::uint32_t argb, float z, int stencil) = 0;
    // Draw calls are valid only between beginScene and endScene. False when
    // the scene cannot begin; then nothing is drawn until the next begin.
    virtual bool beginScene() = 0;
    virtual void endScene() = 0;
    virtual void present() = 0;

    virtual void setRenderState(RenderState state, std::uint32_t value) = 0;
    virtual std::uint32_t getRenderState(RenderState state) const = 0;
    virtual void setViewport(const Viewport& viewport) = 0;
    virtual Viewport getViewport() const = 0;
    // In target pixels from the top-left; used while ScissorTestEnable is on.
    virtual void setScissorRect(int x, int y, int width, int height) = 0;

    // --- resources ---

    virtual VertexBufferHandle createVertexBuffer(const VertexBufferDesc& desc) = 0;
    virtual bool updateVertexBuffer(VertexBufferHandle buffer, std::size_t offset, const void* data,
                                    std::size_t bytes) = 0;
    virtual void destroyVertexBuffer(VertexBufferHandle buffer) = 0;

    virtual IndexBufferHandle createIndexBuffer(const IndexBufferDesc& desc) = 0;
    virtual bool updateIndexBuffer(IndexBufferHandle buffer, std::size_t offset, const void* data,
                                   std::size_t bytes) = 0;
    virtual void destroyIndexBuffer(IndexBufferHandle buffer) = 0;

    virtual VertexLayoutHandle createVertexLayout(const VertexLayoutDesc& desc) = 0;
    virtual void destroyVertexLayout(VertexLayoutHandle layout) = 0;

    // The texture's contents are undefined until each level is uploaded.
    virtual TextureHandle createTexture(const TextureDesc& desc) = 0;
    // face is 0 for 2D textures and 0..5 (+X, -X, +Y, -Y, +Z, -Z) for cubes;
    // rows top-down; bytes must equal pixelDataSize of that level.
    virtual bool uploadTexture(TextureHandle texture, int face, int mipLevel, const void* data,
                               std::size_t bytes) = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;
    // False when the texture does not exist.
    virtual bool getTextureDesc(TextureHandle texture, TextureDesc& out) const = 0;
    // How the texture is sampled from now on. New textures are linear and
    // wrap (cubes and render targets clamp).
    virtual void setTextureSampling(TextureHandle texture, TextureFilter filter,
                                    TextureAddress address) = 0;

    virtual RenderTargetHandle createRenderTarget(const RenderTargetDesc& desc) = 0;
    virtual void destroyRenderTarget(RenderTargetHandle target) = 0;
    // The colour texture of a render target, for sampling in later passes.
    virtual TextureHandle getRenderTargetTexture(RenderTargetHandle target) const = 0;
    // The invalid handle selects the back buffer. Resets the viewport to the
    // whole target.
    virtual void setRenderTarget(RenderTargetHandle target) = 0;
    // Copies the depth the target draws with (its own or the shared one; a
    // multisampled one down to one sample) into a texture that later passes
    // sample, point-sampled and clamped: its red channel reads the depth, 0
    // near to 1 far, with its rows bottom-up as the target's colour. The
    // texture belongs to the target (made on the first copy, gone with the
    // target) and holds the last copy. Invalid when the target has no depth
    // or the device cannot copy it; call it outside the target's draws.
    // Only the region (pixels from the target's top left, clipped to it) is
    // copied, as a copy costs by its size: the rest of the texture keeps
    // what an earlier copy left there.
    virtual TextureHandle copyDepth(RenderTargetHandle target, int x, int y, int width,
                                    int height) = 0;
    // Sets the back buffer and copies the target's colour into it, alpha
    // too: a multisampled target resolves straight into the back buffer, as
    // leaving it and drawing its texture there would give, for one copy
    // less. That resolve does not reach a multisampled target's texture
    // (readPixels still shows what was drawn): a pass that samples the
    // texture must leave the target with setRenderTarget.
    // False, with nothing copied, when the target does not exist or is not
    // the back buffer's size.
    virtual bool resolveIntoBackBuffer(RenderTargetHandle target) = 0;

    // On a compile or link error the returned handle is invalid and
    // lastError() holds the debug name, the stage and the compiler's log;
    // the caller reports it (an effect file's errors belong to its loader).
    virtual ShaderProgramHandle createShaderProgram(const ShaderProgramDesc& desc) = 0;
    virtual void destroyShaderProgram(ShaderProgramHandle program) = 0;
    virtual void useProgram(ShaderProgramHandle program) = 0;
    // Uniforms of the program in use, by name. A name the program does not
    // have is ignored (the compiler drops unused uniforms).
    virtual void setUniformInt(const char* name, int value) = 0;
    virtual void setUniformFloats(const char* name, const float* values, int count) = 0;
    virtual void setUniformVec4s(const char* name, const float* xyzw, int count) = 0;
    virtual void setUniformMatrices(const char* name, const float* matrices16, int count) = 0;
    // Binds the texture to a unit (0..30) and points the sampler uniform at it.
    virtual void setUniformTexture(const char* name, int unit, TextureHandle texture) = 0;

    // --- drawing (between beginScene and endScene) ---

    virtual void setVertexBuffer(VertexBufferHandle buffer, VertexLayoutHandle layout) = 0;
    virtual void setIndexBuffer(IndexBufferHandle buffer) = 0;
    virtual void draw(PrimitiveType type, int firstVertex, int vertexCount) = 0;
    virtual void drawIndexed(PrimitiveType type, int baseVertex, int firstIndex,
                             int indexCount) = 0;

    // --- frame profiling (off unless turned on; costs nothing while off) ---

    // While on, every frame is cut into passes at each markPass; the GPU is
    // waited for at each cut, so the time of each pass is its own (and the
    // frame slower than an unprofiled one), and its draws are counted.
    virtual void setProfiling(bool on) {}
    // Ends the current pass and starts the named one. The name must outlive
    // the profiling (a string literal). Commands before the first mark of a
    // frame go to a pass named "other"; present() ends the frame's last pass
    // and times its own copy to the window as "present".
    virtual void markPass(const char* name) {}
    // Moves out the passes of the oldest presented frame not yet taken, in
    // the order they were marked. False when there is none.
    virtual bool takeFrameStats(std::vector<PassStats>& out) { return false; }

    // Copies a render target (invalid handle: the back buffer) as RGBA8,
    // rows top-down. False when there is nothing to read.
    virtual bool readPixels(RenderTargetHandle target, std::vector<std::uint8_t>& rgba, int& width,
                            int& height) = 0;
};

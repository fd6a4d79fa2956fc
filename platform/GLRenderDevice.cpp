/*
 * Implements the render device on an OpenGL 3.3 core context made through SDL. Buffer, texture,
 * render target and program calls become GL objects, kept in per-kind handle pools inside Impl.
 * All drawing goes to an off-screen back buffer or to a render target, and present() scales the
 * back buffer into the window and swaps. Impl shadows every render state, the viewport, the bound
 * target, the program and the index buffer, so blits and clears that must change masks or
 * framebuffers can put the caller's state back afterwards. create() must succeed before any call
 * does GL work, and release() frees what the pools hold.
 */
#include "platform/GLRenderDevice.h"

#include "base/Log.h"
#include "platform/HandlePool.h"
#include "platform/SDLWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unordered_map>

namespace {

// A vertex or index buffer. The size is kept so that updates can reject writes past the end.
// indexBytes is 2 or 4 for index buffers and picks the element type at drawIndexed.
struct GLBuffer {
    GLuint id = 0;
    std::size_t size = 0;
    int indexBytes = 2;
};

// A texture and the description it was made with. Uploads check their sizes against that
// description, and binds choose between 2D and cube from it. When owned is false, destroyTexture
// refuses to free the texture; destroyRenderTarget frees it instead.
struct GLTexture {
    GLuint id = 0;
    TextureDesc desc;
    bool owned = true;  // false for a render target's colour texture
};

// A render target. fbo is always the framebuffer that draws go to. For a multisampled target it
// holds the multisampled colour renderbuffer, and the texture sits on resolveFbo.
struct GLTarget {
    GLuint fbo = 0;    // what draws go to
    GLuint depth = 0;  // own depth only; the shared ones belong to the device
    TextureHandle texture;
    RenderTargetDesc desc;
    // Multisampled: draws go to a multisampled colour buffer, resolved into
    // the texture (attached to resolveFbo) when the target is left.
    int samples = 0;  // 0: single-sampled, the texture is drawn into directly
    // The multisampled colour renderbuffer; 0 when the target is single-sampled.
    GLuint colour = 0;
    // Framebuffer with the target's texture attached, used as the blit destination of a resolve; 0
    // when single-sampled.
    GLuint resolveFbo = 0;
    // Set whenever a multisampled target is made current, and cleared by Impl::resolve, so a
    // target is resolved only when something may have been drawn since its last resolve.
    bool unresolved = false;
    // True only when the description asked for shared depth and its size equals the back buffer's;
    // the target's depth attachment is then a device-owned renderbuffer.
    bool sharesDepth = false;
    // copyDepth's texture, attached to depthCopyFbo; made on the first copy.
    TextureHandle depthCopy;
    // Stays 0 until the first copyDepth, which uses that as its signal to build the copy texture
    // and framebuffer.
    GLuint depthCopyFbo = 0;
};

// A linked program plus a cache of uniform locations. The cache is filled on first use and also
// stores -1 for names the program lacks, so a missing uniform is looked up only once.
struct GLProgram {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
};

// How a PixelFormat maps to GL. Compressed formats leave format and type at 0, because
// glCompressedTexImage2D takes only the internal format.
struct PixelFormatGL {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    bool compressed;
};

// Any value outside the listed enumerators falls back to plain RGBA8.
PixelFormatGL glFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        case PixelFormat::BGRA8:
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        case PixelFormat::DXT1:
            return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
        case PixelFormat::DXT3:
            return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
        case PixelFormat::DXT5:
            return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
        case PixelFormat::R32F:
            return {GL_R32F, GL_RED, GL_FLOAT, false};
        case PixelFormat::RGBA16F:
            return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
}

// Entry i of the table belongs to the value kCmpNever + i, so it depends on the comparison
// constants staying consecutive in this order. A value outside the range gives GL_LEQUAL.
GLenum compareFunc(std::uint32_t value) {
    static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return value >= kCmpNever && value <= kCmpAlways ? kFuncs[value - kCmpNever] : GL_LEQUAL;
}

// Entry i belongs to kBlendZero + i, for example kBlendZero + 5 gives GL_ONE_MINUS_SRC_ALPHA. A
// value outside kBlendZero..kBlendInvDestColor gives GL_ONE.
GLenum blendFactor(std::uint32_t value) {
    static const GLenum kFactors[] = {GL_ZERO,      GL_ONE,
                                      GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return value >= kBlendZero && value <= kBlendInvDestColor ? kFactors[value - kBlendZero]
                                                              : GL_ONE;
}

// Same scheme: kBlendOpAdd + i selects entry i, and any value outside the range gives GL_FUNC_ADD.
GLenum blendOp(std::uint32_t value) {
    static const GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                  GL_MAX};
    return value >= kBlendOpAdd && value <= kBlendOpMax ? kOps[value - kBlendOpAdd] : GL_FUNC_ADD;
}

GLenum primitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Triangles:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::Lines:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
    }
    return GL_TRIANGLES;
}

// Returns the shader name, or 0 on failure. On failure the shader is deleted and error becomes the
// debug name, the stage and the driver's log, which is cut to 2047 characters by the fixed buffer.
GLuint compileShader(GLenum kind, const std::string& source, const std::string& name,
                     std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = name + (kind == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Feeds the profiler's triangle counts only. A list of 7 vertices counts 2 triangles (7 / 3 rounds
// down). A strip of 5 counts 3, and a strip of 2 or fewer counts 0. Lines never count.
std::uint64_t trianglesOf(PrimitiveType type, int count) {
    switch (type) {
        case PrimitiveType::Triangles:
            return static_cast<std::uint64_t>(count / 3);
        case PrimitiveType::TriangleStrip:
            return count > 2 ? static_cast<std::uint64_t>(count - 2) : 0;
        case PrimitiveType::Lines:
        case PrimitiveType::LineStrip:
            return 0;
    }
    return 0;
}

// name holds the caller's pointer, not a copy. It is read again in takeFrameStats, so markPass
// names must stay valid until their frame has been taken or dropped.
struct ProfiledPass {
    const char* name = "";
    double ms = 0.0;  // from the end of the work before it to the end of its own
    int drawCalls = 0;
    std::uint64_t triangles = 0;
};

// Frames never taken beyond this are dropped, so a caller that never takes
// them does not pile them up.
constexpr std::size_t kMaxPendingFrames = 4;

// Texture creation and uploads bind on this unit, so they never disturb the
// textures a pass bound for drawing (units below it).
constexpr int kScratchUnit = 31;

}  // namespace

// All GL-facing state of the device. The shadow copies here are what lets blits, clears and
// present() change GL state and then restore exactly what the caller set.
struct CGLRenderDevice::Impl {
    explicit Impl(CSDLWindow& w) : window(w) {}

    CSDLWindow& window;
    // Null means the device is not created. isCreated() tests this, and most public calls do
    // nothing while it is null.
    SDL_GLContext context = nullptr;
    // The description given to create(), with width and height replaced by the window's drawable
    // size and multisampleLevel lowered to what the driver supports.
    DeviceDesc desc;
    std::string lastError;
    GLuint vao = 0;
    // GL_MAX_SAMPLES. Render target sample counts are capped to it, and checkMultisample compares
    // against it.
    GLint maxSamples = 0;
    bool prefersDecodedTextures = false;
    // The caller's value for every render state. applyState reads SrcBlend and DestBlend from here
    // together, and blits and clears re-apply masks and scissor from here after they override
    // them.
    std::uint32_t states[static_cast<int>(RenderState::Count)] = {};
    // In top-left-origin pixels, as the caller gave it; applyViewport flips it to GL's bottom-up
    // rows.
    Viewport viewport;
    // An invalid handle means the back buffer is current.
    RenderTargetHandle currentTarget;
    // The back buffer is an off-screen framebuffer that present() copies to
    // the window, so its depth can be the one shared-depth targets draw with:
    // a scene drawn into a target and later passes into the back buffer test
    // against the same depth, as they would with one device depth buffer.
    GLuint backFbo = 0;
    // RGBA8 colour of the off-screen back buffer; present() blits it to the window.
    GLuint backColour = 0;
    // Single-sampled DEPTH24_STENCIL8 renderbuffer at the back buffer's size. It is 0 until the
    // back buffer or a shared-depth target first needs it.
    GLuint sharedDepth = 0;
    // Multisampled targets share depth per sample count.
    std::vector<std::pair<int, GLuint>> sharedMultisampledDepths;
    // The multisampled shared-depth target left last, whose depth the
    // single-sampled shared depth has not taken yet (see resolveDepthForDraw).
    RenderTargetHandle unresolvedDepth;
    // Makes the size-mismatch warning in createRenderTarget appear once per created device;
    // release() re-arms it.
    bool sharedSizeWarned = false;
    // Points into the programs pool. destroyShaderProgram clears it when that program goes, so
    // uniform() never reads a freed entry.
    GLProgram* currentProgram = nullptr;
    // Element size of the bound index buffer, 2 or 4, used by drawIndexed for both the byte offset
    // and the index type.
    int currentIndexBytes = 2;
    GLuint currentIndexBuffer = 0;  // the draw's, restored after buffer edits

    // Frame profiling. A pass's time runs from a glFinish at its start to
    // one at its end: a tiling rasteriser (llvmpipe) runs all the passes of
    // one target tile by tile, so timer queries there each span the whole
    // target and cannot tell its passes apart. The finishes cost a little
    // throughput, so a profiled frame is slower than a plain one.
    bool profiling = false;
    // True from openPass until closePass. While it is true, frame.back() is the pass being timed.
    bool passOpen = false;
    std::chrono::steady_clock::time_point passStart;
    // Passes of the frame in progress; present() moves them to pendingFrames.
    std::vector<ProfiledPass> frame;
    // Finished frames, oldest first. takeFrameStats pops from the front, and endProfiledFrame
    // keeps the queue at kMaxPendingFrames or fewer.
    std::deque<std::vector<ProfiledPass>> pendingFrames;

    // Each resource kind has its own pool, so a handle of one kind can never look up another
    // kind's entry.
    THandlePool<VertexBufferTag, GLBuffer> vertexBuffers;
    THandlePool<IndexBufferTag, GLBuffer> indexBuffers;
    THandlePool<VertexLayoutTag, VertexLayoutDesc> layouts;
    THandlePool<TextureTag, GLTexture> textures;
    THandlePool<RenderTargetTag, GLTarget> targets;
    THandlePool<ShaderProgramTag, GLProgram> programs;

    // Looks the name up in the current program's cache and asks GL only on a miss. Returns -1 when
    // no program is in use or the name is null, so every setUniform call then does nothing.
    GLint uniform(const char* name) {
        if (currentProgram == nullptr || name == nullptr) {
            return -1;
        }
        auto it = currentProgram->locations.find(name);
        if (it == currentProgram->locations.end()) {
            it = currentProgram->locations
                     .emplace(name, glGetUniformLocation(currentProgram->id, name))
                     .first;
        }
        return it->second;
    }

    // The framebuffer draws go to now: a target's or the back buffer's.
    GLuint currentFbo() const {
        // destroyRenderTarget leaves a target before freeing it, so currentTarget only names a
        // live target or the back buffer.
        const GLTarget* t = targets.get(currentTarget);
        return t != nullptr ? t->fbo : backFbo;
    }

    // Made at the back buffer's size with the device, or on first use when
    // the back buffer has no depth of its own.
    GLuint ensureSharedDepth() {
        // Allocated once at the back buffer's size and never resized; createRenderTarget shares it
        // only with targets of exactly that size.
        if (sharedDepth == 0) {
            glGenRenderbuffers(1, &sharedDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sharedDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, desc.width, desc.height);
        }
        return sharedDepth;
    }

    // Zero samples means the single-sampled shared depth. Any other count gets one renderbuffer
    // per distinct count, made on first request and reused after that.
    GLuint ensureSharedDepth(int samples) {
        if (samples == 0) {
            return ensureSharedDepth();
        }
        // A linear search: the list holds one entry per sample count ever asked for.
        for (const auto& [count, depth] : sharedMultisampledDepths) {
            if (count == samples) {
                return depth;
            }
        }
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, desc.width,
                                         desc.height);
        sharedMultisampledDepths.emplace_back(samples, depth);
        return depth;
    }

    // A blit is cut by the scissor test and the write masks: all off for it.
    template <typename Blit>
    void blitUnmasked(Blit&& blit) {
        // Scissor and write masks are forced fully open because glBlitFramebuffer obeys them.
        // Afterwards the shadow states put back what the caller set.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        blit();
        // Binding GL_FRAMEBUFFER resets both the read and the draw binding that the blit changed,
        // returning draws to the current target or back buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo());
        applyState(RenderState::ColorWriteEnable,
                   states[static_cast<int>(RenderState::ColorWriteEnable)]);
        applyState(RenderState::ZWriteEnable, states[static_cast<int>(RenderState::ZWriteEnable)]);
        applyState(RenderState::ScissorTestEnable,
                   states[static_cast<int>(RenderState::ScissorTestEnable)]);
    }

    // Brings what was drawn into a multisampled target to its texture.
    void resolve(RenderTargetHandle handle) {
        // Does nothing for unknown handles, for single-sampled targets (never marked), and for
        // targets with no draws since the last resolve.
        GLTarget* t = targets.get(handle);
        if (t == nullptr || !t->unresolved) {
            return;
        }
        // Cleared before the blit, so a resolve started from inside the blit's own state changes
        // cannot repeat it.
        t->unresolved = false;
        blitUnmasked([&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->resolveFbo);
            glBlitFramebuffer(0, 0, t->desc.width, t->desc.height, 0, 0, t->desc.width,
                              t->desc.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        });
        // The target's multisampled shared depth now holds the scene, while the back buffer's
        // single-sampled depth does not yet. Recording the handle lets the next depth-tested
        // back-buffer draw copy the depth in.
        if (t->sharesDepth) {
            unresolvedDepth = handle;
        }
    }

    // Whether the current framebuffer draws with the single-sampled shared
    // depth (the back buffer's).
    bool drawsWithSharedDepth() const {
        // For the back buffer this is true only when it was created with a depth buffer; otherwise
        // it has no depth attachment at all.
        const GLTarget* t = targets.get(currentTarget);
        return t != nullptr ? t->sharesDepth && t->samples == 0 : desc.depthBuffer;
    }

    // Before a depth-tested draw with the back buffer's depth: the depth a
    // multisampled shared target left there is copied in first, so debug
    // lines drawn into the back buffer are still hidden behind the scene.
    void resolveDepthForDraw() {
        // The copy is needed only when a depth copy is pending, depth testing is on, and the
        // current framebuffer uses the single-sampled shared depth. Otherwise the pending copy
        // waits for a later draw.
        if (!unresolvedDepth.valid() || states[static_cast<int>(RenderState::ZEnable)] == 0 ||
            !drawsWithSharedDepth()) {
            return;
        }
        const GLTarget* source = targets.get(unresolvedDepth);
        // Consumed before the blit, so each pending depth is copied at most once, even if the
        // source target has since gone.
        unresolvedDepth = RenderTargetHandle{};
        if (source == nullptr) {
            return;
        }
        // Read before blitUnmasked, which rebinds framebuffers inside its lambda.
        const GLuint into = currentFbo();
        blitUnmasked([&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
            // The full back-buffer rectangle can be used because a target shares depth only at
            // exactly the back buffer's size. Blitting from multisampled to single-sampled
            // resolves the depth and stencil samples.
            glBlitFramebuffer(0, 0, desc.width, desc.height, 0, 0, desc.width, desc.height,
                              GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        });
    }

    // Returns false when the framebuffer is incomplete; create() then reports the size and
    // releases the device.
    bool createBackBuffer() {
        glGenRenderbuffers(1, &backColour);
        glBindRenderbuffer(GL_RENDERBUFFER, backColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, desc.width, desc.height);
        glGenFramebuffers(1, &backFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  backColour);
        // Without depthBuffer the back buffer has no depth attachment, and sharedDepth stays 0
        // until a shared-depth target asks for it.
        if (desc.depthBuffer) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      ensureSharedDepth());
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Rows are flipped against this height: the current target's height, or the back buffer's.
    int targetHeight() const {
        const GLTarget* t = targets.get(currentTarget);
        return t != nullptr ? t->desc.height : desc.height;
    }

    // Translates one render state into GL calls. It assumes states already holds the new value,
    // because the blend factors are re-read from there.
    void applyState(RenderState state, std::uint32_t value) {
        auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
        const std::uint32_t* s = states;
        switch (state) {
            case RenderState::CullMode:
                // The front face is fixed at counter-clockwise. The counter-clockwise value
                // therefore culls GL front faces, and any other value except None culls back
                // faces.
                enable(GL_CULL_FACE, value != kCullNone);
                glFrontFace(GL_CCW);
                glCullFace(value == kCullCounterClockwise ? GL_FRONT : GL_BACK);
                break;
            case RenderState::ZEnable:
                enable(GL_DEPTH_TEST, value != 0);
                break;
            case RenderState::ZWriteEnable:
                glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
                break;
            case RenderState::ZFunc:
                glDepthFunc(compareFunc(value));
                break;
            case RenderState::AlphaBlendEnable:
                enable(GL_BLEND, value != 0);
                break;
            case RenderState::SrcBlend:
            case RenderState::DestBlend:
                // GL sets both factors in one call, so changing either one re-sends the pair from
                // the shadow states.
                glBlendFunc(blendFactor(s[static_cast<int>(RenderState::SrcBlend)]),
                            blendFactor(s[static_cast<int>(RenderState::DestBlend)]));
                break;
            case RenderState::BlendOp:
                glBlendEquation(blendOp(value));
                break;
            case RenderState::ColorWriteEnable:
                // Bit 1 is red, 2 green, 4 blue and 8 alpha. For example, 7 writes colour but
                // leaves alpha untouched.
                glColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
                break;
            case RenderState::ScissorTestEnable:
                enable(GL_SCISSOR_TEST, value != 0);
                break;
            // Lighting has no core-profile counterpart; its value is only recorded in the shadow
            // states.
            case RenderState::Lighting:
            case RenderState::Count:
                break;
        }
    }

    // Converts a top-left origin to GL's bottom-left origin. For example, a viewport at y 100 with
    // height 200 in a 600-high target starts at GL row 600 - 300 = 300.
    void applyViewport() {
        const int y = targetHeight() - (viewport.y + viewport.height);
        glViewport(viewport.x, y, viewport.width, viewport.height);
        glDepthRangef(viewport.minZ, viewport.maxZ);
    }

    // glFinish waits for the pass's GPU work, so the wall-clock interval includes its execution.
    // frame.back() exists here because passOpen implies a push.
    void closePass() {
        if (passOpen) {
            glFinish();
            const auto now = std::chrono::steady_clock::now();
            frame.back().ms = std::chrono::duration<double, std::milli>(now - passStart).count();
            passOpen = false;
        }
    }

    // Opening a pass closes any open one. Each pass's interval therefore starts where the previous
    // one ended, with no gap.
    void openPass(const char* name) {
        if (passOpen) {
            closePass();
        } else {
            // With no pass open, earlier work is drained first, so it is not charged to the new
            // pass.
            glFinish();
        }
        ProfiledPass pass;
        pass.name = name;
        frame.push_back(pass);
        passStart = std::chrono::steady_clock::now();
        passOpen = true;
    }

    // Work issued before the frame's first mark still belongs to a pass.
    void ensurePass() {
        if (profiling && !passOpen) {
            openPass("other");
        }
    }

    // Draws issued before any markPass in a frame are charged to an implicit "other" pass.
    void countDraw(PrimitiveType type, int count) {
        if (!profiling) {
            return;
        }
        ensurePass();
        ++frame.back().drawCalls;
        frame.back().triangles += trianglesOf(type, count);
    }

    // Called from present() after the swap. A frame with no passes is not queued. Since frames are
    // added one at a time, dropping one at the front keeps the queue at kMaxPendingFrames or
    // fewer.
    void endProfiledFrame() {
        closePass();
        if (!frame.empty()) {
            pendingFrames.push_back(std::move(frame));
            frame.clear();
        }
        if (pendingFrames.size() > kMaxPendingFrames) {
            pendingFrames.pop_front();
        }
    }

    // Discards the frame in progress and all queued frames without issuing a glFinish.
    void dropProfiling() {
        passOpen = false;
        frame.clear();
        pendingFrames.clear();
    }

    void destroyTextureGL(GLTexture& t) {
        if (t.owned) {
            glDeleteTextures(1, &t.id);
        }
    }
};

// No GL work happens here; the device does nothing useful until create() succeeds.
CGLRenderDevice::CGLRenderDevice(CSDLWindow& window) : impl_(std::make_unique<Impl>(window)) {}

// Frees every GL object and the context, through release().
CGLRenderDevice::~CGLRenderDevice() {
    release();
}

// Builds the context, checks the GL version, sets fixed pipeline state, applies the default render
// states and makes the back buffer. Every failure sets lastError, returns false and leaves the
// device uncreated.
bool CGLRenderDevice::create(const DeviceDesc& desc) {
    // Calling create() on a created device first tears down the old context and every object made
    // with it.
    release();
    Impl& d = *impl_;
    if (d.window.handle() == nullptr) {
        d.lastError = "no window";
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window.handle());
    if (d.context == nullptr) {
        d.lastError = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(d.window.handle(), d.context);
    pinGLDriverLibraries();
    // libepoxy reports the version as major * 10 + minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33) {
        d.lastError = "OpenGL 3.3 is not available";
        // The context was already made current, so release() is needed here to destroy it.
        release();
        return false;
    }
    // Full screen presents at once; a window waits for the display.
    SDL_GL_SetSwapInterval(desc.fullScreen ? 0 : 1);
    // From here on, the back buffer, the shared depth and the full-screen viewports use the
    // drawable size when SDL reports one, not the requested size.
    d.desc = desc;
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(d.window.handle(), &w, &h);
    if (w > 0 && h > 0) {
        d.desc.width = w;
        d.desc.height = h;
    }
    // With a zero-to-one clip depth, a projection that maps depth to 0..1 uses the whole depth
    // buffer. GL's default maps clip depth from -1..1.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) {
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    } else {
        LOG_WARNING("render", "no clip control: depth precision is halved");
    }
    glGetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);
    // The level is clamped into the table first, then lowered one step at a time until its sample
    // count fits maxSamples. checkMultisample already works here because the context exists. A
    // lowered level is logged.
    const int asked = std::clamp(desc.multisampleLevel, 0, kMultisampleLevelCount - 1);
    d.desc.multisampleLevel = asked;
    while (d.desc.multisampleLevel > 0 && !checkMultisample(d.desc.multisampleLevel)) {
        --d.desc.multisampleLevel;
    }
    if (d.desc.multisampleLevel != asked) {
        LOG_WARNING("render", "antialiasing level %d needs %d samples, the driver has %d: level %d",
                    asked, multisampleSamples(asked), d.maxSamples, d.desc.multisampleLevel);
    }
    // Mesa's software rasterisers fetch compressed texels through a slow
    // decode on every read; plain texels they read directly.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = renderer != nullptr ? renderer : "";
    // The renderer string is matched as plain substrings; a null string counts as neither
    // renderer.
    d.prefersDecodedTextures = rendererName.find("llvmpipe") != std::string::npos ||
                               rendererName.find("softpipe") != std::string::npos;
    // A core profile draws nothing without a bound vertex array.
    glGenVertexArrays(1, &d.vao);
    // This single vertex array stays bound for the device's whole life. Index-buffer binds are
    // stored in it, which is why currentIndexBuffer has to be put back after buffer edits.
    glBindVertexArray(d.vao);
    // Rows are tightly packed both ways. readPixels relies on this to read width * 4 bytes per
    // row, and uploads rely on it to match pixelDataSize.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The scratch unit stays the active one, so texture creation, uploads and sampling changes
    // bind there and leave the units that passes draw with untouched.
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    d.currentIndexBuffer = 0;

    // Every state is set to its default and sent to GL, so the shadow and GL agree before any
    // caller change. Values set through setRenderState before create() are replaced here.
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        const RenderState state = static_cast<RenderState>(i);
        d.states[i] = defaultRenderState(state);
        d.applyState(state, d.states[i]);
    }
    if (!d.createBackBuffer()) {
        d.lastError = "cannot create the " + std::to_string(d.desc.width) + "x" +
                      std::to_string(d.desc.height) + " back buffer";
        release();
        return false;
    }
    // Draws start on the back buffer with a full-size viewport and a 0..1 depth range.
    d.currentTarget = RenderTargetHandle{};
    d.viewport = Viewport{0, 0, d.desc.width, d.desc.height, 0.0f, 1.0f};
    d.applyViewport();
    LOG_INFO("render", "OpenGL %s on %s, %dx%d",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)), d.desc.width, d.desc.height);
    return true;
}

// Returns at once when there is no context, so calling it twice, or before create(), is harmless.
void CGLRenderDevice::release() {
    Impl& d = *impl_;
    if (d.context == nullptr) {
        return;
    }
    // The context is made current so the deletions below reach its objects.
    SDL_GL_MakeCurrent(d.window.handle(), d.context);
    d.dropProfiling();
    d.profiling = false;
    d.vertexBuffers.forEach([](VertexBufferHandle, GLBuffer& b) { glDeleteBuffers(1, &b.id); });
    d.indexBuffers.forEach([](IndexBufferHandle, GLBuffer& b) { glDeleteBuffers(1, &b.id); });
    // Deletion of GL name 0 is ignored, so fields a target never made are harmless here. The
    // targets' textures are freed by the texture loop below.
    d.targets.forEach([](RenderTargetHandle, GLTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteFramebuffers(1, &t.resolveFbo);
        glDeleteRenderbuffers(1, &t.colour);
        glDeleteFramebuffers(1, &t.depthCopyFbo);
    });
    // This loop also frees render-target colour textures and depth copies, which are in the same
    // pool with owned set to false.
    d.textures.forEach([](TextureHandle, GLTexture& t) { glDeleteTextures(1, &t.id); });
    d.programs.forEach([](ShaderProgramHandle, GLProgram& p) { glDeleteProgram(p.id); });
    d.vertexBuffers.clear();
    d.indexBuffers.clear();
    d.layouts.clear();
    d.textures.clear();
    d.targets.clear();
    d.programs.clear();
    // The pools were just cleared, so the cached program pointer would otherwise dangle.
    d.currentProgram = nullptr;
    // The default framebuffer is bound before the back buffer is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &d.backFbo);
    glDeleteRenderbuffers(1, &d.backColour);
    glDeleteRenderbuffers(1, &d.sharedDepth);
    for (const auto& [samples, depth] : d.sharedMultisampledDepths) {
        glDeleteRenderbuffers(1, &depth);
    }
    d.sharedMultisampledDepths.clear();
    d.unresolvedDepth = RenderTargetHandle{};
    d.backFbo = 0;
    d.backColour = 0;
    d.sharedDepth = 0;
    // The next created device gets its own one-time size warning.
    d.sharedSizeWarned = false;
    glDeleteVertexArrays(1, &d.vao);
    d.vao = 0;
    SDL_GL_MakeCurrent(d.window.handle(), nullptr);
    SDL_GL_DeleteContext(d.context);
    d.context = nullptr;
}

bool CGLRenderDevice::isCreated() const {
    return impl_->context != nullptr;
}

const std::string& CGLRenderDevice::lastError() const {
    return impl_->lastError;
}

int CGLRenderDevice::backBufferWidth() const {
    return impl_->desc.width;
}

int CGLRenderDevice::backBufferHeight() const {
    return impl_->desc.height;
}

// False before create(), for a level outside the table, and when the level's sample count exceeds
// GL_MAX_SAMPLES.
bool CGLRenderDevice::checkMultisample(int level) const {
    return isCreated() && level >= 0 && level < kMultisampleLevelCount &&
           multisampleSamples(level) <= impl_->maxSamples;
}

int CGLRenderDevice::multisampleLevel() const {
    return impl_->desc.multisampleLevel;
}

bool CGLRenderDevice::prefersDecodedTextures() const {
    return impl_->prefersDecodedTextures;
}

void CGLRenderDevice::setPrefersDecodedTextures(bool prefers) {
    impl_->prefersDecodedTextures = prefers;
}

// Clears the whole current framebuffer. flags select colour, depth and stencil, and argb is packed
// as 0xAARRGGBB.
void CGLRenderDevice::clear(std::uint32_t flags, std::uint32_t argb, float z, int stencil) {
    if (!isCreated()) {
        return;
    }
    // A clear covers the whole target whatever the masks and scissor say.
    GLbitfield mask = 0;
    // Each channel is a byte scaled to 0..1. For example, 0x80FF4000 gives red 1.0, green 64/255,
    // blue 0 and alpha 128/255.
    if ((flags & kClearTarget) != 0) {
        glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(argb & 0xFF) / 255.0f,
                     static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
        // The clear obeys the write masks, so they are opened for it and restored from the shadow
        // states afterwards.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearDepth) != 0) {
        glClearDepthf(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Depth and stencil share one buffer, 24 and 8 bits a pixel. Cleared
    // alone, the depth keeps each pixel's stencil bits, which the software
    // rasteriser does by reading and writing every pixel of the buffer;
    // cleared with it, the buffer is filled. Nothing draws with the stencil.
    if ((flags & (kClearStencil | kClearDepth)) != 0) {
        // Stencil is cleared whenever depth is, even if kClearStencil was not asked for.
        glClearStencil(stencil);
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    Impl& d = *impl_;
    // Under profiling, a clear before the first markPass opens the "other" pass, so its cost is
    // counted.
    d.ensurePass();
    // A freshly cleared shared depth must not be overwritten later by a pending copy of an older
    // scene's depth.
    if ((flags & kClearDepth) != 0 && d.drawsWithSharedDepth()) {
        d.unresolvedDepth = RenderTargetHandle{};
    }
    // The scissor would cut the clear; it is restored from the shadow state below.
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    d.applyState(RenderState::ColorWriteEnable,
                 d.states[static_cast<int>(RenderState::ColorWriteEnable)]);
    d.applyState(RenderState::ZWriteEnable, d.states[static_cast<int>(RenderState::ZWriteEnable)]);
    d.applyState(RenderState::ScissorTestEnable,
                 d.states[static_cast<int>(RenderState::ScissorTestEnable)]);
}

// GL needs no per-scene setup. The call only reports whether the device is created, and endScene
// does nothing.
bool CGLRenderDevice::beginScene() {
    return isCreated();
}

void CGLRenderDevice::endScene() {}

// Blits the back buffer into the window, swaps, and ends the profiled frame. The caller's
// framebuffer binding and masks are restored afterwards.
void CGLRenderDevice::present() {
    if (!isCreated()) {
        return;
    }
    Impl& d = *impl_;
    // The window may have been resized: the back buffer keeps its size and
    // is scaled to whatever the window shows.
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(d.window.handle(), &w, &h);
    // SDL may report no drawable size, for example while minimised; the blit then uses the back
    // buffer's own size.
    if (w <= 0 || h <= 0) {
        w = d.desc.width;
        h = d.desc.height;
    }
    // A 1:1 copy uses nearest filtering; a resized window is scaled with linear filtering.
    const bool sameSize = w == d.desc.width && h == d.desc.height;
    // The blit and swap are timed as their own pass, which also closes the frame's last marked
    // pass.
    if (d.profiling) {
        d.openPass("present");
    }
    // A blit is cut by the scissor test and the colour mask.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.desc.width, d.desc.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    // Frame stats are finished after the swap, so the "present" pass includes it.
    SDL_GL_SwapWindow(d.window.handle());
    if (d.profiling) {
        d.endProfiledFrame();
    }
    // The blit changed only colour, scissor and the framebuffer bindings, so only those are
    // restored.
    glBindFramebuffer(GL_FRAMEBUFFER, d.currentFbo());
    d.applyState(RenderState::ColorWriteEnable,
                 d.states[static_cast<int>(RenderState::ColorWriteEnable)]);
    d.applyState(RenderState::ScissorTestEnable,
                 d.states[static_cast<int>(RenderState::ScissorTestEnable)]);
}

// Values are kept in the shadow even before create(). Out-of-range states are ignored.
void CGLRenderDevice::setRenderState(RenderState state, std::uint32_t value) {
    if (state >= RenderState::Count) {
        return;
    }
    impl_->states[static_cast<int>(state)] = value;
    if (isCreated()) {
        impl_->applyState(state, value);
    }
}

// Returns 0 for an out-of-range state.
std::uint32_t CGLRenderDevice::getRenderState(RenderState state) const {
    return state < RenderState::Count ? impl_->states[static_cast<int>(state)] : 0;
}

// Stored in top-left coordinates. setRenderTarget and resolveIntoBackBuffer replace it with the
// full target size.
void CGLRenderDevice::setViewport(const Viewport& viewport) {
    impl_->viewport = viewport;
    if (isCreated()) {
        impl_->applyViewport();
    }
}

Viewport CGLRenderDevice::getViewport() const {
    return impl_->viewport;
}

// A zero size gives an invalid handle. The usage only chooses GL's dynamic or static hint.
VertexBufferHandle CGLRenderDevice::createVertexBuffer(const VertexBufferDesc& desc) {
    if (!isCreated() || desc.sizeBytes == 0) {
        return {};
    }
    GLBuffer b;
    b.size = desc.sizeBytes;
    glGenBuffers(1, &b.id);
    glBindBuffer(GL_ARRAY_BUFFER, b.id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(desc.sizeBytes), desc.initialData,
                 desc.usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return impl_->vertexBuffers.add(b);
}

// Rejects unknown handles, null data and any write reaching past the size given at creation.
bool CGLRenderDevice::updateVertexBuffer(VertexBufferHandle buffer, std::size_t offset,
                                         const void* data, std::size_t bytes) {
    const GLBuffer* b = impl_->vertexBuffers.get(buffer);
    if (b == nullptr || data == nullptr || offset + bytes > b->size) {
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, b->id);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    data);
    return true;
}

void CGLRenderDevice::destroyVertexBuffer(VertexBufferHandle buffer) {
    if (GLBuffer* b = impl_->vertexBuffers.get(buffer)) {
        glDeleteBuffers(1, &b->id);
        impl_->vertexBuffers.remove(buffer);
    }
}

// Only 2- and 4-byte indices are accepted, because drawIndexed maps them to unsigned short and
// unsigned int.
IndexBufferHandle CGLRenderDevice::createIndexBuffer(const IndexBufferDesc& desc) {
    if (!isCreated() || desc.sizeBytes == 0 || (desc.indexBytes != 2 && desc.indexBytes != 4)) {
        return {};
    }
    GLBuffer b;
    b.size = desc.sizeBytes;
    b.indexBytes = desc.indexBytes;
    glGenBuffers(1, &b.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(desc.sizeBytes), desc.initialData,
                 desc.usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // The index binding is part of the vertex array: give the draw's back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->currentIndexBuffer);
    return impl_->indexBuffers.add(b);
}

bool CGLRenderDevice::updateIndexBuffer(IndexBufferHandle buffer, std::size_t offset,
                                        const void* data, std::size_t bytes) {
    // Same bounds rules as updateVertexBuffer. The edit binds this buffer into the vertex array,
    // so the draw's index buffer is rebound afterwards.
    const GLBuffer* b = impl_->indexBuffers.get(buffer);
    if (b == nullptr || data == nullptr || offset + bytes > b->size) {
        return false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->id);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->currentIndexBuffer);
    return true;
}

void CGLRenderDevice::destroyIndexBuffer(IndexBufferHandle buffer) {
    if (GLBuffer* b = impl_->indexBuffers.get(buffer)) {
        // Forgetting the id stops later buffer edits from rebinding a deleted name.
        if (impl_->currentIndexBuffer == b->id) {
            impl_->currentIndexBuffer = 0;
        }
        glDeleteBuffers(1, &b->id);
        impl_->indexBuffers.remove(buffer);
    }
}

// A layout is plain data with no GL object. setVertexBuffer turns it into attribute pointers on
// each call.
VertexLayoutHandle CGLRenderDevice::createVertexLayout(const VertexLayoutDesc& desc) {
    return isCreated() ? impl_->layouts.add(desc) : VertexLayoutHandle{};
}

void CGLRenderDevice::destroyVertexLayout(VertexLayoutHandle layout) {
    impl_->layouts.remove(layout);
}

// Makes the texture name and sampling only; images arrive through uploadTexture. More than one mip
// level gets trilinear minification. Cubes clamp, 2D textures repeat.
TextureHandle CGLRenderDevice::createTexture(const TextureDesc& desc) {
    if (!isCreated() || desc.width <= 0 || desc.height <= 0 || desc.mipLevels <= 0) {
        return {};
    }
    GLTexture t;
    t.desc = desc;
    const GLenum target = desc.kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &t.id);
    glBindTexture(target, t.id);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // MAX_LEVEL limits the texture to its declared levels, so it is complete once those are
    // uploaded, without a full chain down to 1x1.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, desc.mipLevels - 1);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    desc.mipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = desc.kind == TextureKind::Cube ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    return impl_->textures.add(t);
}

// Uploads one face and mip level. It rejects unknown textures, null data, out-of-range levels or
// faces (6 for a cube, 1 otherwise), and any byte count that differs from pixelDataSize for that
// level's size.
bool CGLRenderDevice::uploadTexture(TextureHandle texture, int face, int mipLevel, const void* data,
                                    std::size_t bytes) {
    const GLTexture* t = impl_->textures.get(texture);
    if (t == nullptr || data == nullptr) {
        return false;
    }
    const TextureDesc& desc = t->desc;
    const bool cube = desc.kind == TextureKind::Cube;
    if (mipLevel < 0 || mipLevel >= desc.mipLevels || face < 0 || face >= (cube ? 6 : 1)) {
        return false;
    }
    // Each level halves the size, with 1 as the floor. For example, width 256 at level 3 is 32,
    // and width 4 at level 5 is 1.
    const int w = std::max(1, desc.width >> mipLevel);
    // Cube faces are square, so their height comes from the width.
    const int h = std::max(1, (cube ? desc.width : desc.height) >> mipLevel);
    if (bytes != pixelDataSize(desc.format, w, h)) {
        return false;
    }
    const GLenum bindTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Face indices follow GL's cube order starting at +X.
    const GLenum imageTarget =
        cube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
    const PixelFormatGL f = glFormat(desc.format);
    glBindTexture(bindTarget, t->id);
    if (f.compressed) {
        glCompressedTexImage2D(imageTarget, mipLevel, static_cast<GLenum>(f.internalFormat), w, h,
                               0, static_cast<GLsizei>(bytes), data);
    } else {
        glTexImage2D(imageTarget, mipLevel, f.internalFormat, w, h, 0, f.format, f.type, data);
    }
    return true;
}

// Non-owned textures are left alone here; they are freed with their render target.
void CGLRenderDevice::destroyTexture(TextureHandle texture) {
    if (GLTexture* t = impl_->textures.get(texture)) {
        if (!t->owned) {
            return;  // goes with its render target
        }
        glDeleteTextures(1, &t->id);
        impl_->textures.remove(texture);
    }
}

// Returns false, with out unchanged, for an unknown handle.
bool CGLRenderDevice::getTextureDesc(TextureHandle texture, TextureDesc& out) const {
    const GLTexture* t = impl_->textures.get(texture);
    if (t == nullptr) {
        return false;
    }
    out = t->desc;
    return true;
}

// Makes a target's colour texture, its multisampled buffers if any, and its depth. Everything made
// is deleted and an invalid handle returned when either framebuffer is incomplete.
RenderTargetHandle CGLRenderDevice::createRenderTarget(const RenderTargetDesc& desc) {
    if (!isCreated() || desc.width <= 0 || desc.height <= 0) {
        return {};
    }
    Impl& d = *impl_;
    GLTarget rt;
    rt.desc = desc;
    // The sample count is capped to the driver's, and counts of 1 or less become 0. For example, 8
    // asked with 4 supported gives 4; a driver maximum of 1 makes every target single-sampled.
    rt.samples = desc.samples > 1 ? std::min(desc.samples, d.maxSamples) : 0;
    rt.samples = rt.samples > 1 ? rt.samples : 0;
    GLTexture colour;
    colour.owned = false;
    colour.desc.format = desc.format;
    colour.desc.width = desc.width;
    colour.desc.height = desc.height;
    colour.desc.debugName = desc.debugName;
    const PixelFormatGL f = glFormat(desc.format);
    // Compressed formats cannot be drawn into, so such targets get an RGBA8 texture instead.
    const GLint internalFormat = f.compressed ? GL_RGBA8 : f.internalFormat;
    glGenTextures(1, &colour.id);
    glBindTexture(GL_TEXTURE_2D, colour.id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, desc.width, desc.height, 0,
                 f.compressed ? GL_RGBA : f.format, f.compressed ? GL_UNSIGNED_BYTE : f.type,
                 nullptr);
    // One mip level with linear, clamped sampling: the texture is complete without mipmaps, and
    // sampling near its edges does not wrap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stays complete for single-sampled targets, which have no resolve framebuffer.
    GLenum resolveStatus = GL_FRAMEBUFFER_COMPLETE;
    if (rt.samples > 0) {
        glGenFramebuffers(1, &rt.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
        resolveStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glGenRenderbuffers(1, &rt.colour);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, rt.samples,
                                         static_cast<GLenum>(internalFormat), desc.width,
                                         desc.height);
    }
    glGenFramebuffers(1, &rt.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
    if (rt.samples > 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rt.colour);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
    }
    // Sharing is allowed only at exactly the back buffer's size, because the shared renderbuffers
    // were allocated at that size.
    const bool shareable =
        desc.sharedDepth && desc.width == d.desc.width && desc.height == d.desc.height;
    // A shared-depth request at another size silently gets its own depth buffer, after one warning
    // per device.
    if (desc.sharedDepth && !shareable && !d.sharedSizeWarned) {
        d.sharedSizeWarned = true;
        LOG_WARNING("render",
                    "render target '%s' is %dx%d, not the shared depth's %dx%d: it gets its own "
                    "depth buffer",
                    desc.debugName.c_str(), desc.width, desc.height, d.desc.width, d.desc.height);
    }
    if (shareable) {
        rt.sharesDepth = true;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  d.ensureSharedDepth(rt.samples));
    } else if (desc.depthBuffer || desc.sharedDepth) {
        glGenRenderbuffers(1, &rt.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
        if (rt.samples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, rt.samples, GL_DEPTH24_STENCIL8,
                                             desc.width, desc.height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, desc.width, desc.height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  rt.depth);
    }
    // A draw-framebuffer failure is reported ahead of a resolve-framebuffer failure.
    const GLenum drawStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum status = drawStatus != GL_FRAMEBUFFER_COMPLETE ? drawStatus : resolveStatus;
    // Back to whatever was bound.
    glBindFramebuffer(GL_FRAMEBUFFER, d.currentFbo());
    // The names not made are still 0, and GL ignores deleting 0. The shared depth is never deleted
    // here.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LOG_ERROR("render", "render target '%s' is incomplete (0x%x)", desc.debugName.c_str(),
                  status);
        glDeleteFramebuffers(1, &rt.fbo);
        glDeleteRenderbuffers(1, &rt.depth);
        glDeleteFramebuffers(1, &rt.resolveFbo);
        glDeleteRenderbuffers(1, &rt.colour);
        glDeleteTextures(1, &colour.id);
        return {};
    }
    // The colour texture enters the pool only on success, not owned, so destroyTexture cannot free
    // it while the target uses it.
    rt.texture = d.textures.add(colour);
    return d.targets.add(rt);
}

// Leaves the target first if it is current, then frees its textures and GL objects. A pending
// depth copy from it is forgotten.
void CGLRenderDevice::destroyRenderTarget(RenderTargetHandle target) {
    Impl& d = *impl_;
    GLTarget* rt = d.targets.get(target);
    if (rt == nullptr) {
        return;
    }
    // Leaving runs the resolve and rebinds the back buffer while the target's objects still exist.
    if (d.currentTarget == target) {
        setRenderTarget(RenderTargetHandle{});
    }
    // Freed directly, because destroyTexture returns early for textures that are not owned.
    if (GLTexture* colour = d.textures.get(rt->texture)) {
        glDeleteTextures(1, &colour->id);
        d.textures.remove(rt->texture);
    }
    if (GLTexture* depth = d.textures.get(rt->depthCopy)) {
        glDeleteTextures(1, &depth->id);
        d.textures.remove(rt->depthCopy);
    }
    glDeleteFramebuffers(1, &rt->depthCopyFbo);
    glDeleteFramebuffers(1, &rt->fbo);
    glDeleteRenderbuffers(1, &rt->depth);
    glDeleteFramebuffers(1, &rt->resolveFbo);
    glDeleteRenderbuffers(1, &rt->colour);
    if (d.unresolvedDepth == target) {
        d.unresolvedDepth = RenderTargetHandle{};
    }
    d.targets.remove(target);
}

// Copies a rectangle of the target's depth, given in top-left pixels, into a texture. The same
// texture handle comes back on every call. Returns an invalid handle for unknown targets and
// targets with no depth.
TextureHandle CGLRenderDevice::copyDepth(RenderTargetHandle target, int x, int y, int width,
                                         int height) {
    if (!isCreated()) {
        return {};
    }
    Impl& d = *impl_;
    GLTarget* rt = d.targets.get(target);
    if (rt == nullptr || (!rt->sharesDepth && rt->depth == 0)) {
        return {};
    }
    const int targetWidth = rt->desc.width;
    const int targetHeight = rt->desc.height;
    // The copy texture and framebuffer are built once and then reused; a failure leaves nothing
    // behind, so the next call tries again.
    if (rt->depthCopyFbo == 0) {
        // The blit needs the depth's own format on both sides.
        GLTexture copy;
        copy.owned = false;
        copy.desc.format = PixelFormat::R32F;
        copy.desc.width = targetWidth;
        copy.desc.height = targetHeight;
        copy.desc.debugName = rt->desc.debugName + " depth";
        glGenTextures(1, &copy.id);
        glBindTexture(GL_TEXTURE_2D, copy.id);
        // The copy uses the same depth-stencil format as the target's renderbuffers, which the
        // depth blit requires.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, targetWidth, targetHeight, 0,
                     GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, copy.id,
                               0);
        // No colour buffers, so a framebuffer with only a depth attachment can be complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Restores the draw binding before checking the result.
        glBindFramebuffer(GL_FRAMEBUFFER, d.currentFbo());
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            LOG_ERROR("render", "the depth copy of '%s' is incomplete (0x%x)",
                      rt->desc.debugName.c_str(), status);
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &copy.id);
            return {};
        }
        rt->depthCopyFbo = fbo;
        rt->depthCopy = d.textures.add(copy);
    }
    // GL counts rows from the bottom; a multisampled source needs the same
    // rectangle on both sides, which this is.
    const int left = std::clamp(x, 0, targetWidth);
    // The rectangle is clipped to the target. For example, 800x600 with x -10, y 550 and size
    // 100x100 gives columns 0..90 and rows 550..600. An empty result copies nothing but still
    // returns the texture.
    const int right = std::clamp(x + std::max(width, 0), left, targetWidth);
    const int top = std::clamp(y, 0, targetHeight);
    const int bottom = std::clamp(y + std::max(height, 0), top, targetHeight);
    if (right > left && bottom > top) {
        // Rows flip to GL's bottom-up order. Rows 550..600 of a 600-high target become GL rows
        // 0..50.
        const int y0 = targetHeight - bottom;
        const int y1 = targetHeight - top;
        d.blitUnmasked([&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rt->depthCopyFbo);
            glBlitFramebuffer(left, y0, right, y1, left, y0, right, y1, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
        });
    }
    // Not owned, so destroyTexture ignores it; destroyRenderTarget frees it.
    return rt->depthCopy;
}

// Copies a target's colour straight into the back buffer and leaves the back buffer current. A
// multisampled target is resolved by the blit itself. False, with the back buffer made current,
// for unknown targets or a size other than the back buffer's.
bool CGLRenderDevice::resolveIntoBackBuffer(RenderTargetHandle target) {
    if (!isCreated()) {
        return false;
    }
    Impl& d = *impl_;
    GLTarget* rt = d.targets.get(target);
    if (rt == nullptr || rt->desc.width != d.desc.width || rt->desc.height != d.desc.height) {
        setRenderTarget(RenderTargetHandle{});
        return false;
    }
    // Leaving through setRenderTarget would first resolve into the texture, a blit this path does
    // not need.
    if (d.currentTarget == target) {
        // Left without the resolve into its texture; it stays marked
        // unresolved, so readPixels still resolves what was drawn.
        d.currentTarget = RenderTargetHandle{};
    } else {
        setRenderTarget(RenderTargetHandle{});
    }
    // The blit from a multisampled target to the single-sampled back buffer resolves as it copies.
    d.blitUnmasked([&] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.backFbo);
        glBlitFramebuffer(0, 0, d.desc.width, d.desc.height, 0, 0, d.desc.width, d.desc.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    });
    // The back buffer's depth does not yet hold the scene's multisampled depth; the next
    // depth-tested back-buffer draw copies it in.
    if (rt->sharesDepth && rt->samples > 0) {
        d.unresolvedDepth = target;
    }
    // The back buffer is now current, so the viewport resets to its full size.
    d.viewport = Viewport{0, 0, d.desc.width, d.desc.height, 0.0f, 1.0f};
    d.applyViewport();
    return true;
}

TextureHandle CGLRenderDevice::getRenderTargetTexture(RenderTargetHandle target) const {
    const GLTarget* rt = impl_->targets.get(target);
    return rt != nullptr ? rt->texture : TextureHandle{};
}

// An unknown handle selects the back buffer. Switching targets resolves the target left, and a
// multisampled target is marked unresolved as soon as it is entered. The viewport always resets to
// the new framebuffer's full size.
void CGLRenderDevice::setRenderTarget(RenderTargetHandle target) {
    if (!isCreated()) {
        return;
    }
    Impl& d = *impl_;
    GLTarget* rt = d.targets.get(target);
    const RenderTargetHandle left = d.currentTarget;
    d.currentTarget = rt != nullptr ? target : RenderTargetHandle{};
    if (left != d.currentTarget) {
        d.resolve(left);
    }
    if (rt != nullptr && rt->samples > 0) {
        rt->unresolved = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.currentFbo());
    // Any viewport set earlier is replaced; callers set it again after switching targets.
    d.viewport = rt != nullptr ? Viewport{0, 0, rt->desc.width, rt->desc.height, 0.0f, 1.0f}
                               : Viewport{0, 0, d.desc.width, d.desc.height, 0.0f, 1.0f};
    d.applyViewport();
}

// Compiles both stages and links them. On failure, lastError holds the first compile error or the
// link log, and an invalid handle is returned.
ShaderProgramHandle CGLRenderDevice::createShaderProgram(const ShaderProgramDesc& desc) {
    if (!isCreated()) {
        return {};
    }
    Impl& d = *impl_;
    std::string error;
    GLuint vs = compileShader(GL_VERTEX_SHADER, desc.vertexSource, desc.debugName, error);
    // The fragment stage is compiled only when the vertex stage succeeded, so error describes the
    // first failure.
    GLuint fs =
        vs != 0 ? compileShader(GL_FRAGMENT_SHADER, desc.fragmentSource, desc.debugName, error) : 0;
    if (vs == 0 || fs == 0) {
        // fs is already deleted when it failed, and deleting 0 is ignored.
        glDeleteShader(vs);
        d.lastError = error;
        return {};
    }
    GLProgram p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // The linked program keeps what it needs, so the shader objects can go at once.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        d.lastError = desc.debugName + " (link): " + log;
        glDeleteProgram(p.id);
        return {};
    }
    return d.programs.add(std::move(p));
}

// A program in use is unbound first, so the cached pointer never outlives its pool entry.
void CGLRenderDevice::destroyShaderProgram(ShaderProgramHandle program) {
    Impl& d = *impl_;
    if (GLProgram* p = d.programs.get(program)) {
        if (d.currentProgram == p) {
            glUseProgram(0);
            d.currentProgram = nullptr;
        }
        glDeleteProgram(p->id);
        d.programs.remove(program);
    }
}

// An unknown handle unbinds the program; uniform setters then do nothing, since uniform() returns
// -1.
void CGLRenderDevice::useProgram(ShaderProgramHandle program) {
    Impl& d = *impl_;
    d.currentProgram = d.programs.get(program);
    if (isCreated()) {
        glUseProgram(d.currentProgram != nullptr ? d.currentProgram->id : 0);
    }
}

// The uniform setters write to the program selected by useProgram; names the program lacks are
// ignored.
void CGLRenderDevice::setUniformInt(const char* name, int value) {
    const GLint loc = impl_->uniform(name);
    if (loc >= 0) {
        glUniform1i(loc, value);
    }
}

// count is the number of floats. Null data or a count of 0 or less sends nothing.
void CGLRenderDevice::setUniformFloats(const char* name, const float* values, int count) {
    const GLint loc = impl_->uniform(name);
    if (loc >= 0 && values != nullptr && count > 0) {
        glUniform1fv(loc, count, values);
    }
}

// count is the number of vec4 elements. Smaller vectors are padded to four floats by the caller,
// as the effect layout does.
void CGLRenderDevice::setUniformVec4s(const char* name, const float* xyzw, int count) {
    const GLint loc = impl_->uniform(name);
    if (loc >= 0 && xyzw != nullptr && count > 0) {
        glUniform4fv(loc, count, xyzw);
    }
}

// Sent untransposed, 16 floats per matrix, in the order given.
void CGLRenderDevice::setUniformMatrices(const char* name, const float* matrices16, int count) {
    const GLint loc = impl_->uniform(name);
    if (loc >= 0 && matrices16 != nullptr && count > 0) {
        glUniformMatrix4fv(loc, count, GL_FALSE, matrices16);
    }
}

// Binds the texture on the given unit and points the sampler uniform at that unit. Units from
// kScratchUnit up are refused. An unknown texture unbinds the 2D target of that unit. The scratch
// unit is made active again before returning.
void CGLRenderDevice::setUniformTexture(const char* name, int unit, TextureHandle texture) {
    const GLTexture* t = impl_->textures.get(texture);
    if (!isCreated() || unit < 0 || unit >= kScratchUnit) {
        return;
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    const GLenum target =
        t != nullptr && t->desc.kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(target, t != nullptr ? t->id : 0);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    const GLint loc = impl_->uniform(name);
    if (loc >= 0) {
        glUniform1i(loc, unit);
    }
}

// Binds the buffer and sets one attribute per layout element, at the location equal to the
// element's semantic. Unknown buffers or layouts change nothing.
void CGLRenderDevice::setVertexBuffer(VertexBufferHandle buffer, VertexLayoutHandle layout) {
    Impl& d = *impl_;
    const GLBuffer* b = d.vertexBuffers.get(buffer);
    const VertexLayoutDesc* l = d.layouts.get(layout);
    if (b == nullptr || l == nullptr) {
        return;
    }
    // The used table covers semantics up to BlendWeights, so no layout may use a semantic beyond
    // it.
    static constexpr int kSemantics = static_cast<int>(VertexSemantic::BlendWeights) + 1;
    glBindBuffer(GL_ARRAY_BUFFER, b->id);
    bool used[kSemantics] = {};
    for (const VertexElement& e : l->elements) {
        const GLuint loc = static_cast<GLuint>(e.semantic);
        const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(e.offset));
        const GLsizei stride = static_cast<GLsizei>(l->stride);
        used[loc] = true;
        glEnableVertexAttribArray(loc);
        switch (e.type) {
            case VertexType::Float1:
            case VertexType::Float2:
            case VertexType::Float3:
            case VertexType::Float4:
                // The component count is the type's enumerator value plus one, so Float1 to Float4
                // must keep their positions at the start of the enumeration.
                glVertexAttribPointer(loc, static_cast<int>(e.type) + 1, GL_FLOAT, GL_FALSE, stride,
                                      offset);
                break;
            case VertexType::UByte4:
                // Integer attribute, not normalised or converted to float; the shader reads it as
                // a uvec4.
                glVertexAttribIPointer(loc, 4, GL_UNSIGNED_BYTE, stride, offset);
                break;
            case VertexType::UByte4Norm:
                // Colours are stored B, G, R, A; GL_BGRA swizzles them back.
                glVertexAttribPointer(loc, e.semantic == VertexSemantic::Color ? GL_BGRA : 4,
                                      GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
        }
    }
    // Locations the new layout does not use are disabled, so an earlier layout's attributes do not
    // keep reading from this buffer.
    for (int i = 0; i < kSemantics; ++i) {
        if (!used[i]) {
            glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
}

// An unknown handle unbinds the index buffer and drawIndexed falls back to 2-byte indices.
void CGLRenderDevice::setIndexBuffer(IndexBufferHandle buffer) {
    const GLBuffer* b = impl_->indexBuffers.get(buffer);
    if (!isCreated()) {
        return;
    }
    impl_->currentIndexBuffer = b != nullptr ? b->id : 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->currentIndexBuffer);
    impl_->currentIndexBytes = b != nullptr ? b->indexBytes : 2;
}

// Copies any pending shared depth in and counts the draw before issuing it. A count of 0 or less
// draws nothing.
void CGLRenderDevice::draw(PrimitiveType type, int firstVertex, int vertexCount) {
    if (isCreated() && vertexCount > 0) {
        impl_->resolveDepthForDraw();
        impl_->countDraw(type, vertexCount);
        glDrawArrays(primitive(type), firstVertex, vertexCount);
    }
}

// firstIndex counts indices, not bytes. baseVertex is added to each index fetched.
void CGLRenderDevice::drawIndexed(PrimitiveType type, int baseVertex, int firstIndex,
                                  int indexCount) {
    if (!isCreated() || indexCount <= 0) {
        return;
    }
    impl_->resolveDepthForDraw();
    impl_->countDraw(type, indexCount);
    const int bytes = impl_->currentIndexBytes;
    // The byte offset is firstIndex times the index size. For example, index 30 in a 2-byte buffer
    // starts at byte 60.
    const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstIndex) *
                                                       static_cast<std::uintptr_t>(bytes));
    glDrawElementsBaseVertex(primitive(type), indexCount,
                             bytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offset, baseVertex);
}

// Only a change of setting takes effect. Turning profiling off discards collected data. Turning it
// on starts collecting from the next work, charged to "other" until markPass.
void CGLRenderDevice::setProfiling(bool on) {
    if (!isCreated() || on == impl_->profiling) {
        return;
    }
    if (!on) {
        impl_->dropProfiling();
    }
    impl_->profiling = on;
}

// Starts a named pass and closes the previous one. It does nothing unless profiling is on.
void CGLRenderDevice::markPass(const char* name) {
    if (isCreated() && impl_->profiling) {
        impl_->openPass(name);
    }
}

// Hands out the oldest queued frame and removes it. out is always cleared, and false means no
// frame was waiting.
bool CGLRenderDevice::takeFrameStats(std::vector<PassStats>& out) {
    out.clear();
    Impl& d = *impl_;
    if (!isCreated() || d.pendingFrames.empty()) {
        return false;
    }
    for (const ProfiledPass& pass : d.pendingFrames.front()) {
        PassStats stats;
        stats.name = pass.name;
        stats.gpuMs = pass.ms;
        stats.drawCalls = pass.drawCalls;
        stats.triangles = pass.triangles;
        out.push_back(stats);
    }
    d.pendingFrames.pop_front();
    return true;
}

// Returns the pixels of the target, or of the back buffer for an invalid handle, as RGBA rows from
// the top. width and height are set to the source's size. An unknown valid handle gives false.
bool CGLRenderDevice::readPixels(RenderTargetHandle target, std::vector<std::uint8_t>& rgba,
                                 int& width, int& height) {
    if (!isCreated()) {
        return false;
    }
    Impl& d = *impl_;
    const GLTarget* rt = nullptr;
    if (target.valid()) {
        rt = d.targets.get(target);
        if (rt == nullptr) {
            return false;
        }
    }
    width = rt != nullptr ? rt->desc.width : d.desc.width;
    height = rt != nullptr ? rt->desc.height : d.desc.height;
    // Four bytes per pixel. With pack alignment 1, rows have no padding.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // What is drawn so far, even while the target is still set.
    if (GLTarget* drawn = d.targets.get(target); drawn != nullptr && drawn->samples > 0) {
        d.resolve(target);
        // The resolve clears the flag, so it is set again while the target is still current and
        // later draws are resolved when the target is left.
        drawn->unresolved = d.currentTarget == target;
    }
    // A multisampled target is read from its resolved texture; any other is read from its draw
    // framebuffer.
    const GLuint source = rt == nullptr ? d.backFbo : rt->samples > 0 ? rt->resolveFbo : rt->fbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.currentFbo());
    rgba.resize(bottomUp.size());
    // GL returns rows bottom-up. Row y of the result is row height - 1 - y of the read.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    return true;
}

// Changes the filter and wrap mode on the texture itself, so they apply on every unit it is bound
// to. Textures with mip levels use mipmapped minification.
void CGLRenderDevice::setTextureSampling(TextureHandle texture, TextureFilter filter,
                                         TextureAddress address) {
    const GLTexture* t = impl_->textures.get(texture);
    if (t == nullptr) {
        return;
    }
    const GLenum target = t->desc.kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    const bool mips = t->desc.mipLevels > 1;
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    // Point sampling with mips takes the nearest level as well as the nearest texel.
    if (filter == TextureFilter::Point) {
        minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magFilter = GL_NEAREST;
    } else if (mips) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    // Any address value other than Clamp or Mirror repeats.
    const GLint wrap = address == TextureAddress::Clamp    ? GL_CLAMP_TO_EDGE
                       : address == TextureAddress::Mirror ? GL_MIRRORED_REPEAT
                                                           : GL_REPEAT;
    glBindTexture(target, t->id);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

// Takes a top-left rectangle and flips it. For example, y 10 with height 50 in a 600-high target
// becomes GL row 540.
void CGLRenderDevice::setScissorRect(int x, int y, int width, int height) {
    if (isCreated()) {
        glScissor(x, impl_->targetHeight() - (y + height), width, height);
    }
}

/*
 * Bakes the printable ASCII glyphs of a TrueType file into a 256 by 256 atlas with stb_truetype
 * and draws text as textured triangles in one draw call per frame. init reads and bakes the font,
 * uploads the atlas and creates the shader program and vertex layout, while release frees them and
 * clears device_. Each draw overload clears vertices_, calls addText for every line to append six
 * vertices per visible glyph, then calls flush, which grows the dynamic vertex buffer if needed,
 * sets the overlay states and draws. Until init succeeds, device_ is null or program_ invalid, so
 * both draw overloads return at once.
 */
#include "render/DebugFont.h"

#include "base/DebugText.h"
#include "base/Log.h"
#include "platform/Image.h"

#include <stb_truetype.h>

namespace {

constexpr int kAtlasSize = 256;
constexpr int kFirstChar = 32;
// Codes 32 to 126; any other byte is skipped in addText.
constexpr int kCharCount = 95;  // printable ASCII
// The baseline sits this far below a line's top so the line fits its 15
// pixel rectangle.
constexpr float kAscent = 12.0f;

// Turns pixel coordinates into clip space with y flipped: on an 800 by 600 screen, pixel (400, 0)
// becomes (0, 1), the top centre.
const char* kTextVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec2 texCoord;
layout(location = 7) in vec4 colour;
uniform vec4 screen;  // width, height in pixels
out vec2 uv;
out vec4 tint;
void main() {
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0,
                       0.0, 1.0);
    uv = texCoord;
    tint = colour;
}
)";

// The colour comes only from the vertex tint; the atlas contributes only its alpha, which scales
// the tint's alpha.
const char* kTextFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D glyphs;
out vec4 result;
void main() {
    result = vec4(tint.rgb, tint.a * texture(glyphs, uv).a);
}
)";

// While it lives, draws blend over the target by their alpha and ignore
// depth; the four states are put back as they were.
class COverlayStates {
public:
    // values pairs with kOverlayStates by index: depth test off, blending on, source alpha over
    // inverse source alpha. Each state is read before it is set, so the destructor can restore it.
    explicit COverlayStates(IRenderDevice& device) : device_(device) {
        const std::uint32_t values[4] = {0, 1, kBlendSrcAlpha, kBlendInvSrcAlpha};
        for (int i = 0; i < 4; ++i) {
            saved_[i] = device.getRenderState(kOverlayStates[i]);
            device.setRenderState(kOverlayStates[i], values[i]);
        }
    }
    ~COverlayStates() {
        for (int i = 0; i < 4; ++i) {
            device_.setRenderState(kOverlayStates[i], saved_[i]);
        }
    }
    COverlayStates(const COverlayStates&) = delete;
    COverlayStates& operator=(const COverlayStates&) = delete;

private:
    static constexpr RenderState kOverlayStates[4] = {
        RenderState::ZEnable, RenderState::AlphaBlendEnable, RenderState::SrcBlend,
        RenderState::DestBlend};
    IRenderDevice& device_;
    std::uint32_t saved_[4];
};

}  // namespace

// Calling release first means a second init frees the earlier atlas, program, buffer and layout
// before it makes new ones.
bool CDebugFont::init(IRenderDevice& device, const std::string& fontFile) {
    release();
    device_ = &device;
    std::vector<std::uint8_t> ttf;
    std::string error;
    if (!readImageFileBytes(fontFile, ttf, error)) {
        LOG_WARNING("render", "debug font: %s", error.c_str());
        return false;
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    // The baked records are kept as raw bytes sized for kCharCount records, and addText reads them
    // back through the same cast.
    glyphs_.assign(sizeof(stbtt_bakedchar) * kCharCount, 0);
    auto* baked = reinterpret_cast<stbtt_bakedchar*>(glyphs_.data());
    // stbtt_BakeFontBitmap returns zero or a negative count when not every glyph fits the atlas at
    // kPixelHeight, and that case fails here as well.
    if (stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 ||
        stbtt_BakeFontBitmap(ttf.data(), 0, kPixelHeight, coverage.data(), kAtlasSize, kAtlasSize,
                             kFirstChar, kCharCount, baked) <= 0) {
        LOG_WARNING("render", "debug font: cannot bake '%s'", fontFile.c_str());
        glyphs_.clear();
        return false;
    }
    // Every texel is white with the glyph coverage in alpha: a coverage of 128 under a tint alpha
    // of 255 draws the tint at about half opacity.
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    TextureDesc desc;
    desc.width = kAtlasSize;
    desc.height = kAtlasSize;
    desc.debugName = "debug font";
    atlas_ = device.createTexture(desc);
    device.uploadTexture(atlas_, 0, 0, rgba.data(), rgba.size());
    // Point sampling gives each pixel the nearest atlas texel.
    device.setTextureSampling(atlas_, TextureFilter::Point, TextureAddress::Clamp);
    program_ = device.createShaderProgram(
        ShaderProgramDesc{kTextVertexShader, kTextFragmentShader, "debug text"});
    VertexLayoutDesc layout;
    // The offsets follow Vertex: three floats take 12 bytes, two more floats bring it to 20, and
    // the 4-byte colour ends the 24-byte stride.
    layout.elements = {{VertexSemantic::Position, VertexType::Float3, 0},
                       {VertexSemantic::TexCoord0, VertexType::Float2, 12},
                       {VertexSemantic::Color, VertexType::UByte4Norm, 20}};
    layout.stride = sizeof(Vertex);
    layout_ = device.createVertexLayout(layout);
    // Texture, program and layout are checked together; release then frees whichever were made and
    // clears device_, so later draws return early.
    if (!atlas_.valid() || !program_.valid() || !layout_.valid()) {
        LOG_WARNING("render", "debug font: the device refused the atlas or the program (%s)",
                    device.lastError().c_str());
        release();
        return false;
    }
    return true;
}

// Resetting every handle and device_ makes a second call touch nothing. Zeroing bufferVertices_
// makes the next flush create a new buffer.
void CDebugFont::release() {
    if (device_ != nullptr) {
        device_->destroyTexture(atlas_);
        device_->destroyShaderProgram(program_);
        device_->destroyVertexBuffer(buffer_);
        device_->destroyVertexLayout(layout_);
    }
    atlas_ = TextureHandle{};
    program_ = ShaderProgramHandle{};
    buffer_ = VertexBufferHandle{};
    layout_ = VertexLayoutHandle{};
    bufferVertices_ = 0;
    glyphs_.clear();
    device_ = nullptr;
}

// The pen starts on the baseline, kAscent below top. stbtt_GetBakedQuad moves x by the glyph's
// advance, so a space still shifts the next glyph. Control characters such as a newline are
// skipped without moving the pen.
void CDebugFont::addText(const std::string& text, std::uint32_t colour, float left, float top) {
    const auto* baked = reinterpret_cast<const stbtt_bakedchar*>(glyphs_.data());
    float x = left;
    float y = top + kAscent;
    for (char c : text) {
        const int index = static_cast<unsigned char>(c) - kFirstChar;
        if (index < 0 || index >= kCharCount) {
            continue;
        }
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(baked, kAtlasSize, kAtlasSize, index, &x, &y, &q, 1);
        if (q.x1 <= q.x0 || q.y1 <= q.y0) {
            continue;  // a space advances without a quad
        }
        // Two triangles share the top-right and bottom-left corners: (top-left, top-right,
        // bottom-left) and (bottom-left, top-right, bottom-right). The six vertices per glyph are
        // why flush divides by 6.
        const Vertex corners[4] = {{q.x0, q.y0, 0.0f, q.s0, q.t0, colour},
                                   {q.x1, q.y0, 0.0f, q.s1, q.t0, colour},
                                   {q.x0, q.y1, 0.0f, q.s0, q.t1, colour},
                                   {q.x1, q.y1, 0.0f, q.s1, q.t1, colour}};
        for (int i : {0, 1, 2, 2, 1, 3}) {
            vertices_.push_back(corners[i]);
        }
    }
}

void CDebugFont::draw(const CDebugText& text, int screenWidth, int screenHeight) {
    // The count is reset first, so a skipped or empty draw reports zero glyphs.
    lastGlyphs_ = 0;
    if (device_ == nullptr || !program_.valid() || screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    vertices_.clear();
    if (text.isTopVisible()) {
        for (int i = 0; i < text.getTopCount(); ++i) {
            const CDebugText::Rect r = CDebugText::topLineRect(i, screenWidth);
            addText(text.getTopLine(i).text, text.getTopLine(i).colour, static_cast<float>(r.left),
                    static_cast<float>(r.top));
        }
    }
    for (int i = 0; i < text.getBottomCount(); ++i) {
        const CDebugText::Rect r = CDebugText::bottomLineRect(i, screenWidth, screenHeight);
        addText(text.getBottomLine(i).text, text.getBottomLine(i).colour,
                static_cast<float>(r.left), static_cast<float>(r.top));
    }
    flush(screenWidth, screenHeight);
}

void CDebugFont::draw(const std::vector<TTextRecord>& lines, int screenWidth, int screenHeight) {
    lastGlyphs_ = 0;
    if (device_ == nullptr || !program_.valid() || screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    vertices_.clear();
    for (const TTextRecord& line : lines) {
        // The line's fractions are scaled to pixels: x 0.25 on an 800-pixel-wide screen starts the
        // text at 200.
        addText(line.text, line.colour, line.x * static_cast<float>(screenWidth),
                line.y * static_cast<float>(screenHeight));
    }
    flush(screenWidth, screenHeight);
}

void CDebugFont::flush(int screenWidth, int screenHeight) {
    // Returning here leaves lastGlyphs_ at zero and the render states untouched.
    if (vertices_.empty()) {
        return;
    }
    IRenderDevice& d = *device_;
    // The buffer only grows, and to twice the need: 600 vertices make room for 1200 (28800 bytes),
    // so slightly longer text on later frames reuses it.
    if (vertices_.size() > bufferVertices_) {
        d.destroyVertexBuffer(buffer_);
        bufferVertices_ = vertices_.size() * 2;
        VertexBufferDesc desc;
        desc.sizeBytes = bufferVertices_ * sizeof(Vertex);
        desc.usage = BufferUsage::Dynamic;
        buffer_ = d.createVertexBuffer(desc);
    }
    d.updateVertexBuffer(buffer_, 0, vertices_.data(), vertices_.size() * sizeof(Vertex));
    // The states stay set until flush returns, after the draw, and are then restored.
    const COverlayStates overlay(d);
    d.useProgram(program_);
    const float screen[4] = {static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                             0.0f, 0.0f};
    d.setUniformVec4s("screen", screen, 1);
    d.setUniformTexture("glyphs", 0, atlas_);
    d.setVertexBuffer(buffer_, layout_);
    d.draw(PrimitiveType::Triangles, 0, static_cast<int>(vertices_.size()));
    lastGlyphs_ = static_cast<int>(vertices_.size() / 6);
}

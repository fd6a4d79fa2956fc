#pragma once

#include "platform/IRenderDevice.h"
#include "render/SpriteRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

class CDebugText;

// Draws lines of text: a glyph atlas baked once from a TrueType file, and
// every line's characters as textured quads in one draw. The debug render
// draws the debug text's lines with it, the final pass the text the 2D
// elements queued (a notice on a menu page).
class CDebugFont {
public:
    static constexpr const char* kDefaultFont =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr float kPixelHeight = 15.0f;

    CDebugFont() = default;
    ~CDebugFont() { release(); }
    CDebugFont(const CDebugFont&) = delete;
    CDebugFont& operator=(const CDebugFont&) = delete;

    // False (with a log line) when the font file cannot be read or baked or
    // the device refuses the atlas or the program; drawing then does nothing.
    bool init(IRenderDevice& device, const std::string& fontFile = kDefaultFont);
    // Safe to call twice; must run while the device exists.
    void release();

    // The top list (when visible) and the bottom list at the debug text's
    // rectangles on a screen of that size. Valid between beginScene and
    // endScene. Characters outside printable ASCII are skipped.
    void draw(const CDebugText& text, int screenWidth, int screenHeight);
    // The queued lines at their screen fractions. Valid between beginScene
    // and endScene.
    void draw(const std::vector<TTextRecord>& lines, int screenWidth, int screenHeight);

    // Glyph quads the last draw issued.
    int getLastGlyphCount() const { return lastGlyphs_; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        std::uint32_t colour;  // ARGB
    };
    void addText(const std::string& text, std::uint32_t colour, float left, float top);
    void flush(int screenWidth, int screenHeight);

    IRenderDevice* device_ = nullptr;
    TextureHandle atlas_;
    ShaderProgramHandle program_;
    VertexBufferHandle buffer_;
    VertexLayoutHandle layout_;
    std::size_t bufferVertices_ = 0;
    std::vector<unsigned char> glyphs_;  // stbtt_bakedchar records
    std::vector<Vertex> vertices_;
    int lastGlyphs_ = 0;
};

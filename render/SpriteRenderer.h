#pragma once

#include "base/Math.h"
#include "platform/IRenderDevice.h"
#include "render/ScreenQuad.h"

#include <cstdint>
#include <string>
#include <vector>

class CShader;
class CTextureManager;
class ICamera;
struct TTexture;

// One queued sprite, in clip space: (x, y) is the top-left corner, w the
// width and h the (negative) downward extent; the centre is the pivot of
// the rotation.
struct TSpriteRecord {
    const TTexture* texture = nullptr;
    const TTexture* mask = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float angle = 0.0f;     // radians about the centre; positive turns counterclockwise on screen
    float alphaTop = 0.0f;  // 0..1: texels whose mask value lies below it are hidden
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// One queued line of text: (x, y) is the top left of the line in fractions
// of the screen; colour is ARGB.
struct TTextRecord {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
};

// The screen-space sprite queue. 2D elements queue sprites between
// beginRecording and endRecording (anything added outside is dropped); the
// renderer draws the queue once, after the 3D image, while not recording;
// the main render empties it after each frame. Screen positions are
// fractions of the screen: (0, 0) top left, (1, 1) bottom right.
class CSpriteRenderer {
public:
    static constexpr const char* kDefaultMask = "tile_fake_mask.tga";
    static constexpr const char* kTechnique = "SpriteTech";

    CSpriteRenderer() = default;
    ~CSpriteRenderer() { release(); }
    CSpriteRenderer(const CSpriteRenderer&) = delete;
    CSpriteRenderer& operator=(const CSpriteRenderer&) = delete;

    // Sprites are drawn through the effect's sprite technique. Screen size in
    // pixels gives the natural size of texture sprites and the aspect of
    // rotations. False without an effect or when the device refuses the quad.
    bool init(IRenderDevice& device, CShader* effect, CTextureManager& textures, int screenWidth,
              int screenHeight);
    // Safe to call twice; must run while the device exists.
    void release();
    // Empties the queue (keeping its storage) and fetches the default mask.
    void reset();

    void beginRecording() { recording_ = true; }
    void endRecording() { recording_ = false; }
    bool isRecording() const { return recording_; }

    // Ignored unless recording. Centred sprites are placed by their middle.
    // alphaTop is clamped to 0..1; rgba are bytes.
    void addSprite(const TTexture* texture, const TTexture* mask, const std::uint8_t rgba[4],
                   float x, float y, float w, float h, float angle, float alphaTop, bool centred);
    // The texture's own pixel size on this screen.
    void addTextureSprite(const TTexture* texture, const TTexture* mask, const std::uint8_t rgba[4],
                          float x, float y, float angle, float alphaTop, bool centred);
    void addTintedSprite(const TTexture* texture, const std::uint8_t rgba[4], float x, float y,
                         bool centred);
    void addPlainSprite(const TTexture* texture, float x, float y, bool centred);
    // At the point where the camera sees the world point; nothing for a
    // point behind the camera.
    void addTextureSpriteAtWorldPoint(const ICamera& camera, const Vec3& world,
                                      const TTexture* texture, const std::uint8_t rgba[4],
                                      const TTexture* mask, float angle, float alphaTop,
                                      bool centred);
    void addWorldSprite(const ICamera& camera, const Vec3& world, const TTexture* texture,
                        float angle, bool centred);

    // A line of text over every sprite, in the renderer's font (printable
    // ASCII; other characters are skipped). Ignored unless recording.
    void addText(const std::string& text, std::uint32_t argb, float x, float y);

    // The queue in order, later sprites over earlier ones, through the
    // sprite technique, which is left begun for the caller to end. Nothing
    // while recording (the queue is kept). Valid between beginScene and
    // endScene.
    void draw();

    const std::vector<TSpriteRecord>& getQueue() const { return queue_; }
    const std::vector<TTextRecord>& getTextQueue() const { return texts_; }
    const TTexture* getDefaultMask() const { return defaultMask_; }

private:
    CShader* effect_ = nullptr;
    CTextureManager* textures_ = nullptr;
    bool recording_ = false;
    std::vector<TSpriteRecord> queue_;
    std::vector<TTextRecord> texts_;
    const TTexture* defaultMask_ = nullptr;
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    CScreenQuad quad_;
};

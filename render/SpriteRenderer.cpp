/*
 * Queues 2D sprites and text during a recording window and draws the sprites as screen quads
 * through the sprite technique. Every add call funnels into addSprite, which converts screen
 * fractions to clip space and stores one TSpriteRecord; the shorter forms fill in the texture's
 * own size, a white tint or the default mask, and the world-point forms project first. draw
 * replays the queue in order, setting per-sprite effect values before each quad. Only init,
 * release and reset empty the sprite queue.
 */
#include "render/SpriteRenderer.h"

#include "render/Camera.h"
#include "render/Shader.h"
#include "render/TextureManager.h"

#include <algorithm>

namespace {

const std::uint8_t kWhite[4] = {255, 255, 255, 255};

}  // namespace

bool CSpriteRenderer::init(IRenderDevice& device, CShader* effect, CTextureManager& textures,
                           int screenWidth, int screenHeight) {
    release();
    effect_ = effect;
    textures_ = &textures;
    // Clamped to at least 1 so the aspect division in draw never divides by zero.
    screenWidth_ = screenWidth > 0 ? screenWidth : 1;
    screenHeight_ = screenHeight > 0 ? screenHeight : 1;
    queue_.clear();
    defaultMask_ = textures.getTexture(kDefaultMask);
    // The effect is stored even when null; draw then returns at once.
    return quad_.init(device) && effect != nullptr;
}

void CSpriteRenderer::release() {
    quad_.release();
    queue_.clear();
    defaultMask_ = nullptr;
    effect_ = nullptr;
    textures_ = nullptr;
}

void CSpriteRenderer::reset() {
    queue_.clear();
    texts_.clear();
    // Fetched again so the default mask is looked up anew after the textures change.
    if (textures_ != nullptr) {
        defaultMask_ = textures_->getTexture(kDefaultMask);
    }
}

void CSpriteRenderer::addText(const std::string& text, std::uint32_t argb, float x, float y) {
    if (recording_) {
        texts_.push_back(TTextRecord{text, x, y, argb});
    }
}

void CSpriteRenderer::addSprite(const TTexture* texture, const TTexture* mask,
                                const std::uint8_t rgba[4], float x, float y, float w, float h,
                                float angle, float alphaTop, bool centred) {
    if (!recording_) {
        return;
    }
    if (centred) {
        // The shift is made in screen fractions, before the clip-space conversion.
        x -= w / 2.0f;
        y -= h / 2.0f;
    }
    TSpriteRecord s;
    s.texture = texture;
    s.mask = mask;
    // Maps screen fractions (y down) to clip space (y up). Example: x = y = 0.25 and w = h = 0.5
    // give x −0.5, y 0.5, w 1, h −1, width 1, height 1 and centre (0, 0).
    s.x = 2.0f * x - 1.0f;
    s.y = 1.0f - 2.0f * y;
    s.w = 2.0f * w;
    s.h = -2.0f * h;
    s.width = 2.0f * w;
    s.height = 2.0f * h;
    s.centreX = s.x + s.width / 2.0f;
    s.centreY = s.y - s.height / 2.0f;
    s.angle = angle;
    s.alphaTop = std::clamp(alphaTop, 0.0f, 1.0f);
    s.r = rgba[0] / 255.0f;
    s.g = rgba[1] / 255.0f;
    s.b = rgba[2] / 255.0f;
    s.a = rgba[3] / 255.0f;
    queue_.push_back(s);
}

void CSpriteRenderer::addTextureSprite(const TTexture* texture, const TTexture* mask,
                                       const std::uint8_t rgba[4], float x, float y, float angle,
                                       float alphaTop, bool centred) {
    const TTextureSize size = getTextureSize(texture, screenWidth_, screenHeight_);
    addSprite(texture, mask, rgba, x, y, size.w, size.h, angle, alphaTop, centred);
}

void CSpriteRenderer::addTintedSprite(const TTexture* texture, const std::uint8_t rgba[4], float x,
                                      float y, bool centred) {
    // No rotation and alphaTop 0, so the mask hides no texel.
    addTextureSprite(texture, defaultMask_, rgba, x, y, 0.0f, 0.0f, centred);
}

void CSpriteRenderer::addPlainSprite(const TTexture* texture, float x, float y, bool centred) {
    addTintedSprite(texture, kWhite, x, y, centred);
}

void CSpriteRenderer::addTextureSpriteAtWorldPoint(const ICamera& camera, const Vec3& world,
                                                   const TTexture* texture,
                                                   const std::uint8_t rgba[4], const TTexture* mask,
                                                   float angle, float alphaTop, bool centred) {
    // A point behind the camera would project mirrored onto the screen: it
    // is not in view, so it gets no sprite. Clip w is the depth in front of
    // a perspective camera (always 1 for an orthographic one).
    const Matrix m = matrixMultiply(camera.getView(), camera.getProjection());
    // The fourth column of the view-projection matrix applied to (x, y, z, 1).
    const float clipW = world.x * m[0][3] + world.y * m[1][3] + world.z * m[2][3] + m[3][3];
    if (clipW <= 0.0f) {
        return;
    }
    const Vec2 screen = camera.project(world);
    addTextureSprite(texture, mask, rgba, screen.x, screen.y, angle, alphaTop, centred);
}

void CSpriteRenderer::addWorldSprite(const ICamera& camera, const Vec3& world,
                                     const TTexture* texture, float angle, bool centred) {
    addTextureSpriteAtWorldPoint(camera, world, texture, kWhite, defaultMask_, angle, 0.0f,
                                 centred);
}

void CSpriteRenderer::draw() {
    // Returns without touching the queue, so a draw after endRecording still sees every sprite.
    if (queue_.empty() || recording_ || effect_ == nullptr) {
        return;
    }
    CShader& e = *effect_;
    e.beginTechnique(e.getTechniqueIndex(kTechnique));
    // Set once per draw rather than per sprite, since it depends only on the screen size.
    e.setFloat(static_cast<float>(screenWidth_) / static_cast<float>(screenHeight_), "aspect");
    for (const TSpriteRecord& s : queue_) {
        // A texture that failed to load (logged when it was asked for) or
        // was released shows as nothing rather than as whatever the effect
        // last held.
        if (s.texture == nullptr || !s.texture->handle.valid()) {
            continue;
        }
        // A mask that failed to load or was released would leave the last
        // sprite's mask cutting this one.
        const bool maskUsable = s.mask != nullptr && s.mask->handle.valid();
        // Falls back to the default mask; if that is null too, MaskTexture is not set and keeps
        // its previous value.
        const TTexture* mask = maskUsable ? s.mask : defaultMask_;
        e.setFloat(s.angle, "angle");
        e.setFloat(s.alphaTop, "alpha_top");
        e.setTexture(s.texture->handle, "SpriteTexture");
        if (mask != nullptr) {
            e.setTexture(mask->handle, "MaskTexture");
        }
        const float centre[2] = {s.centreX, s.centreY};
        e.setFloatArray(centre, 2, "centro");
        const float tint[4] = {s.r, s.g, s.b, s.a};
        e.setFloatArray(tint, 4, "tintado");
        e.commitChanges();
        // The record's h is negative, so the quad extends downward from its top-left corner.
        quad_.drawRect(s.x, s.y, s.w, s.h);
    }
}

#include "render/SpriteRenderer.h"

#include "render/Camera.h"
#include "render/TextureManager.h"

#include <algorithm>

namespace {

// The sprite technique of our own until sprites are drawn through the
// effect's "SpriteTech"; its uniforms carry the effect's parameter names.
const char* kSpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec2 texCoord;
uniform float angle;
uniform float aspect;
uniform vec4 centro;  // xy
out vec2 uv;
void main() {
    // Rotate in pixel-proportional units so a turning sprite keeps its shape.
    vec2 d = position.xy - centro.xy;
    d.x *= aspect;
    float c = cos(angle);
    float s = sin(angle);
    d = vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    d.x /= aspect;
    gl_Position = vec4(centro.xy + d, position.z, 1.0);
    uv = texCoord;
}
)";

// The mask's red channel scales the alpha; alpha_top fades the sprite out
// towards its top edge (0 leaves it whole).
const char* kSpriteFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D SpriteTexture;
uniform sampler2D MaskTexture;
uniform vec4 tintado;
uniform float alpha_top;
out vec4 colour;
void main() {
    vec4 c = texture(SpriteTexture, uv) * tintado;
    c.a *= texture(MaskTexture, uv).r;
    c.a *= 1.0 - alpha_top * (1.0 - uv.y);
    colour = c;
}
)";

const std::uint8_t kWhite[4] = {255, 255, 255, 255};

}  // namespace

bool CSpriteRenderer::init(IRenderDevice& device, CTextureManager& textures, int screenWidth,
                           int screenHeight) {
    release();
    device_ = &device;
    textures_ = &textures;
    screenWidth_ = screenWidth > 0 ? screenWidth : 1;
    screenHeight_ = screenHeight > 0 ? screenHeight : 1;
    queue_.clear();
    defaultMask_ = textures.getTexture(kDefaultMask);
    const bool quadOk = quad_.init(device);
    program_ = device.createShaderProgram(
        ShaderProgramDesc{kSpriteVertexShader, kSpriteFragmentShader, "sprites"});
    return quadOk && program_.valid();
}

void CSpriteRenderer::release() {
    if (device_ != nullptr) {
        device_->destroyShaderProgram(program_);
    }
    program_ = ShaderProgramHandle{};
    quad_.release();
    queue_.clear();
    defaultMask_ = nullptr;
    device_ = nullptr;
    textures_ = nullptr;
}

void CSpriteRenderer::reset() {
    queue_.clear();
    if (textures_ != nullptr) {
        defaultMask_ = textures_->getTexture(kDefaultMask);
    }
}

void CSpriteRenderer::addSprite(const TTexture* texture, const TTexture* mask,
                                const std::uint8_t rgba[4], float x, float y, float w, float h,
                                float angle, float alphaTop, bool centred) {
    if (!recording_) {
        return;
    }
    if (centred) {
        x -= w / 2.0f;
        y -= h / 2.0f;
    }
    TSpriteRecord s;
    s.texture = texture;
    s.mask = mask;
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
    addTextureSprite(texture, defaultMask_, rgba, x, y, 0.0f, 0.0f, centred);
}

void CSpriteRenderer::addPlainSprite(const TTexture* texture, float x, float y, bool centred) {
    addTintedSprite(texture, kWhite, x, y, centred);
}

void CSpriteRenderer::addTextureSpriteAtWorldPoint(const ICamera& camera, const Vec3& world,
                                                   const TTexture* texture,
                                                   const std::uint8_t rgba[4], const TTexture* mask,
                                                   float angle, float alphaTop, bool centred) {
    const Vec2 screen = camera.project(world);
    addTextureSprite(texture, mask, rgba, screen.x, screen.y, angle, alphaTop, centred);
}

void CSpriteRenderer::addWorldSprite(const ICamera& camera, const Vec3& world,
                                     const TTexture* texture, float angle, bool centred) {
    addTextureSpriteAtWorldPoint(camera, world, texture, kWhite, defaultMask_, angle, 0.0f,
                                 centred);
}

void CSpriteRenderer::draw() {
    if (queue_.empty() || recording_ || device_ == nullptr || !program_.valid()) {
        return;
    }
    IRenderDevice& d = *device_;
    const COverlayStates overlay(d);
    d.useProgram(program_);
    const float aspect = static_cast<float>(screenWidth_) / static_cast<float>(screenHeight_);
    d.setUniformFloats("aspect", &aspect, 1);
    for (const TSpriteRecord& s : queue_) {
        // A texture that failed to load was logged when it was asked for;
        // it shows as nothing rather than as a blank rectangle.
        if (s.texture == nullptr) {
            continue;
        }
        const TTexture* mask = s.mask != nullptr ? s.mask : defaultMask_;
        d.setUniformFloats("angle", &s.angle, 1);
        d.setUniformFloats("alpha_top", &s.alphaTop, 1);
        d.setUniformTexture("SpriteTexture", 0, s.texture->handle);
        d.setUniformTexture("MaskTexture", 1, mask != nullptr ? mask->handle : s.texture->handle);
        const float centre[4] = {s.centreX, s.centreY, 0.0f, 0.0f};
        d.setUniformVec4s("centro", centre, 1);
        const float tint[4] = {s.r, s.g, s.b, s.a};
        d.setUniformVec4s("tintado", tint, 1);
        quad_.drawRect(s.x, s.y, s.w, s.h);
    }
}

/*
 * Full-screen post effects, each turning an input texture into an output texture by drawing a
 * screen quad through one technique of a shared shader into targets of its own. The base create
 * makes the target and then calls the virtual init, which looks up the technique; apply begins the
 * target and technique, sets parameters, commits and draws. The gaussian blur runs two passes
 * through two targets with precomputed weights and offsets. The glow draws into a quarter-size
 * target and hands it to its own blur. Radial blur and god rays turn world points into clamped
 * screen fractions.
 */
#include "render/PostEfecto.h"

#include "render/Camera.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

void drawEffectScreenQuad(CScreenQuad& quad) {
    // Starts at clip-space (-1, 1), the top-left corner, and spans 2 across and -2 down, covering
    // -1..1 on both axes.
    quad.drawRect(-1.0f, 1.0f, 2.0f, -2.0f);
}

void CPostEfecto::create(const TPostEfectoContext& context, float width, float height) {
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // Without a device no target is made, but init still runs, so the sizes and the technique
    // index are set.
    if (context.device != nullptr) {
        target_.create(*context.device, width_, height_, PixelFormat::RGBA8, false, false,
                       techniqueName());
    }
    init(context, width, height);
}

void CPostEfecto::init(const TPostEfectoContext& context, float width, float height) {
    context_ = context;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // -1 when the context carries no effect.
    technique_ = context.effect != nullptr
                     ? static_cast<int>(context.effect->getTechniqueIndex(techniqueName()))
                     : -1;
}

void CPostEfecto::beginApply() {
    target_.begin();
    // Needs an effect in the context, set by init.
    context_.effect->beginTechnique(static_cast<unsigned>(technique_));
}

TextureHandle CPostEfecto::endApply() {
    // Commits the parameters set since beginApply so the draw sees them; the result is the
    // target's texture.
    context_.effect->commitChanges();
    drawEffectScreenQuad(*context_.quad);
    target_.end();
    return target_.getTexture();
}

// ---- gaussian blur ----

void TGBlur::create(const TPostEfectoContext& context, float width, float height) {
    // With 1024x768 and scale 0.5 the targets are 512x384. The floor and the minimum of 1 keep a
    // tiny scale from giving an empty target.
    width = std::max(1.0f, std::floor(width * scale_));
    height = std::max(1.0f, std::floor(height * scale_));
    if (context.device != nullptr) {
        second_.create(*context.device, static_cast<int>(width), static_cast<int>(height),
                       PixelFormat::RGBA8, false, false, "GaussianBlur B");
    }
    // The base create passes the scaled size on to the virtual init, so TGBlur::init sees 512x384.
    CPostEfecto::create(context, width, height);
}

// Given the targets' size: the texels the taps count in are the unscaled ones.
void TGBlur::init(const TPostEfectoContext& context, float width, float height) {
    CPostEfecto::init(context, width, height);
    narrowTechnique_ =
        context.effect != nullptr
            ? static_cast<int>(context.effect->getTechniqueIndex(kNarrowTechnique))
            : -1;
    // Continuing the example, 0.5/512 = 1/1024, the texel of the unscaled 1024 width, so the taps
    // reach as far on screen as at full size.
    texelWidth_ = scale_ / std::max(1.0f, width);
    texelHeight_ = scale_ / std::max(1.0f, height);
    // Resets the deviation to 1. A caller wanting another sigma must set it after init.
    setDeviation(1.0f);
}

void TGBlur::release() {
    second_.release();
    CPostEfecto::release();
}

void TGBlur::setDeviation(float sigma) {
    deviation_ = sigma;
    auto g = [sigma](float x) { return std::exp(-x * x / (2.0f * sigma * sigma)); };
    weights_[0] = g(0.0f);
    // Tap 0 is the centre, at offset (0, 0).
    horizontal_[0] = horizontal_[1] = vertical_[0] = vertical_[1] = 0.0f;
    for (int i = 1; i <= 7; ++i) {
        const float w = g(static_cast<float>(i));
        // Pair i sits at 2i - 0.5 texels, from 1.5 for i = 1 up to 13.5 for i = 7. Each offset is
        // stored as a (u, v) pair with the other axis 0, and the pair's weight is g(i).
        const float d = 2.0f * static_cast<float>(i) - 0.5f;
        const int plus = 2 * i - 1;
        const int minus = 2 * i;
        weights_[plus] = weights_[minus] = w;
        horizontal_[2 * plus] = d * texelWidth_;
        horizontal_[2 * plus + 1] = 0.0f;
        horizontal_[2 * minus] = -d * texelWidth_;
        horizontal_[2 * minus + 1] = 0.0f;
        vertical_[2 * plus] = 0.0f;
        vertical_[2 * plus + 1] = d * texelHeight_;
        vertical_[2 * minus] = 0.0f;
        vertical_[2 * minus + 1] = -d * texelHeight_;
    }
    float sum = 0.0f;
    for (float w : weights_) {
        sum += w;
    }
    // Outer pairs go while all that goes stays negligible.
    int pairs = 7;
    float dropped = 0.0f;
    // With sigma 1 the raw sum is about 2.507, so the limit is about 0.00245. Pairs 7 to 4
    // together weigh about 0.00067 and are dropped. Pair 3 (2 x 0.0111) would pass the limit and
    // stays, leaving 7 taps.
    while (pairs > 0 && dropped + 2.0f * weights_[2 * pairs] <= kNegligibleWeight * sum) {
        dropped += 2.0f * weights_[2 * pairs];
        weights_[2 * pairs - 1] = weights_[2 * pairs] = 0.0f;
        --pairs;
    }
    tapCount_ = 1 + 2 * pairs;
    // Only the kept weights are renormalised. The zeroed ones stay 0, so the kept ones sum to 1.
    sum -= dropped;
    for (float& w : weights_) {
        w /= sum;
    }
}

int TGBlur::getDrawnTechniqueIndex() const {
    // The narrow index counts only when the effect lists that many techniques. Otherwise, or with
    // more than kNarrowTaps taps, the wide technique draws.
    const bool narrowExists =
        context_.effect != nullptr && narrowTechnique_ >= 0 &&
        narrowTechnique_ < static_cast<int>(context_.effect->getTechniqueNames().size());
    return tapCount_ <= kNarrowTaps && narrowExists ? narrowTechnique_ : technique_;
}

TextureHandle TGBlur::apply(TextureHandle input) {
    CShader& effect = *context_.effect;
    target_.begin();
    effect.beginTechnique(static_cast<unsigned>(getDrawnTechniqueIndex()));
    // All kTaps weights are uploaded, zeros included. The weights serve both passes and are set
    // once.
    effect.setFloatArray(weights_, kTaps, "SampleWeights");
    effect.setFloatArray(horizontal_, kTaps * 2, "SampleOffsets");
    effect.setTexture(input, "GaussianBlurTexture");
    effect.commitChanges();
    drawEffectScreenQuad(*context_.quad);
    target_.end();
    // The technique stays begun across both halves.
    second_.begin();
    // The second pass samples the first pass's target with vertical offsets and writes into
    // second_, whose texture is the blur's result.
    effect.setFloatArray(vertical_, kTaps * 2, "SampleOffsets");
    effect.setTexture(target_.getTexture(), "GaussianBlurTexture");
    effect.commitChanges();
    drawEffectScreenQuad(*context_.quad);
    second_.end();
    return second_.getTexture();
}

// ---- glow ----

void TGlow::create(const TPostEfectoContext& context, float width, float height) {
    // The base create calls TGlow::init at the quarter size, so the inner blur's targets are
    // quarter size too.
    CPostEfecto::create(context, width * 0.25f, height * 0.25f);
}

void TGlow::init(const TPostEfectoContext& context, float width, float height) {
    blurEffect_.create(context, width, height);
    // setBlur follows the blur's create because the blur's own init resets its deviation to 1; in
    // the other order blur_ would be lost.
    setBlur(blur_);
    CPostEfecto::init(context, width, height);
}

void TGlow::release() {
    blurEffect_.release();
    CPostEfecto::release();
}

void TGlow::setBlur(float amount) {
    blur_ = amount;
    blurEffect_.setDeviation(amount);
}

TextureHandle TGlow::apply(TextureHandle input) {
    target_.begin();
    // The glow target is cleared to white, with depth 1, after the target begins and before the
    // technique begins.
    context_.device->clear(kClearTarget | kClearDepth, 0xFFFFFFFF, 1.0f, 0);
    context_.effect->beginTechnique(static_cast<unsigned>(technique_));
    context_.effect->setTexture(input, "GlowTexture");
    // endApply's returned texture is the glow target's. The blur reads that target, and the blur's
    // second target holds the glow's result.
    endApply();
    return blurEffect_.apply(target_.getTexture());
}

// ---- radial blur and god rays ----

Vec2 clampScreenPos(const Vec2& position) {
    return Vec2(std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f));
}

Vec2 screenPointOf(const ICamera& camera, const Vec3& world) {
    const Vec3 offset = world - camera.getEye();
    // ahead is the point's distance along the view direction; the projection is used only when the
    // point lies beyond the near plane.
    const float ahead = vec3Dot(offset, camera.getForward());
    if (ahead > camera.getNear()) {
        return camera.project(world);
    }
    // The projection would mirror the point into the view. Seen from the eye
    // it lies off the screen on the side it stands: a point just past the
    // near plane, far out that way, projects there.
    Vec3 side = offset - camera.getForward() * ahead;
    // A point right behind the eye has no sideways part, so it is sent down.
    if (vec3Length(side) < 1e-3f) {
        side = -camera.getCameraUp();
    }
    // With near 0.1, the point projected lies 0.101 ahead and 10 out to the side, far off screen
    // on that side, so clamping pins it to that edge.
    return camera.project(camera.getEye() + camera.getForward() * (camera.getNear() * 1.01f) +
                          vec3Normalize(side) * (camera.getNear() * 100.0f));
}

TextureHandle TRadialBlur::apply(TextureHandle input) {
    CShader& effect = *context_.effect;
    beginApply();
    effect.setTexture(input, "RadialTexture");
    const float targetXY[2] = {target.x, target.y};
    effect.setFloatArray(targetXY, 2, "target");
    effect.setFloat(strength, "strength");
    // The texel size comes from the target's size; the max keeps a zero size from dividing by
    // zero.
    const float texel[2] = {1.0f / static_cast<float>(std::max(1, width_)),
                            1.0f / static_cast<float>(std::max(1, height_))};
    effect.setFloatArray(texel, 2, "TexelSize");
    return endApply();
}

void TRadialBlur::setTargetWorldPosition(const ICamera& camera, const Vec3& world) {
    target = clampScreenPos(screenPointOf(camera, world));
}

void TRadialBlur::setTargetAndStrength(float x, float y, float amount) {
    target = clampScreenPos(Vec2(x, y));
    strength = amount;
}

TextureHandle TGodRays::apply(TextureHandle input) {
    CShader& effect = *context_.effect;
    beginApply();
    effect.setTexture(input, "GodRayTexture");
    const float position[2] = {screenLightPos.x, screenLightPos.y};
    effect.setFloatArray(position, 2, "ScreenLightPos");
    effect.setFloat(density, "Density");
    effect.setFloat(weight, "Weight");
    effect.setFloat(decay, "Decay");
    effect.setFloat(exposure, "Exposure");
    return endApply();
}

void TGodRays::setLightWorldPosition(const ICamera& camera, const Vec3& world) {
    screenLightPos = clampScreenPos(screenPointOf(camera, world));
}

void TGodRays::setScreenPos(float x, float y) {
    screenLightPos = clampScreenPos(Vec2(x, y));
}

void TGodRays::setScreenPosAndDensity(float x, float y, float amount) {
    setScreenPos(x, y);
    density = amount;
}

void TGodRays::setParams(float x, float y, float newDensity, float newWeight, float newDecay,
                         float newExposure) {
    setScreenPos(x, y);
    density = newDensity;
    weight = newWeight;
    decay = newDecay;
    exposure = newExposure;
}

// ---- scratched film ----

void TScratchMovie::init(const TPostEfectoContext& context, float width, float height) {
    CPostEfecto::init(context, width, height);
    reload();
}

void TScratchMovie::reload() {
    // Fetched again on each reload; null when there is no texture manager or the manager finds
    // nothing.
    noise_ = context_.textures != nullptr ? context_.textures->getTexture(kNoiseTexture) : nullptr;
}

TextureHandle TScratchMovie::apply(TextureHandle input) {
    CShader& effect = *context_.effect;
    beginApply();
    effect.setTexture(input, "ScratchTexture");
    // A missing noise texture binds an empty handle.
    effect.setTexture(noise_ != nullptr ? noise_->handle : TextureHandle{}, "NoiseTexture");
    effect.setFloat(speed1, "Speed1");
    effect.setFloat(speed2, "Speed2");
    effect.setFloat(scratchIntensity, "ScratchIntensity");
    effect.setFloat(is, "IS");
    return endApply();
}

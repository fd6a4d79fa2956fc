#pragma once

#include "base/Math.h"
#include "platform/IRenderDevice.h"
#include "render/RenderTarget.h"

class CScreenQuad;
class CShader;
class CTextureManager;
class ICamera;
struct TTexture;

// Draws the quad over the whole current target with texture coordinates
// top-down (v = 0 at the top): the effect's full-screen techniques flip v
// themselves when they sample a render target.
void drawEffectScreenQuad(CScreenQuad& quad);

// What every post effect draws with.
struct TPostEfectoContext {
    IRenderDevice* device = nullptr;
    CShader* effect = nullptr;
    CScreenQuad* quad = nullptr;
    CTextureManager* textures = nullptr;
};

// A full-screen effect: turns an input texture into an output texture by
// drawing the quad through its technique into a target of its own.
class CPostEfecto {
public:
    virtual ~CPostEfecto() = default;
    // Creates the target(s) at the size (RGBA8, no depth), then init.
    virtual void create(const TPostEfectoContext& context, float width, float height);
    virtual void init(const TPostEfectoContext& context, float width, float height);
    virtual TextureHandle apply(TextureHandle input) = 0;
    virtual void reload() {}
    // Releases the target(s); safe to call twice, while the device exists.
    virtual void release() { target_.release(); }

    bool enabled = false;
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getTechniqueIndex() const { return technique_; }
    // Where apply leaves its result.
    const TRenderTarget& getOutputTarget() const { return target_; }
    // The effect's technique it draws with.
    virtual const char* techniqueName() const = 0;

protected:
    // Begins the target and the technique; the caller sets, commits, draws.
    void beginApply();
    TextureHandle endApply();

    TPostEfectoContext context_;
    int technique_ = -1;
    int width_ = 1024;
    int height_ = 768;
    TRenderTarget target_;
};

// Separable gaussian blur: a horizontal pass into one target, a vertical one
// into the other.
class TGBlur : public CPostEfecto {
public:
    // The narrow blur's own technique: the blur draws with it whenever its
    // taps fit, so the game needs it as much as the wide one.
    static constexpr const char* kNarrowTechnique = "GaussianBlurNarrow";
    static constexpr int kTaps = 15;
    // Before create: the targets are this fraction of the size create is
    // given, while the taps keep their distances in texels of that size, so
    // the blur spreads as far on screen and only fewer pixels are shaded.
    void setTargetScale(float scale) { scale_ = scale; }
    void create(const TPostEfectoContext& context, float width, float height) override;
    void init(const TPostEfectoContext& context, float width, float height) override;
    TextureHandle apply(TextureHandle input) override;
    // Weights of g(x) = exp(-x^2 / (2 sigma^2)) at 0 and at pairs of taps
    // i = 1..7 (offsets +-(2i - 0.5) texels), normalised to sum 1. The
    // outer pairs whose weights together stay below kNegligibleWeight are
    // left out (weight 0, not read): a narrow blur's far taps cost a texture
    // read each at every pixel and change no channel by a step.
    void setDeviation(float sigma);
    static constexpr float kNegligibleWeight = 1.0f / 1024.0f;
    void release() override;
    // Where apply leaves its result (the second half's target).
    const TRenderTarget& getOutputTarget() const { return second_; }
    float getDeviation() const { return deviation_; }
    const float* getWeights() const { return weights_; }
    // The taps that carry weight, from the first: the centre and the pairs
    // kept.
    int getTapCount() const { return tapCount_; }
    // A blur of at most this many taps is drawn with the effect's narrow
    // technique, which reads no more.
    static constexpr int kNarrowTaps = 7;
    // The technique apply draws with.
    int getDrawnTechniqueIndex() const;
    const float* getHorizontalOffsets() const { return horizontal_; }
    const float* getVerticalOffsets() const { return vertical_; }

protected:
    const char* techniqueName() const override { return "GaussianBlur"; }

private:
    TRenderTarget second_;
    float scale_ = 1.0f;
    float texelWidth_ = 1.0f / 1024.0f;
    float texelHeight_ = 1.0f / 768.0f;
    float deviation_ = 1.0f;
    float weights_[kTaps] = {};
    int tapCount_ = kTaps;
    int narrowTechnique_ = -1;
    float horizontal_[kTaps * 2] = {};
    float vertical_[kTaps * 2] = {};
};

// The bright parts of the opaque scene, at a quarter of the screen size and
// blurred; the accumulation pass adds it to the scene.
class TGlow : public CPostEfecto {
public:
    static constexpr float kDefaultBlur = 3.1f;
    void create(const TPostEfectoContext& context, float width, float height) override;
    void init(const TPostEfectoContext& context, float width, float height) override;
    TextureHandle apply(TextureHandle input) override;
    void setBlur(float amount);
    void release() override;
    float getBlur() const { return blur_; }
    // Where apply leaves its result, at a quarter of the screen size.
    const TRenderTarget& getOutputTarget() const { return blurEffect_.getOutputTarget(); }

protected:
    const char* techniqueName() const override { return "Glow"; }

private:
    TGBlur blurEffect_;
    float blur_ = kDefaultBlur;
};

// Screen points are fractions of the screen, clamped to 0..1.
Vec2 clampScreenPos(const Vec2& position);
// Where a world point falls on the screen, as fractions (before clamping).
// A point behind the eye, or too near it to project, falls off the screen
// on the side it stands (below when right behind), never mirrored into it.
Vec2 screenPointOf(const ICamera& camera, const Vec3& world);

class TRadialBlur : public CPostEfecto {
public:
    TextureHandle apply(TextureHandle input) override;
    void setTargetWorldPosition(const ICamera& camera, const Vec3& world);
    void setTargetAndStrength(float x, float y, float amount);

    Vec2 target{0.5f};
    float strength = 0.05f;

protected:
    const char* techniqueName() const override { return "RadialBlur"; }
};

class TGodRays : public CPostEfecto {
public:
    TextureHandle apply(TextureHandle input) override;
    void setLightWorldPosition(const ICamera& camera, const Vec3& world);
    void setScreenPos(float x, float y);
    void setScreenPosAndDensity(float x, float y, float amount);
    void setParams(float x, float y, float density, float weight, float decay, float exposure);

    // The effect's own values; an explosion's post curve overwrites them
    // while it drives the rays.
    static constexpr float kOwnWeight = 1.0f;
    static constexpr float kOwnDecay = 1.0f;
    static constexpr float kOwnExposure = 0.09f;

    Vec2 screenLightPos{0.5f};
    float density = 0.05f;
    float weight = kOwnWeight;
    float decay = kOwnDecay;
    float exposure = kOwnExposure;

protected:
    const char* techniqueName() const override { return "GodRay"; }
};

class TScratchMovie : public CPostEfecto {
public:
    static constexpr const char* kNoiseTexture = "sc_noise.dds";
    void init(const TPostEfectoContext& context, float width, float height) override;
    TextureHandle apply(TextureHandle input) override;
    void reload() override;

    float speed1 = 0.02f;
    float speed2 = 0.01f;
    float scratchIntensity = 0.01f;
    float is = 0.05f;

protected:
    const char* techniqueName() const override { return "ScratchMovie"; }

private:
    const TTexture* noise_ = nullptr;
};

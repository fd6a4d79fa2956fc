/*
 * Owns the four post effects, creates them together and runs the enabled ones in a fixed order,
 * each feeding its output texture to the next. apply records in applied_ which effects ran and
 * which target holds the final texture, then clears the one-frame flags. The scratched film runs
 * separately through applyScratch.
 */
#include "render/PostEfectoChain.h"

void CPostEfectoChain::init(const TPostEfectoContext& context, float width, float height) {
    device_ = context.device;
    // The menu's blur is soft enough that half the resolution shows the
    // same picture at a quarter of the pixels.
    blur.setTargetScale(0.5f);
    // setTargetScale has to come before create, which sizes the blur's targets with it.
    blur.create(context, width, height);
    radialBlur.create(context, width, height);
    godRays.create(context, width, height);
    scratch.create(context, width, height);
}

TextureHandle CPostEfectoChain::apply(TextureHandle texture) {
    // Cleared on each call, so a call with nothing enabled reports a null output.
    applied_ = Applied{};
    if (godRays.enabled) {
        markPass("god rays");
        texture = godRays.apply(texture);
        applied_.godRays = true;
        applied_.output = &godRays.getOutputTarget();
    }
    if (blur.enabled) {
        markPass("blur");
        texture = blur.apply(texture);
        applied_.blur = true;
        applied_.output = &blur.getOutputTarget();
    }
    if (radialBlur.enabled) {
        markPass("radial blur");
        texture = radialBlur.apply(texture);
        applied_.radialBlur = true;
        applied_.output = &radialBlur.getOutputTarget();
    }
    // These two must be enabled again before each apply for them to run.
    godRays.enabled = false;
    radialBlur.enabled = false;
    return texture;
}

TextureHandle CPostEfectoChain::applyScratch(TextureHandle texture) {
    return scratch.enabled ? scratch.apply(texture) : texture;
}

void CPostEfectoChain::disableAll() {
    blur.enabled = false;
    radialBlur.enabled = false;
    godRays.enabled = false;
    scratch.enabled = false;
}

void CPostEfectoChain::reset() {
    disableAll();
    godRays.reload();
    blur.reload();
    radialBlur.reload();
    scratch.reload();
}

void CPostEfectoChain::release() {
    blur.release();
    radialBlur.release();
    godRays.release();
    scratch.release();
    // With no device, markPass does nothing.
    device_ = nullptr;
}

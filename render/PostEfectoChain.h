#pragma once

#include "render/PostEfecto.h"

// The post effects run over the composed frame, each switched by its own
// enable flag, which its users write directly. God rays and the radial blur
// last one frame per enable; the blur and the scratched film stay as set.
class CPostEfectoChain {
public:
    // Creates the four effects at the screen size.
    void init(const TPostEfectoContext& context, float width, float height);
    // God rays, then the gaussian blur, then the radial blur, each only when
    // enabled; then god rays and radial blur are switched off. With nothing
    // enabled the input comes back unchanged.
    TextureHandle apply(TextureHandle texture);
    bool isScratchEnabled() const { return scratch.enabled; }
    // True when apply would run some effect.
    bool anyEnabled() const { return godRays.enabled || blur.enabled || radialBlur.enabled; }
    TextureHandle applyScratch(TextureHandle texture);
    void disableAll();
    // Everything off, then each effect fetches its resources again.
    void reset();
    // Releases every effect's targets; safe to call twice.
    void release();

    // What the last apply ran, for a read-back of its result: the target
    // its returned texture lies in (null when it returned its input).
    struct Applied {
        bool godRays = false;
        bool blur = false;
        bool radialBlur = false;
        const TRenderTarget* output = nullptr;
    };
    const Applied& lastApplied() const { return applied_; }

    TGBlur blur;
    TRadialBlur radialBlur;
    TGodRays godRays;
    TScratchMovie scratch;

private:
    void markPass(const char* name) {
        if (device_ != nullptr) {
            device_->markPass(name);
        }
    }

    IRenderDevice* device_ = nullptr;
    Applied applied_;
};

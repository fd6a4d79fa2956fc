/*
 * Turns parsed sign definitions into templates and runs the copies of them that are on screen.
 * load and loadText parse through XMLCarteles, and build turns each definition into a template by
 * name with buildCartel. There each image gets its textures, its drawn size and its place from its
 * letters. A show call copies a template onto shown_ and sets its timing and whether it drives the
 * tint. update then steps each copy: alpha, sprites, tint, and removal once its stay is over.
 * currentTint blends the initial colour linearly into the final one over the tint time.
 */
#include "world/CartelManager.h"

#include "base/Log.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Each byte times the factor (clamped to 0..1), truncated.
TColorBytes scaled(const TColorBytes& c, float factor) {
    // For example, byte 200 with factor 0.5 gives 100, and byte 255 with factor 0.999 gives 254,
    // because the product is truncated.
    const float f = std::clamp(factor, 0.0f, 1.0f);
    TColorBytes out;
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(static_cast<float>(c[i]) * f);
    }
    return out;
}

// time / duration capped at 1. A zero or negative duration means "at once":
// 0 / 0 would otherwise give an alpha (or tint) that is no number.
float progress(float time, float duration) {
    // Written as a negated test so that a NaN duration also counts as "at once".
    if (!(duration > 0.0f)) {
        return 1.0f;
    }
    // For example, time 0.5 over a duration of 2 gives 0.25, and time 3 over 2 gives 1.
    return std::min(time / duration, 1.0f);
}

// Where a letter puts an image along one axis, given its drawn extent.
float placeByLetter(char letter, char low, char high, float value, float extent, bool centred) {
    // The low letter ('L' or 'U') sets the image flush with the start edge, the high letter ('R'
    // or 'D') flush with the end edge and 'C' in the middle. Any other letter keeps the numeric
    // value. For example, with 'R' and width 0.2 a corner-placed image gets x 0.8 and a centred
    // one gets x 0.9.
    if (letter == low) {
        return centred ? extent / 2.0f : 0.0f;
    }
    if (letter == high) {
        return centred ? 1.0f - extent / 2.0f : 1.0f - extent;
    }
    if (letter == 'C') {
        return centred ? 0.5f : 0.5f - extent / 2.0f;
    }
    return value;
}

}  // namespace

TColorBytes TCartel::currentTint() const {
    // For example, with initial byte 0, final byte 255 and half the tint time gone: 0 * 0.5 + 255
    // * 0.5 truncates to 0 + 127 = 127.
    const float f = progress(time, tintTime);
    const TColorBytes a = scaled(initialTint, 1.0f - f);
    const TColorBytes b = scaled(tint, f);
    TColorBytes out;
    for (int i = 0; i < 4; ++i) {
        // Each part is truncated, so the sum never passes 255.
        out[i] = static_cast<std::uint8_t>(a[i] + b[i]);
    }
    return out;
}

TCartel buildCartel(const TCartelDef& definition, CTextureManager* textures, int screenWidth,
                    int screenHeight) {
    TCartel cartel;
    cartel.name = definition.name;
    cartel.tint = definition.tint;
    cartel.initialTint = definition.initialTint;
    // The images keep the definition's order, which is the order they are drawn in.
    for (const TImagenDef& def : definition.images) {
        TCartelImagen image;
        if (textures != nullptr) {
            // An empty texture or mask name gives no texture without asking the manager, and a
            // null manager leaves both textures null.
            image.texture = def.texture.empty() ? nullptr : textures->getTexture(def.texture);
            image.mask = def.mask.empty() ? nullptr : textures->getTexture(def.mask);
        }
        // The natural size comes from the texture and the screen dimensions. The offsets below use
        // it, and so do the sizes when the scale or the natural size is asked for.
        const TTextureSize natural = getTextureSize(image.texture, screenWidth, screenHeight);
        float w = def.width, h = def.height;
        // The scale wins over the natural-size flag; with neither, the definition's width and
        // height are used as given.
        if (def.useScale) {
            w = def.scale * natural.w;
            h = def.scale * natural.h;
        } else if (def.naturalSize) {
            w = natural.w;
            h = natural.h;
        }
        // The letters place the image by its drawn size w and h, not by its natural size.
        image.x = placeByLetter(def.letterX, 'L', 'R', def.x, w, def.centred);
        image.y = placeByLetter(def.letterY, 'U', 'D', def.y, h, def.centred);
        // The offset is a share of the natural size, whatever the drawn size.
        image.x += def.offsetX * natural.w;
        image.y += def.offsetY * natural.h;
        image.angle = def.rotation;
        image.centred = def.centred;
        image.width = w;
        image.height = h;
        cartel.images.push_back(image);
    }
    return cartel;
}

namespace {

constexpr const char* kFallback = "signs not read are not shown";

}  // namespace

bool CCartelManager::load() {
    XMLCarteles loader;
    loader.setFallback(kFallback);
    // Read again at every level load: what the last read said is not said
    // again.
    loader.setKnownIssues(issues_);
    // parseFile gives a bool, while parseText below gives an int of which only 1 counts as parsed.
    const bool parsed = loader.parseFile(services_.folder + kFile);
    return build(loader, parsed);
}

bool CCartelManager::loadText(const std::string& text, const std::string& name) {
    XMLCarteles loader;
    loader.setFallback(kFallback);
    loader.setKnownIssues(issues_);
    const bool parsed = loader.parseText(text, name) == 1;
    return build(loader, parsed);
}

bool CCartelManager::build(XMLCarteles& loader, bool parsed) {
    // The issues and the read-whole flag are replaced on each read. The templates are only added
    // to or overwritten, so a load without reload keeps names from an earlier read.
    issues_ = loader.getIssues();
    readWhole_ = parsed;
    for (const TCartelDef& def : loader.getCarteles()) {
        templates_[def.name] =
            buildCartel(def, services_.textures, services_.screenWidth, services_.screenHeight);
    }
    // Problems that were reported still make the result false, even when the whole file parsed and
    // its templates were built.
    return parsed && issues_.empty();
}

bool CCartelManager::reload() {
    // warnedNames_ and issues_ survive the reload, so names already warned about and problems
    // already known are not reported again. The tint is not reset here.
    templates_.clear();
    shown_.clear();
    return load();
}

const TCartel* CCartelManager::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

// The pointer returned points into shown_, so it is good only until shown_ next grows or shrinks.
// Every caller uses it at once.
TCartel* CCartelManager::pushCopy(const std::string& name, float fadeIn) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        // Once per name: a script may ask for it every frame. A file that
        // did not read whole said so, and that its signs are not shown.
        if (readWhole_ && warnedNames_.insert(name).second) {
            LOG_WARNING("world", "sign '%s' is not defined in %s: not shown", name.c_str(), kFile);
        }
        return nullptr;
    }
    // The copy keeps the template's defaults for any timing field that the caller does not set
    // next.
    shown_.push_back(it->second);
    TCartel& cartel = shown_.back();
    cartel.alpha = 0.0f;
    cartel.time = 0.0f;
    cartel.fadeIn = fadeIn;
    return &cartel;
}

void CCartelManager::showCartelInStayOut(const std::string& name, float fadeIn, float stay,
                                         float tintTime) {
    if (TCartel* c = pushCopy(name, fadeIn)) {
        c->stay = stay;
        c->tintTime = tintTime;
        c->hold = false;
        c->tinted = true;
        // The time is 0 here, so the tint is set to the definition's initial colour.
        applyTint(*c);
    }
}

void CCartelManager::showCartelInHoldOut(const std::string& name, float fadeIn, float tintTime) {
    if (TCartel* c = pushCopy(name, fadeIn)) {
        c->tintTime = tintTime;
        c->hold = true;
        c->tinted = true;
        applyTint(*c);
    }
}

void CCartelManager::showCartelInStay(const std::string& name, float fadeIn, float stay) {
    if (TCartel* c = pushCopy(name, fadeIn)) {
        c->stay = stay;
        // The Stay and Hold variants leave the tint alone: tinted is false, and tintTime keeps the
        // template's value unused.
        c->hold = false;
        c->tinted = false;
    }
}

void CCartelManager::showCartelInHold(const std::string& name, float fadeIn) {
    if (TCartel* c = pushCopy(name, fadeIn)) {
        c->hold = true;
        c->tinted = false;
    }
}

// find_if stops at the first match, which is the oldest copy. The tint is reset even when that
// copy was not driving it.
void CCartelManager::hideCartel(const std::string& name) {
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const TCartel& c) { return c.name == name; });
    if (it == shown_.end()) {
        return;
    }
    shown_.erase(it);
    resetTint();
}

void CCartelManager::applyTint(const TCartel& cartel) {
    if (services_.setTint) {
        const TColorBytes t = cartel.currentTint();
        // Only the red, green and blue bytes reach the renderer; the alpha byte of the tint is
        // dropped.
        services_.setTint(t[0], t[1], t[2]);
    }
}

void CCartelManager::resetTint() {
    if (services_.resetTint) {
        services_.resetTint();
    }
}

bool CCartelManager::updateCartel(TCartel& cartel, float dt) {
    // Time advances before alpha is worked out, so the first update already draws at alpha dt /
    // fadeIn and never at 0.
    cartel.time += dt;
    cartel.alpha = progress(cartel.time, cartel.fadeIn);
    if (CSpriteRenderer* sprites = services_.sprites) {
        // When the caller is already recording, the images join its recording and it is left open;
        // otherwise this opens and closes its own.
        const bool wasRecording = sprites->isRecording();
        sprites->beginRecording();
        // Images are drawn unmodulated, and the fade comes only from the alpha.
        static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
        for (const TCartelImagen& image : cartel.images) {
            sprites->addSprite(image.texture, image.mask, kWhite, image.x, image.y, image.width,
                               image.height, image.angle, cartel.alpha, image.centred);
        }
        if (!wasRecording) {
            sprites->endRecording();
        }
    }
    // Each tinted sign sets the tint every frame, so with several tinted signs the last one in the
    // list sets it for that frame.
    if (cartel.tinted) {
        applyTint(cartel);
    }
    // For example, with stay 2 and dt 0.5 and no hold, the sign lives through times 0.5, 1.0 and
    // 1.5 and is dropped at 2.0.
    return cartel.hold || cartel.time < cartel.stay;
}

void CCartelManager::update(float dt) {
    // Index loop: a finished sign is erased and the next one moves into its
    // slot, to be updated in this same pass.
    std::size_t i = 0;
    while (i < shown_.size()) {
        if (updateCartel(shown_[i], dt)) {
            ++i;
        } else {
            // The tint is reset before the erase whether or not the dropped sign drove it. Tinted
            // signs later in the list set it again in this same pass.
            resetTint();
            shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

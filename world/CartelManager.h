#pragma once

// Signs (carteles): named 2D overlays such as the boss title, the victory
// notice and the tutorial panels, and full-screen fades that blend the
// renderer's tint ("fundido_negro", "quitar_tinte"). carteles.xml defines
// them; load() turns the definitions into templates, and a show call pushes a
// copy of a template onto the shown list with its own timing.
//
// Images fade in (alpha 0 to 1 over fade-in) and then stay at full alpha:
// they do not fade out. A sign without hold disappears when its stay is
// over; a sign with hold stays until hideCartel or clear. Signs shown with
// the "Out" operations drive the tint, blending from the definition's
// initial to its final colour over the tint time and holding the final one.

#include "world/XMLCarteles.h"

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CSpriteRenderer;
class CTextureManager;
struct TTexture;

// One image of a sign as drawn: screen fractions, y downwards.
struct TCartelImagen {
    const TTexture* texture = nullptr;
    const TTexture* mask = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    bool centred = false;  // (x, y) is the centre, else the top-left corner
    float angle = 0.0f;    // radians
    float width = 0.0f;
    float height = 0.0f;
};

struct TCartel {
    std::vector<TCartelImagen> images;  // drawn in order
    bool hold = true;
    float alpha = 0.0f;
    float stay = 1.0f;  // seconds of life without hold, fade-in included
    float fadeIn = 1.0f;
    float tintTime = 1.0f;
    float time = 0.0f;  // since shown
    TColorBytes tint{255, 255, 255, 255};
    TColorBytes initialTint{255, 255, 255, 255};
    bool tinted = false;  // drives the renderer's tint
    std::string name;

    // The tint at the sign's current time.
    TColorBytes currentTint() const;
};

// One template built from a definition: images placed, sizes resolved.
// Exposed for the data check and the tests; the manager uses it in load.
TCartel buildCartel(const TCartelDef& definition, CTextureManager* textures, int screenWidth,
                    int screenHeight);

class CCartelManager {
public:
    struct Services {
        CTextureManager* textures = nullptr;  // null: images without textures
        CSpriteRenderer* sprites = nullptr;   // null: nothing is drawn
        std::function<void(std::uint8_t r, std::uint8_t g, std::uint8_t b)> setTint;
        std::function<void()> resetTint;
        int screenWidth = 1024;
        int screenHeight = 768;
        std::string folder = "./data/xml/";
    };
    static constexpr const char* kFile = "carteles.xml";

    void setServices(const Services& services) { services_ = services; }

    // Reads folder + carteles.xml into templates (a later definition of a
    // name replaces the earlier). A missing or broken file leaves what parsed
    // (perhaps nothing): every show of a missing name then does nothing.
    // False when the file did not parse or reported problems.
    bool load();
    // The same from a document in memory.
    bool loadText(const std::string& text, const std::string& name);
    // Templates and shown signs emptied, then load(). The level reset.
    bool reload();

    // A copy of the template goes onto the shown list (a second show of a
    // shown name adds a second copy). An unknown name does nothing and is
    // logged the first time. Times in seconds. The two that blend the tint
    // set it to the blend's first colour at once: a frame drawn before the
    // next update already shows where the blend starts, not the tint of
    // what came before it.
    void showCartelInStayOut(const std::string& name, float fadeIn, float stay, float tintTime);
    void showCartelInHoldOut(const std::string& name, float fadeIn, float tintTime);
    void showCartelInStay(const std::string& name, float fadeIn, float stay);
    void showCartelInHold(const std::string& name, float fadeIn);
    // Removes the oldest shown sign of that name and resets the tint to
    // white; nothing when none is shown.
    void hideCartel(const std::string& name);
    // Removes every shown sign; the tint stays as it is.
    void clear() { shown_.clear(); }

    // Advances the shown signs in order, queues their images, drives the
    // tint; a sign whose stay is over is dropped (and the tint reset to
    // white). The sprite renderer records only around the signs' own images:
    // its recording state is as before afterwards.
    void update(float dt);

    const std::vector<TCartel>& getShown() const { return shown_; }
    // Null for an unknown name.
    const TCartel* findTemplate(const std::string& name) const;
    std::size_t templateCount() const { return templates_.size(); }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }

private:
    bool build(XMLCarteles& loader, bool parsed);
    TCartel* pushCopy(const std::string& name, float fadeIn);
    // Whether the sign lives on after this step.
    bool updateCartel(TCartel& cartel, float dt);
    void applyTint(const TCartel& cartel);
    void resetTint();

    Services services_;
    std::unordered_map<std::string, TCartel> templates_;
    std::vector<TCartel> shown_;
    std::vector<LoadIssue> issues_;
    std::set<std::string> warnedNames_;
    bool readWhole_ = true;  // the last read parsed to its end
};

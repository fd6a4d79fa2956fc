#include "frontend/Tutorial.h"

#include "render/TextureManager.h"

namespace {

// Keys and files of the signs, under the signs' folder of the texture root
// (the same picture for every display class).
struct TutorialSign {
    const char* key;
    const char* file;
};
constexpr TutorialSign kSigns[] = {
    {"revolver", "tut_revolver.dds"},
};

}  // namespace

void CTutorial::init(const TFrontendContext& context) {
    context_ = &context;
    textures.clear();
    for (const TutorialSign& sign : kSigns) {
        const TTexture* texture = nullptr;
        if (context.textures != nullptr) {
            texture = context.textures->getTexture(std::string("carteles/tutos/") + sign.file);
        }
        textures[sign.key] = texture;
    }
    layout();
    fadeFactor = 0.8f;
    setName(textures.begin()->first);
    reset();
}

void CTutorial::reset() {
    timer = 0.0f;
    done = false;
    step = 0;
}

void CTutorial::layoutLowRes() {
    signX = 0.5f;
    signY = 0.5f;
}

void CTutorial::update(float dt) {
    updateFade(dt);
    if (fadeState != kShown && fadeState != kFadingOut) {
        return;
    }
    switch (step) {
        case -1:
            step = 0;
            break;
        case 0:
            if (isPressed(kAccept)) {
                step = 1;
                timer = 0.0f;
            }
            break;
        case 1:
            timer += dt;
            if (timer >= kCloseDelay) {
                fadeState = kFadingOut;
                timer = 0.0f;
                done = true;
                step = -1;
            }
            break;
        default:
            break;
    }
}

void CTutorial::render() {
    if (!visible) {
        return;
    }
    // A name with no picture draws nothing; the map is not grown by asking.
    const auto it = textures.find(signName);
    drawSprite(it != textures.end() ? it->second : nullptr, colour, signX, signY, true);
}

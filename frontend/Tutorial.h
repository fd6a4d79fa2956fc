#pragma once

#include "frontend/IMenuAbstract.h"

#include <map>
#include <string>

// The blocking tutorial screen: one sign in the middle of the screen while
// the world stands still, dismissed by a fresh press of the accept action
// once the sign is fully shown. A name it has no picture for shows nothing
// and still waits for the press.
class CTutorial : public IMenuAbstract {
public:
    static constexpr int kAccept = 10;
    static constexpr float kCloseDelay = 0.15f;

    void update(float dt) override;
    void render() override;
    void init(const TFrontendContext& context) override;
    void layoutLowRes() override;
    void layoutHighRes() override { layoutLowRes(); }
    void reset() override;

    void setName(const std::string& name) { signName = name; }

    std::map<std::string, const TTexture*> textures;
    float signX = 0.0f;
    float signY = 0.0f;
    std::string signName;
    int step = -1;
};

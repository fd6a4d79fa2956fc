#pragma once

#include "frontend/MenuYesNo.h"

// The pause menu of play. Yes (continue) is preselected; the answer is
// whether quitting was chosen: no, ESC. P (pad START) always continues.
// One layout serves both display classes.
class CMenuPause : public CMenuYesNo {
public:
    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override;
};

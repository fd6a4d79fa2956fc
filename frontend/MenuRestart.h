#pragma once

#include "frontend/MenuYesNo.h"

// The notice the options page shows when the resolution or the
// antialiasing changed: they take effect after a restart, and yes ends the
// program. Yes is preselected.
class CMenuRestart : public CMenuYesNo {
public:
    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override;
};

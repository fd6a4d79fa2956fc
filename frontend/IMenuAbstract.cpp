/*
 * Picks the menu's layout from the configured display class; without a config nothing is placed.
 */
#include "frontend/IMenuAbstract.h"

#include "base/Config.h"

void IMenuAbstract::layout() {
    if (context_ == nullptr || context_->config == nullptr) {
        return;
    }
    if (context_->config->isWideLayout()) {
        layoutHighRes();
    } else {
        layoutLowRes();
    }
}

/*
 * Keeps the slot pool's cycle in two flag vectors: available_ marks a slot not held, and used_
 * marks it handed out in this cycle. free_ counts the slots still to hand out. take and release
 * move single slots, while update turns a requested cooldown into a running one and starts a new
 * cycle when it expires.
 */
#include "characters/AttackSlots.h"

#include <algorithm>

CAttackSlots::CAttackSlots(int count, float cooldown)
    : count_(count > 0 ? count : 3),
      free_(count_),
      cooldownLeft_(cooldown > 0.0f ? cooldown : 0.5f),
      cooldown_(cooldownLeft_),
      available_(static_cast<std::size_t>(count_), true),
      used_(static_cast<std::size_t>(count_), false) {}

int CAttackSlots::take() {
    if (cooldownRequested_ || cooling_ || count_ < 1 || free_ < 1) {
        return -1;
    }
    for (int i = 0; i < count_; ++i) {
        if (available_[i] && !used_[i]) {
            available_[i] = false;
            used_[i] = true;
            --free_;
            return i;
        }
    }
    return -1;
}

void CAttackSlots::release(int slot) {
    if (slot < 0 || slot >= count_ || available_[slot]) {
        return;
    }
    available_[slot] = true;
    ++free_;
    // The cycle ends only when no slot is held. With two slots taken, the first release keeps the
    // cycle going. The second marks every slot used and requests the cooldown.
    if (std::all_of(available_.begin(), available_.end(), [](bool a) { return a; })) {
        std::fill(used_.begin(), used_.end(), true);
        cooldownRequested_ = true;
    }
}

void CAttackSlots::update(float dt) {
    if (cooldownRequested_) {
        cooldownRequested_ = false;
        cooldownLeft_ = cooldown_;
        cooling_ = true;
    }
    if (cooling_) {
        cooldownLeft_ -= dt;
        if (cooldownLeft_ <= 0.0f) {
            std::fill(available_.begin(), available_.end(), true);
            std::fill(used_.begin(), used_.end(), false);
            cooling_ = false;
        }
    }
}

void CAttackSlots::block() {
    free_ = 0;
    cooling_ = false;
    cooldownRequested_ = false;
    std::fill(available_.begin(), available_.end(), false);
    std::fill(used_.begin(), used_.end(), true);
}

void CAttackSlots::reset() {
    free_ = count_;
    std::fill(available_.begin(), available_.end(), true);
    std::fill(used_.begin(), used_.end(), false);
    cooling_ = false;
    // Every slot is free, but with the cooldown requested, take returns -1 until update has run a
    // full cooldown.
    cooldownRequested_ = true;
}

/*
 * Runs the cheerleader's own states on top of the melee alien. State -1 starts a cheer. Cheer
 * states 29 to 32 count stateTimer in seconds against the cheer's length and pick the next cheer
 * from a bag. Hearing or seeing the player, or a group alert, hands her to the melee behaviour.
 * Melee states below 29 go to CAlienMelee.
 */
#include "characters/AlienAnimadora.h"

#include "base/Random.h"
#include "characters/EnemyManager.h"

CAlienAnimadora::CAlienAnimadora(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                                 const std::string& aiType)
    : CAlienMelee(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienAnimadora;
    // The bag is filled here so the first pickCheer already has four cheers to choose from.
    refillBag();
}

void CAlienAnimadora::refillBag() {
    cheerBag_.clear();
    for (int s = kCheerFirst; s <= kCheerLast; ++s) {
        cheerBag_.push_back(s);
    }
}

int CAlienAnimadora::pickCheer() {
    if (cheerBag_.empty()) {
        refillBag();
    }
    // The bag is never empty here, so the range 0..size-1 is always valid.
    const int i = randomInt(0, static_cast<int>(cheerBag_.size()) - 1);
    const int cheer = cheerBag_[static_cast<std::size_t>(i)];
    cheerBag_.erase(cheerBag_.begin() + i);
    // Example: cheer 31 indexes kCheerFrames[2], giving 83 frames.
    cheerLength_ = kCheerFrames[cheer - kCheerFirst];
    if (cheerBag_.empty()) {
        refillBag();
    }
    return cheer;
}

bool CAlienAnimadora::dispatchState() {
    // States above 32 and below -1 belong to no one here and are left untouched.
    if (inCutscene || state < -1 || state > kCheerLast) {
        return true;
    }
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    if (state == -1) {
        stateTimer = 0.0f;
        typeId = kAlienAnimadora;
        setAnimState(pickCheer());
        return true;
    }
    if (state < kCheerFirst) {
        // The melee alien's own dying state also takes her body out of the
        // collision world, so a dead cheerleader blocks nobody.
        return CAlienMelee::dispatchState();
    }
    stateTimer += scaledDt;
    if (alerted) {
        reactToAlert();
    } else if (canHearPlayer() || canSeePlayer()) {
        go(kMeleeRaiseAlarm);
    } else if (stateTimer > cheerLength_ / 30.0f) {
        go(pickCheer());
    }
    return true;
}

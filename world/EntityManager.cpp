/*
 * Owns entities in slots addressed by index and generation, with a stack of free indices and a
 * queue of pending removals, and wires the member managers together in the constructor. update
 * runs the entities that existed at the start of the frame, then the managers on their scaled
 * steps, then the removals, and then clears the fresh flags. destroySlot empties a slot, bumps its
 * generation so old handles stop resolving, and puts its index back on the free stack. Entities
 * added during update are marked fresh and are skipped until the next frame.
 */
#include "world/EntityManager.h"

#include "base/TimeScaler.h"
#include "world/IEntity.h"

CEntityManager::CEntityManager() {
    TBarrilServices& barrelServices = barriles.getServices();
    barrelServices.explosions = &explosiones;
    barrelServices.effects = &effects;
    TExplosionServices& explosionServices = explosiones.getServices();
    explosionServices.effects = &effects;
    // The lambda captures this. barriles is declared before explosiones, so it outlives the
    // explosion manager that holds the lambda.
    explosionServices.hitExplosives = [this](const Vec3& centre, float radius, int damage) {
        barriles.hitInSphere(centre, radius, damage);
    };
}

CEntityManager::~CEntityManager() {
    // Empty slots are passed too, and destroySlot returns at once for them.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        destroySlot(i, false);
    }
}

void CEntityManager::load() {
    if (hud_ != nullptr) {
        hud_->init();
    }
    trackers.loadTrackers();
    carteles.load();
    explosiones.loadDefinitions();
}

void CEntityManager::reloadLevel(const std::function<void()>& refresh) {
    // A null refresh is skipped, so every step() call is a no-op when none is given.
    auto step = [&refresh] {
        if (refresh) {
            refresh();
        }
    };
    effects.destroyAll();
    step();
    carteles.reload();
    step();
    indicadores.clear();
    step();
    barriles.clear();
    step();
    explosiones.clear();
    step();
    if (hud_ != nullptr) {
        hud_->init();
    }
    step();
}

void CEntityManager::update(float dt) {
    // Without a scaler, all three steps equal dt.
    float playerStep = timeScaler_ != nullptr ? timeScaler_->getPlayerStep() : dt;
    float effectStep = timeScaler_ != nullptr ? timeScaler_->getEffectStep() : dt;
    float worldStep = timeScaler_ != nullptr ? timeScaler_->getWorldStep() : dt;

    updating_ = true;
    // Slots added from here on are fresh and wait for the next frame; the
    // loop reads the slot anew each time, as an update may add slots.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots_[i];
        // Slots being removed, empty slots and fresh slots are skipped. A slot emptied by an
        // earlier entity's update in this loop is skipped as well.
        if (slot.entity != nullptr && !slot.removing && !slot.fresh) {
            slot.entity->update(dt);
        }
    }
    updating_ = false;

    trackers.update(dt);
    // Effects age by the effect step; their paths move with the world.
    effects.update(effectStep, worldStep);
    carteles.update(playerStep);
    indicadores.update(dt);
    barriles.update(dt);
    explosiones.update(effectStep);
    if (hud_ != nullptr) {
        hud_->update(playerStep);
    }

    // Removals run before the fresh flags are cleared. Removals requested by the managers above
    // are carried out in this same frame.
    carryOutRemovals();
    for (Slot& slot : slots_) {
        slot.fresh = false;
    }
}

EntityHandle CEntityManager::add(std::unique_ptr<IEntity> entity) {
    if (entity == nullptr) {
        return EntityHandle();
    }
    std::uint32_t index;
    // Freed indices are reused last in, first out, and a new slot is appended only when none is
    // free.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.entity = std::move(entity);
    slot.removing = false;
    // An entity added while updating_ is true is marked fresh. Outside update the flag is false,
    // so the entity runs in the next update.
    slot.fresh = updating_;
    ++liveCount_;
    // The handle carries the slot's current generation. After a slot is freed and reused, its
    // generation goes from 1 to 2, so the new handle is {i, 2} and the old {i, 1} no longer
    // resolves.
    return EntityHandle{index, slot.generation};
}

IEntity* CEntityManager::resolve(EntityHandle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[handle.index];
    // A slot being removed stops resolving at once, which also keeps remove from queueing the same
    // index twice.
    if (slot.generation != handle.generation || slot.removing) {
        return nullptr;
    }
    return slot.entity.get();
}

bool CEntityManager::remove(EntityHandle handle) {
    if (resolve(handle) == nullptr) {
        return false;
    }
    slots_[handle.index].removing = true;
    removals_.push_back(handle.index);
    return true;
}

void CEntityManager::removeAllEntities() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        // Slots already queued are not queued again, so no index appears twice in removals_.
        if (slots_[i].entity != nullptr && !slots_[i].removing) {
            slots_[i].removing = true;
            removals_.push_back(i);
        }
    }
    carryOutRemovals();
}

void CEntityManager::carryOutRemovals() {
    while (!removals_.empty()) {
        std::vector<std::uint32_t> batch;
        // Swapping out the queue lets destroySlot push new removals (from deactivate, hooks or
        // destructors) into an empty removals_. The while loop then runs them in a later batch of
        // the same call.
        batch.swap(removals_);
        for (std::uint32_t index : batch) {
            destroySlot(index, true);
        }
    }
}

void CEntityManager::destroySlot(std::uint32_t index, bool runHooks) {
    // Moved out first: whatever the entity's deactivation, the hooks or its
    // destructor do, they never find it half-deleted in its slot.
    std::unique_ptr<IEntity> entity = std::move(slots_[index].entity);
    if (entity == nullptr) {
        return;
    }
    Slot& slot = slots_[index];
    slot.removing = true;
    // The bump makes every handle to this slot stale. On wrap-around it skips 0, which handles
    // never use: 0xFFFFFFFF plus 1 becomes 1.
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    --liveCount_;
    if (runHooks) {
        entity->deactivate();
        for (const ForgetHook& hook : forgetHooks_) {
            hook(entity.get());
        }
    }
    entity.reset();
    // The slot is reused only once the entity is gone.
    slots_[index].removing = false;
    slots_[index].fresh = false;
    freeSlots_.push_back(index);
}

#pragma once

// The world-side managers that live for the whole run (effects, trackers,
// signs, ground markers, barrels, explosions; the HUD it is handed), and the
// entities the world owns outright (catalogue objects placed by the level,
// scripts and the front end).
//
// Lifetimes: an entity added here is referred to across frames by its
// EntityHandle, never by a kept pointer. Removal is only requested during
// the frame; it is carried out at one fixed point, the end of update():
// the entity is deactivated, every forget-hook is told (the camera and the
// collision world drop what they hold of it), then it is deleted and its
// handle stops resolving. So no loop ever sees its list change under it,
// and an entity may remove itself, or another, from inside its update.

#include "render/CoreParticleCache.h"
#include "world/BarrilManager.h"
#include "world/CartelManager.h"
#include "world/EffectManager.h"
#include "world/ExplosionManager.h"
#include "world/IEntity.h"
#include "world/IHud.h"
#include "world/IndicadorSueloManager.h"
#include "world/TrackerManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTimeScaler;

struct EntityHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live entity
};

class CEntityManager {
public:
    using ForgetHook = std::function<void(IEntity*)>;

    // Ties the members to each other: barrels start explosions and smoke,
    // explosions burst effects and set off barrels.
    CEntityManager();
    // Entities go without their forget-hooks running: at exit the objects
    // the hooks reach may be gone already.
    ~CEntityManager();
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // Where update reads the player, effect and world steps; without one every
    // manager runs on the step update is given.
    void setTimeScaler(const CTimeScaler* scaler) { timeScaler_ = scaler; }

    // Once, after the catalogue: HUD, tracker, sign and explosion
    // definitions.
    void load();
    // At every level load; refresh (when given) runs after each step.
    void reloadLevel(const std::function<void()>& refresh = {});
    // The owned entities (in the order they were added), then trackers,
    // effects, signs, markers, barrels, explosions and the HUD; then the
    // removals requested so far are carried out.
    void update(float dt);
    // The HUD that load, reloadLevel and update run with the other members
    // (not owned; none leaves it out).
    void setHud(IHud* hud) { hud_ = hud; }
    IHud* getHud() const { return hud_; }
    void renderHud() {
        if (hud_ != nullptr) {
            hud_->render();
        }
    }

    // --- owned entities ---
    // The entity is owned here from now on. One added during update is
    // first updated in the next frame. A null entity gets the null handle.
    EntityHandle add(std::unique_ptr<IEntity> entity);
    // Null for the null handle, a handle whose entity is gone or is being
    // removed, and a handle whose slot now holds another entity.
    IEntity* resolve(EntityHandle handle) const;
    // Requests removal; the entity stops resolving now and is deleted at the
    // end of the current (or next) update. False for a stale handle.
    bool remove(EntityHandle handle);
    // Every owned entity goes at once, hooks included. Not during update.
    void removeAllEntities();
    // Told about each entity just before it is deleted.
    void addForgetHook(ForgetHook hook) { forgetHooks_.push_back(std::move(hook)); }
    std::size_t entityCount() const { return liveCount_; }

    // Members in the order they are built (destroyed in reverse: the
    // explosions first, the effects last, the particle cores they use after
    // them).
    // The game points the effects at its own cores, whose pools the renderer
    // draws (CEffectManager::setCoreCache); these serve an entity manager
    // built on its own.
    CCoreParticleCache particleCores;
    CEffectManager effects{particleCores};
    CTrackerManager trackers;
    CCartelManager carteles;
    CIndicadorSueloManager indicadores;
    CBarrilManager barriles;
    CExplosionManager explosiones;

private:
    struct Slot {
        std::unique_ptr<IEntity> entity;
        std::uint32_t generation = 1;
        bool removing = false;
        // Added during the update in progress: skipped until the next one.
        bool fresh = false;
    };

    // The fixed point: deactivate, tell the hooks, delete. Removals that a
    // deletion requests are carried out in the same pass.
    void carryOutRemovals();
    void destroySlot(std::uint32_t index, bool runHooks);

    const CTimeScaler* timeScaler_ = nullptr;
    IHud* hud_ = nullptr;
    std::vector<ForgetHook> forgetHooks_;
    // Declared last so the entities go before the managers they use.
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> removals_;
    std::size_t liveCount_ = 0;
    bool updating_ = false;
};

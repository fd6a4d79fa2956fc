#pragma once

// The one owner of the cows, the flying saucers and the menu barrel,
// addressed by group and slot. Group 1 of the cows holds the four menu cows
// in slots 0 to 3. Scripts create, steer and remove the actors; the menu
// controller selects the menu cows and reads the barrel.
//
// Removal: an actor that ends (by itself or by a script) asks for it here.
// Its slot is emptied and the camera forgets it at once, but the object is
// deleted only at a fixed point (the end of update, or the end of a kill-all
// run), so no actor is deleted while one of its own operations runs, and
// the update loop never sees a list shrink under it: it skips empty slots
// and a saucer group emptied during the loop gives up its slot list after
// the loop.

#include "base/Math.h"
#include "characters/StateTable.h"
#include "characters/XMLOvnis.h"
#include "characters/XMLVacas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCollisionWorld;
class IEntity;
class TClementina;
class TEfecto;
class TOvni;
class barril_menu;

// What the actors ask of the game. Every member may be left unset: that
// part of the work is then skipped.
struct TActorServices {
    CCollisionWorld* collisionWorld = nullptr;
    // Called for every cow and saucer just before it is deleted.
    std::function<void(IEntity*)> forgetEntity;
    // A started, inactive effect from the named particle file.
    std::function<std::unique_ptr<TEfecto>(const std::string&)> createEffect;
    std::function<void(const std::string&, bool)> playSound;
    std::function<void(float)> updateTrackers;
    // The time step of particles and effects this frame.
    std::function<float()> effectStep;
};

class CActorManager {
public:
    // Group and slot numbers above this are refused (and logged) by the
    // creation operations: a script's -1 or a stray huge number would
    // otherwise grow the lists to billions of slots.
    static constexpr unsigned kMaxSlotNumber = 1023;

    CActorManager();
    ~CActorManager();
    CActorManager(const CActorManager&) = delete;
    CActorManager& operator=(const CActorManager&) = delete;

    // Reads the three parameter files from `folder`; a missing file or
    // element keeps the defaults. False when any file failed to load.
    bool loadParameters(const std::string& folder);
    // In-memory tuning, for tests and tools.
    void setCowParams(const TCowParams& params, const TStateTable& states);
    void setUfoParams(const TUfoParams& params, const TStateTable& states);
    void setBarrelStates(const TStateTable& states) { barrelStates_ = states; }
    void setServices(const TActorServices& services) { services_ = services; }

    // Saucers, then cows, then the barrel.
    void update(float dt);

    void createCows(const Vec3& where, float yaw, unsigned group, unsigned index,
                    const std::vector<Vec3>& waypoints);
    void createBossCows(const Vec3& where, float yaw, unsigned group, unsigned index);
    void createMenuCows(const Vec3& where, float yaw, unsigned group, unsigned index);
    // cowGroup / cowIndex -1: no cow.
    void createUfos(const Vec3& where, float yaw, float height, unsigned group, unsigned index,
                    int cowGroup, int cowIndex, const std::vector<Vec3>& waypoints,
                    bool waitsForTakeOff, bool smoke);
    // cowGroup / cowIndex -1: no cow; otherwise a new herd cow is made in
    // that slot, already aboard.
    void createUfosWithDisplacement(const Vec3& where, float yaw, float height, unsigned group,
                                    unsigned index, int cowGroup, int cowIndex, bool smoke);
    void createMenuBarrel(const Vec3& where, float yaw);
    void destroyMenuBarrel();

    void killUfo(unsigned group, unsigned index);
    void killCow(unsigned group, unsigned index);
    void killAllUfos();
    void killAllCows();
    void killAll();

    // Called by the actor itself: `actor` must be the one in the slot (a
    // stale request for a slot since refilled is ignored).
    void removeCow(unsigned group, unsigned index, TClementina* actor);
    void removeUfo(unsigned group, unsigned index, TOvni* actor);

    void showUfo(unsigned group, unsigned index);
    void hideUfo(unsigned group, unsigned index);
    void activateUfo(unsigned group, unsigned index);
    void activateUfoWith(unsigned group, unsigned index, int axis, float limit);
    void takeOffUfo(unsigned group, unsigned index);
    void markUfoOffScene(unsigned group, unsigned index);
    void markCowOffScene(unsigned group, unsigned index);
    void setUfoLateralSpeed(unsigned group, unsigned index, float speed);
    void setUfoVerticalSpeed(unsigned group, unsigned index, float speed);

    bool hasCow(unsigned group, unsigned index) const { return getCow(group, index) != nullptr; }
    bool hasUfo(unsigned group, unsigned index) const { return getUfo(group, index) != nullptr; }
    TClementina* getCow(unsigned group, unsigned index) const;
    TOvni* getUfo(unsigned group, unsigned index) const;
    // "vaca" names the cows, anything else the saucers; null for no actor.
    IEntity* getActor(const std::string& type, unsigned group, unsigned index) const;

    void selectFirstMenuCow();
    void selectNextMenuCow();
    void selectPreviousMenuCow();
    // Null when there is no menu cow at the selected index.
    TClementina* getSelectedMenuCow() const;
    int getSelectedMenuCowIndex() const { return selectedMenuCow_; }
    barril_menu* getMenuBarrel() const { return barrel_.get(); }
    // The menu cows and the barrel hold up boards naming the menu's entries
    // (their trackers' items); they show only while the main menu is up.
    // Kept from then on, also for menu actors made later, since an actor's
    // own activation brings its items back.
    void setMenuBoardsShown(bool shown);
    bool areMenuBoardsShown() const { return menuBoardsShown_; }

    std::size_t cowGroupCount() const { return cows_.size(); }
    std::size_t ufoGroupCount() const { return ufos_.size(); }
    std::size_t cowSlotCount(unsigned group) const;
    std::size_t ufoSlotCount(unsigned group) const;
    const TCowParams& getCowParams() const { return cowParams_; }
    const TUfoParams& getUfoParams() const { return ufoParams_; }

    // For the actors.
    std::unique_ptr<TEfecto> createEffect(const std::string& name) const;
    void playSound(const std::string& name, bool restart) const;
    void advanceTrackers(float dt) const;
    float effectStep() const;

private:
    friend class CActorManagerBusy;
    using CowGroup = std::vector<std::unique_ptr<TClementina>>;
    using UfoGroup = std::vector<std::unique_ptr<TOvni>>;

    // False, with a warning naming the operation, for a group or index
    // above kMaxSlotNumber.
    static bool slotNumbersAccepted(const char* operation, unsigned group, unsigned index);
    void storeCow(unsigned group, unsigned index, std::unique_ptr<TClementina> cow);
    void storeUfo(unsigned group, unsigned index, std::unique_ptr<TOvni> ufo);
    // Deletes what was removed, and drops the slot lists of saucer groups
    // left with no saucer. Never called while an actor operation runs.
    void flushRemoved();
    // Puts the boards of the active menu actors in or out of the render
    // lists as menuBoardsShown_ says.
    void applyMenuBoards();

    std::vector<CowGroup> cows_;
    std::vector<UfoGroup> ufos_;
    TCowParams cowParams_;
    TUfoParams ufoParams_;
    TStateTable cowStates_;
    TStateTable barrelStates_;
    TStateTable ufoStates_;
    int selectedMenuCow_ = -1;
    std::unique_ptr<barril_menu> barrel_;
    bool menuBoardsShown_ = true;

    TActorServices services_;
    std::vector<std::unique_ptr<IEntity>> removed_;
    std::vector<unsigned> emptiedUfoGroups_;
    int busy_ = 0;  // > 0 while a loop or an actor operation runs
};

#pragma once

// The one owner of everything hostile in a level: the alien groups with
// their aliens and spawn points, the enemy shots, and the throw pools that
// limit how many aliens throw at once.
//
// Aliens are addressed by (group, index): the group indexes the group
// vector, the index is the alien's slot in that group; both grow on demand.
// Commands naming a group or slot that does not exist, or an empty slot, do
// nothing. Removal happens only through removeAlien / projectileEnded: they
// null the entry and delete the object; the update loops skip null entries
// and never erase entries while they run, so an alien (or a shot) may end
// itself, or another one, in the middle of the loop.

#include "base/Math.h"
#include "characters/AttackSlots.h"
#include "characters/XMLBoss.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAlienTnt;
class CCollisionWorld;
class CFinal_Boss;
class CSpawnPoint;
class IEntity;
class IIAAlien;
class TEntityPlayer;
class TEfecto;
class TProyectil;
class TTnt;
class XMLTiposIA;
struct TBossServices;

// Type ids every alien stores; the manager chooses death and removal by it.
enum AlienTypeId {
    kAlienBase = 0,
    kAlienMelee = 1,
    kAlienPistolero = 2,
    kAlienEngineer = 3,
    kAlienCaidoCielo = 4,
    kAlienCutsceneBase = 5,
    kAlienJimbo = 6,
    kAlienMeon = 7,
    kAlienTnt = 8,
    kAlienBarriles = 9,
    kAlienDinamitero = 10,
    kAlienGagTren = 11,
    kAlienCobardica = 12,
    kAlienAnimadora = 13,
};

// The melee family shares the alert, calm and death of the melee alien.
bool isMeleeFamily(int typeId);

// A script's alien place "x, y, z, yaw", the yaw in degrees (a comma after a
// number is ignored): false, with a warning, unless four numbers are there.
bool readAlienPlace(const std::string& text, Vec3& position, float& yaw);

struct TAlienGroup {
    // Slot i holds the alien with index i, or null. Grows only while the
    // group lives; destroyGroup empties it.
    std::vector<std::unique_ptr<IIAAlien>> slots;
    // Spawned into this group and not yet removed; a dying alien still counts.
    int liveCount = 0;
    std::unique_ptr<CSpawnPoint> spawnPoint;

    TAlienGroup();
    ~TAlienGroup();
    TAlienGroup(TAlienGroup&&) noexcept;
    TAlienGroup& operator=(TAlienGroup&&) noexcept;
};

// What the aliens and shots reach of the game. Any part may be left empty:
// without a player nobody is seen or hit, without a collision world no body
// is registered and no ray is blocked, the hooks do nothing.
struct TEnemyServices {
    TEntityPlayer* player = nullptr;
    CCollisionWorld* collisionWorld = nullptr;
    // AI types by name; null gives every alien the default values.
    const XMLTiposIA* aiTypes = nullptr;
    std::function<void(const std::string& name, const Vec3& position)> spawnEffect;
    std::function<void(const std::string& name)> playSound;
    // Called just before an alien is deleted (the camera stops following it).
    std::function<void(IEntity*)> forgetEntity;
    // After characters are removed in bulk, trackers run once with a tiny step.
    std::function<void()> settleTrackers;
    // (position, definition, three values) -> false when the explosion is
    // not kept; the thrown sticks show smoke instead.
    std::function<bool(const Vec3&, const std::string&, int, int, int)> spawnExplosion;
    // Landing markers of thrown sticks: an id, later removed by it.
    std::function<int(const Vec3&)> createMarker;
    std::function<void(int)> removeMarker;
    // A started, inactive effect the caller owns (fuse, missile trail).
    std::function<std::unique_ptr<TEfecto>(const std::string& name)> createEffect;
    // A barrel of that model variant starts rolling along its path.
    std::function<void(int variant)> createBarrel;
    // The level script function of that name runs after delay seconds.
    std::function<void(float delay, const std::string& name)> enqueueScript;
};

class CEnemyManager {
public:
    static constexpr int kBarrelSlots = 2;
    static constexpr int kTntSlots = 1;
    static constexpr float kThrowCooldown = 0.5f;
    // Groups and slots are vectors indexed by the numbers the scripts give;
    // higher numbers are refused with a warning rather than grown to.
    static constexpr int kMaxSlotNumber = 1023;

    CEnemyManager();
    // Shots, groups, spawn points and aliens go; nothing else is told.
    ~CEnemyManager();
    CEnemyManager(const CEnemyManager&) = delete;
    CEnemyManager& operator=(const CEnemyManager&) = delete;

    void setServices(const TEnemyServices& services) { services_ = services; }
    const TEnemyServices& services() const { return services_; }

    // Spawn points, then the aliens of each group (those spawned this frame
    // included), then the shots; a shot list left without live shots is
    // emptied; last the throw pools' cooldowns.
    void update(float dt);

    // --- spawning (null when nothing was made) ---
    // A negative group or index makes nothing. An occupied slot's alien
    // leaves at once (without a death) before the new one takes the slot.
    IIAAlien* spawnAlienMelee(const std::string& catalogueName, const std::string& catalogueGroup,
                              const std::string& aiType, const Vec3& position, float yaw, int group,
                              int index, bool hasWaypoints, const std::vector<Vec3>& waypoints);
    IIAAlien* spawnAlienPistolero(const std::string& catalogueName,
                                  const std::string& catalogueGroup, const std::string& aiType,
                                  const Vec3& position, float yaw, int group, int index,
                                  bool hasWaypoints, const std::vector<Vec3>& waypoints);
    // The place is "x, y, z, yaw" (yaw in degrees); fewer than four numbers
    // make nothing (reported).
    IIAAlien* spawnAlienMeleeAt(const std::string& catalogueName, const std::string& catalogueGroup,
                                const std::string& aiType, const std::string& place, int group,
                                int index, bool hasWaypoints, const std::vector<Vec3>& waypoints);
    IIAAlien* spawnAlienPistoleroAt(const std::string& catalogueName,
                                    const std::string& catalogueGroup, const std::string& aiType,
                                    const std::string& place, int group, int index,
                                    bool hasWaypoints, const std::vector<Vec3>& waypoints);
    // The engineer, the sky-fallen alien and the cheerleader (who always
    // takes the AI type "animadora"); the "At" forms and the cheerleader
    // read the place as "x, y, z, yaw" like the melee ones.
    IIAAlien* spawnAlienEngineer(const std::string& catalogueName,
                                 const std::string& catalogueGroup, const std::string& aiType,
                                 const Vec3& position, float yaw, int group, int index);
    IIAAlien* spawnAlienCaidoCielo(const std::string& catalogueName,
                                   const std::string& catalogueGroup, const std::string& aiType,
                                   const Vec3& position, float yaw, int group, int index);
    IIAAlien* spawnAlienEngineerAt(const std::string& catalogueName,
                                   const std::string& catalogueGroup, const std::string& aiType,
                                   const std::string& place, int group, int index);
    IIAAlien* spawnAlienCaidoCieloAt(const std::string& catalogueName,
                                     const std::string& catalogueGroup, const std::string& aiType,
                                     const std::string& place, int group, int index);
    IIAAlien* spawnAlienAnimadora(const std::string& catalogueName,
                                  const std::string& catalogueGroup, const std::string& place,
                                  int group, int index);
    // An alien of the given type id (AlienTypeId) through that kind's own
    // spawn; the waypoints reach only the kinds that walk them. Null (and
    // reported) for a type id without a spawn here.
    IIAAlien* spawnAlienOfType(int typeId, const std::string& catalogueName,
                               const std::string& catalogueGroup, const std::string& aiType,
                               const Vec3& position, float yaw, int group, int index,
                               bool hasWaypoints, const std::vector<Vec3>& waypoints);
    // Replaces the group's spawn point; the group's slot list is cleared
    // and its live count set to 0 (for a group that holds no alien).
    CSpawnPoint* createSpawnPoint(int group, float interval, int burstSize, const Vec3& position,
                                  float yaw, const std::vector<Vec3>& waypoints, int endCondition,
                                  float timeLimit, int unused, int maximum,
                                  const std::string& catalogueName,
                                  const std::string& catalogueGroup);

    // The throwers. The place is "x, y, z, yaw" as for spawnAlienMeleeAt.
    IIAAlien* spawnAlienBarriles(const std::string& catalogueName,
                                 const std::string& catalogueGroup, const std::string& aiType,
                                 const std::string& place, int group, int index);
    IIAAlien* spawnAlienDinamitero(const std::string& catalogueName,
                                   const std::string& catalogueGroup, const std::string& aiType,
                                   const std::string& place, int group, int index);
    // A train rider of AI type "alien_tren", its body out of the collision
    // world; the train places it on its piece.
    CAlienTnt* spawnAlienTnt(const std::string& catalogueName, const std::string& catalogueGroup,
                             int group, int index);

    // --- groups and aliens ---
    bool noAliensAlive() const { return liveAliens_ < 1; }
    int getLiveAlienCount() const { return liveAliens_; }
    int groupCount() const { return static_cast<int>(groups_.size()); }
    // No live alien, and no spawn point or a finished one; true for a group
    // that does not exist.
    bool isGroupOver(int group) const;
    int getGroupAliveCount(int group) const;
    // Null for a group or slot out of range, or an empty slot.
    const TAlienGroup* getGroup(int group) const;
    IIAAlien* findAlien(int group, int index) const;
    // Grows the group vector to hold `group`; negative groups and those
    // above kMaxSlotNumber are refused (null).
    TAlienGroup* growGroups(int group);

    void alertGroup(int group);
    void calmGroup(int group);
    void stopSpawnPoint(int group);
    void killAlien(int group, int index);
    void killGroup(int group);
    void destroyAlien(int group, int index);
    void destroyGroup(int group);
    void destroyAll();
    void enterCutscene();
    void leaveCutscene();
    void setAlienInCutscene(int group, int index, bool on);
    // The engineer in that slot leaves in his saucer; any other alien, or a
    // dying engineer, is left alone.
    void takeOffEngineerUfo(int group, int index);

    // Live counts down, slot nulled, the camera told, the alien deleted.
    // Expects an occupied slot (anything else is reported and ignored). The
    // caller must not touch the alien afterwards.
    void removeAlien(int group, int index, int typeId);

    // --- throw pools ---
    int takeBarrelSlot() { return barrelSlots_ ? barrelSlots_->take() : -1; }
    void releaseBarrelSlot(int slot);
    void resetBarrelSlots();
    int takeTntSlot() { return tntSlots_ ? tntSlots_->take() : -1; }
    void releaseTntSlot(int slot);
    void resetTntSlots();

    // --- shots ---
    TProyectil* createProjectile(const Vec3& origin, float yaw, int damage);
    // Deletes the shot; then, when the index names its entry, nulls it and
    // counts it out. The shot calls it on itself and returns at once.
    void projectileEnded(int listIndex, TProyectil* projectile);
    void purgeProjectiles();
    int getLiveProjectileCount() const { return liveProjectiles_; }
    std::size_t getProjectileListSize() const { return projectiles_.size(); }
    TProyectil* getProjectile(std::size_t i) const { return projectiles_[i].get(); }
    // A dynamite stick ("tnt") or a missile ("misil") thrown from origin to
    // land on target after its flight time.
    TTnt* createTnt(const Vec3& origin, const Vec3& target, int damage, float explosionValue);
    TTnt* createMissile(const Vec3& origin, const Vec3& target, int damage, float explosionValue);
    void tntEnded(int listIndex, TTnt* tnt);
    // Every stick in flight goes, its landing marker first.
    void purgeTnts();
    // Debug view: a wire sphere on every stick in flight and a smaller one
    // on its fuse or trail, through the debug drawer bound for the frame.
    void renderDebugTnts() const;
    int getLiveTntCount() const { return liveTnts_; }
    std::size_t getTntListSize() const { return tnts_.size(); }

    // The spawn sequence every kind shares: the alien is placed, built from
    // the catalogue, activated and stored in slot (group, index), replacing
    // (removing at once) an alien already there. Null for a negative group
    // or index.
    IIAAlien* spawnAlien(std::unique_ptr<IIAAlien> alien, const std::string& catalogueName,
                         const std::string& catalogueGroup, const Vec3& position, float yaw,
                         int group, int index);
    // The end of every spawn: the built alien goes into slot (group, index),
    // replacing (removing at once) an alien already there, and is counted.
    IIAAlien* storeAlien(std::unique_ptr<IIAAlien> alien, int group, int index);
    // False for a negative slot, and with a warning for one above
    // kMaxSlotNumber.
    static bool slotAccepted(int index);
    // A script's place and slot read, then spawn(position, yaw) makes the
    // alien there; null (nothing made) for a short place or a negative
    // group or index.
    template <typename Spawn>
    IIAAlien* spawnAtPlace(const std::string& place, int group, int index, Spawn&& spawn) {
        Vec3 position(0.0f);
        float yaw = 0.0f;
        if (group < 0 || index < 0 || !readAlienPlace(place, position, yaw)) {
            return nullptr;
        }
        return spawn(position, yaw);
    }

    // --- the scripted aliens ---
    // Places are "x, y, z, yaw" as for the other kinds; a short place, a
    // negative group or index make nothing. The coward runs to goal.
    IIAAlien* spawnJimboCutscene(const std::string& catalogueName,
                                 const std::string& catalogueGroup, const std::string& aiType,
                                 const std::string& place, int group, int index);
    IIAAlien* spawnMeonCutscene(const std::string& catalogueName, const std::string& catalogueGroup,
                                const std::string& aiType, const std::string& place, int group,
                                int index);
    IIAAlien* spawnAlienGag(const std::string& catalogueName, const std::string& catalogueGroup,
                            const std::string& place, int group, int index);
    IIAAlien* spawnCobardica(const std::string& catalogueName, const std::string& catalogueGroup,
                             const std::string& place, const Vec3& goal, int group, int index);
    // Commands for one kind leave an alien of any other kind alone.
    void fireJimboCutscene(int group, int index);
    // The run flag of a gag alien or a coward.
    void startGagChase(int group, int index);
    void stopGagChase(int group, int index);
    void startCowards(int group);
    // killAlien's part for Meon, the gag alien and the coward: their own
    // death started, true; false for any other kind.
    bool startScriptedDeath(IIAAlien* alien);
    // --- the final boss (updated first, before the groups) ---
    // The place must hold four numbers ("x, y, z, yaw"), yet the boss places
    // itself from its tuning. A boss already there goes first. Null when
    // the place does not read.
    CFinal_Boss* createBoss(const std::string& catalogueName, const std::string& catalogueGroup,
                            const std::string& place);
    CFinal_Boss* getBoss() const { return boss_.get(); }
    // While the boss runs its own update (its hint calls a script that may
    // ask for this) it is only unhooked; it is deleted once its update ends.
    void deleteBoss();
    // Reads the tuning from the file; a missing or broken file leaves the
    // defaults (reported). False on any problem.
    bool loadBossTuning(const std::string& path);
    void setBossTuning(const TBossTuning& tuning) { bossTuning_ = tuning; }
    const TBossTuning& getBossTuning() const { return bossTuning_; }
    // What every boss made from now on reaches of the game.
    void setBossServices(const TBossServices& services);
    // Where the boss camera modes look: the boss's place, kept by the boss.
    void setBossCameraPlace(const Vec3& where, float facing) {
        bossCameraPosition_ = where;
        bossCameraYaw_ = facing;
    }
    Vec3 getBossCameraPosition() const { return bossCameraPosition_; }
    float getBossCameraYaw() const { return bossCameraYaw_; }

private:
    bool slotOccupied(int group, int index) const;
    TTnt* throwTnt(const Vec3& origin, const Vec3& target, int damage, float explosionValue,
                   bool missile);

    TEnemyServices services_;
    int liveAliens_ = 0;
    int liveProjectiles_ = 0;
    int liveTnts_ = 0;
    std::vector<std::unique_ptr<TTnt>> tnts_;               // null once ended
    std::vector<std::unique_ptr<TProyectil>> projectiles_;  // null once ended
    std::unique_ptr<CAttackSlots> barrelSlots_;
    std::unique_ptr<CAttackSlots> tntSlots_;
    std::vector<TAlienGroup> groups_;
    std::unique_ptr<CFinal_Boss> boss_;
    std::unique_ptr<CFinal_Boss> retiredBoss_;  // unhooked during its own update
    bool updatingBoss_ = false;
    TBossTuning bossTuning_;
    std::unique_ptr<TBossServices> bossServices_;
    Vec3 bossCameraPosition_{-4.512f, 48.87f, 300.0f};
    float bossCameraYaw_ = 3.1415927f;
};

#pragma once

// The giant robot of the last level. It stands in its arena, turns and walks
// inside it, and at intervals that shorten as it loses life jumps to its
// attack place and fires a volley of missiles, sweeps a laser or punches
// the ground. Standing, it cannot be hurt: a hit on one of its two weak
// points (CWeakness, on its calves) makes it fall, and only while it lies
// fallen or while its fist is stuck after a missed punch do the player's
// blows lower its life. Its death ends the game with the "you_win" sign and,
// eight seconds later, the end credits.
//
// The enemy manager creates, updates and deletes it; the manager's tuning
// record (parametrosBoss.xml) is copied in by reset. Hit volumes of the boss
// are never registered in the collision world: the hit tests hand them to
// CCollisionWorld::queryCharactersTouching, which adds them for the query.
//
// What the boss reaches of the game (sounds, effects, explosions, signs,
// the HUD, the game state, the scripts, the camera and the input) goes
// through TBossServices; a hook left unset is skipped, so a test wires only
// what it watches.

#include "characters/Personaje.h"
#include "characters/XMLBoss.h"
#include "world/Explosion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEnemyManager;
class CObjeto_colision;
class CObjeto_colision_LOD;
class CWeakness;
struct TBossObstaclePart;
class IEntity;
class TEntityPlayer;

enum BossState {
    kBossInit = -1,
    kBossWaiting = 0,
    kBossIntro = 1,
    kBossIdle = 2,
    kBossRotate = 3,
    kBossChooseWalk = 4,
    kBossWalkForward = 5,
    kBossWalkBackward = 6,
    kBossTaunt = 7,
    kBossJumpToAttack = 8,
    kBossChooseAttack = 9,
    kBossMissiles = 10,
    kBossLaser = 11,
    kBossPunch = 12,
    kBossAfterPunch = 13,
    kBossJammed = 14,
    kBossWalkBack = 15,
    kBossJumpBack = 16,
    kBossFalling = 17,
    kBossFallen = 18,
    kBossGettingUp = 19,
    kBossHitWhileFallen = 20,
    kBossDying = 21,
    kBossWon = 22,
};

struct TBossServices {
    std::function<void(const std::string& name, bool restart)> playSound;
    std::function<void(const std::string& name, const Vec3& where)> spawnEffect;
    // A started, inactive effect the boss owns (the stuck fist's sparks).
    std::function<std::unique_ptr<IEntity>(const std::string& name)> createEffect;
    std::function<void(const Vec3& where, const std::string& name)> spawnExplosion;
    std::function<void(const Vec3& where, const std::string& name, float delay)> queueExplosion;
    // The definition the punch's own explosion starts from, and what it
    // reaches; without both the punch jumps without its explosion.
    std::function<TExplosionData(const std::string& name)> explosionDefinition;
    const TExplosionServices* explosionServices = nullptr;
    std::function<void(const std::string& name, float fadeIn, float stay, float tintTime)> showSign;
    std::function<void(const std::string& name)> hideSign;
    std::function<void(bool visible)> setHudVisible;
    std::function<void(int state)> setGameState;
    // Queues a level-script call (the timed queue runs it later in the
    // frame): a script must not run inside the boss's own update.
    std::function<void(const std::string& function, float delay)> queueScript;
    std::function<void()> clearScriptQueue;
    std::function<void(int mode)> setCameraMode;
    std::function<void()> cameraShake;
    std::function<void(float seconds, float strength)> startRumble;
    std::function<void()> disableInput;
    std::function<void(const std::string& text, std::uint32_t colour)> addDebugLine;
};

// The order of the three attacks: every cycle of three draws gives each
// once, in random order. 0 punch, 1 missiles, 2 laser.
struct TBossAttackBag {
    std::array<bool, 3> used{};
    int step = 0;

    int next();
    void clear() {
        used = {};
        step = 0;
    }
};

class CFinal_Boss;

// Small explosions on random bones of the wounded boss, more often as its
// life drops. Quiet until the first damage.
class CBossDamageSparks {
public:
    CBossDamageSparks(CFinal_Boss* owner, float maxLife);

    void update(float dt, float life);
    void fillBones();
    std::string takeRandomBone();
    void chooseInterval(float life);

    CFinal_Boss* owner;
    float clock = 0.0f;
    bool started = false;
    float lastLife;
    float highThreshold;
    float lowThreshold;
    float interval = 0.0f;
    std::vector<std::string> bones;  // not yet used in the current cycle
};

class CFinal_Boss : public IPersonaje {
public:
    // Fixed geometry of the arena and of the attacks.
    static constexpr float kPunchTargetX = -4.512f;
    static constexpr float kPunchTargetZ = 270.0f;
    static constexpr float kPlayerOffAxis = 0.2617994f;  // 15 degrees
    static constexpr int kLaserKillDamage = 1000;
    static constexpr float kWonDuration = 8.0f;
    // The spheres the stuck fist puts in the hero's way: in the fist and
    // along the forearm.
    static constexpr int kFistObstacleCount = 2;
    static constexpr std::uint32_t kDebugColour = 0xFF0000FF;
    // The sign the level's "tutorial_boss" shows: how to reach the weak
    // points.
    static constexpr const char* kHintSign = "tut_puntos_debiles";

    explicit CFinal_Boss(CEnemyManager* manager);
    // Everything the boss owns goes: weak points, hit boxes, the stuck
    // fist's effect, the obstacles (out of the collision world first).
    ~CFinal_Boss() override;

    void update(float dt) override;
    // The boss frame; false once the boss is frozen in its won state.
    bool step(float dt);
    // A blow of the player on the head or forearm box; returns the life.
    int hit(int damage, const Vec3* source) override;
    // The player's melee volume against the head and forearm boxes, while
    // the boss is vulnerable: a box is struck when it is new to the
    // player's hit list, or listed while the boss is no longer untouchable.
    // Returns the number of strikes (the player gives feedback for each).
    int takeMeleeStrikes(CObjeto_colision& volume, int damage, const Vec3& source,
                         std::vector<CObjeto_colision*>& playerHitList);
    // Tuning, state names and death explosions from the manager; no state
    // changes.
    void reset() override;
    // Starts the fight (state 0 waits for it).
    void activateFight() { active = true; }
    void onWeakPointHit() {
        weakPointHitPending = true;
        weakPointFound = true;
    }
    bool areWeakPointsExposed() const { return state >= kBossIdle && state <= kBossTaunt; }
    // The boss's body capsule goes: it hits and is hit by its own volumes.
    void removeBodyCollision();
    // The laser beam model carried by the boss's tracker.
    void laserOn();
    void laserOff();
    // The beam runs from the head down to the floor on its hit box's middle
    // line (the box's yaw), where the hero stands along it.
    void aimBeam(float angle);
    void renderDebugCollision() const;

    void setServices(const TBossServices& services) { services_ = services; }
    const TBossServices& services() const { return services_; }
    TEntityPlayer* player() const;

    // --- operations of the states ---
    void turnTowardsPoint(const Vec3& point, float maxDegrees, float halfTurnTime);
    bool isPlayerOffAxis(bool playTurn);
    void startTaunt();
    void chooseAttackInterval();
    void clampAttackInterval();
    // 0 both steps free, 1 only ahead, 2 only behind, -1 neither.
    int checkArena(bool shrinking) const;
    void placeBox(CObjeto_colision& box, const Vec3& point, float boxYaw) const;
    void glideTo(const Vec3& target, float endTime);
    // Turns as glideTo moves: the heading reaches the goal when the window
    // closes, whatever the frame rate (a turn bounded per frame falls short
    // at a low one, and the window's end would swing the robot round).
    void turnWithin(float goalYaw, float endTime);
    bool punchHitTest(CObjeto_colision& box, float damage);
    void laserHitTest(CObjeto_colision& box, float damage);
    void updateBodyObstacles();
    // The beam's absolute yaw at state time t.
    float laserAngle(float t) const;
    Vec3 bonePosition(const std::string& bone) const;
    // The height of the arena's floor under a point: the collision world's
    // ground there, or the stage centre's height where it has none.
    float floorUnder(float x, float z) const;
    // A bone's world rotation and position as the update before the last
    // left them (see IModelSkeleton::getBoneAbsolute): with the last, how the
    // pose is moving. False for an id the skeleton lacks, or before two
    // updates.
    bool getBoneAbsoluteBefore(int boneId, Quat& rotation, Vec3& translation) const;
    // Where an obstacle sphere of the body stands in the current pose.
    Vec3 obstaclePlace(const TBossObstaclePart& part) const;
    // The same in a pose given by its bones' world rotations and positions.
    static Vec3 obstaclePlace(const TBossObstaclePart& part, int bone, const std::vector<Quat>& rotations,
                              const std::vector<Vec3>& translations, const Vec3& fallback);

    CEnemyManager* manager;
    int bossLife = 0;
    float frameTime = 0.0f;
    float stateTime = 0.0f;
    float attackClock = 0.0f;
    float attackInterval = 0.0f;
    float idleDuration = 0.0f;  // frames
    std::unique_ptr<CBossDamageSparks> damageSparks;
    std::array<std::unique_ptr<CObjeto_colision_LOD>, kFistObstacleCount> fistObstacles;
    // The fallen body's spheres, filling every block of it, and under each
    // its skirt on the floor (both empty while the boss stands).
    std::vector<std::unique_ptr<CObjeto_colision_LOD>> bodyObstacles;
    std::vector<std::unique_ptr<CObjeto_colision_LOD>> bodySkirts;
    bool bodyObstaclesOn = false;
    // Where the body's spheres will lie once the fall has brought it down,
    // worked out as the fall starts (empty otherwise): whoever stands there is
    // moved out of the way as the body comes down on him.
    struct TLandingSphere {
        Vec3 centre;
        float radius;
    };
    std::vector<TLandingSphere> landing;
    // The falling body's way down, worked out as the fall starts (empty
    // otherwise): its pose at moments of the fall (state times), each as its
    // bones' world rotations and positions by bone id.
    struct TFallPose {
        float time = 0.0f;
        std::vector<Quat> rotations;
        std::vector<Vec3> translations;
    };
    std::vector<TFallPose> fallPath;
    Vec3 punchTarget{0.0f};
    float punchYaw = 0.0f;
    bool punchConnected = false;
    bool actionDone = false;
    bool cameraSwitched = false;
    bool stepSoundA = false;
    bool stepSoundB = false;
    bool weakPointFound = false;
    float hintClock = 0.0f;
    std::array<std::unique_ptr<CObjeto_colision_LOD>, 2> punchBoxes;
    std::vector<CObjeto_colision*> hitList;
    float fallClock = 0.0f;
    bool weakPointHitPending = false;
    float hitFlashClock = 0.0f;
    bool active = false;
    // The intro's show-off freeze has run (it runs once per intro).
    bool showOffDone = false;
    int missileCount = 1;
    TBossAttackBag attackBag;
    TBossTuning tuning;
    TExplosion jumpExplosion;
    std::unique_ptr<IEntity> jammedEffect;
    std::vector<TBossExplosionEffect> deathExplosions;
    int nextDeathExplosion = 0;
    bool vulnerable = false;
    std::unique_ptr<CObjeto_colision_LOD> headBox;
    std::unique_ptr<CObjeto_colision_LOD> forearmBox;
    std::unique_ptr<CObjeto_colision_LOD> laserBox;
    std::array<std::unique_ptr<CWeakness>, 2> weakPoints;
    bool animate = true;

protected:
    // The walk back from the punch carries the robot on the straight way
    // from where it punched to the stage's centre, turning it to the
    // centre's heading on the way, as far as its clip has walked of that
    // way: it stands at the centre, facing the centre's way, when its logic
    // puts it there. Elsewhere the clips' root motion moves it along its
    // heading.
    void applyRootMotion(const Vec3& motion) override;

private:
    static float frames(float v) { return v / 30.0f; }
    void startWalkBack();
    void planLanding();
    // Moves the characters that stand where the body will lie out of its
    // way, each no farther in a frame than the parts coming down over him
    // move in it.
    void clearLanding();
    void idle(float durationFrames);
    void startDeath(bool cameraAndInput);
    void stateWaiting(float t);
    void stateIntro(float t);
    // The show-off's freeze ends: the pose moves again and its "boss" sign,
    // when up, is hidden.
    void endShowOff();
    void stateIdle(float t);
    void stateRotate(float t);
    void stateChooseWalk();
    void stateWalk(float t, bool forward);
    void stateTaunt(float t);
    void stateJumpToAttack(float t);
    void stateChooseAttack();
    void stateMissiles(float t);
    void stateLaser(float t);
    void statePunch(float t);
    void punchStrikes();
    void stateJammed(float t);
    void stateWalkBack(float t);
    void stateJumpBack(float t);
    void stateFalling(float t);
    void stateFallen(float t);
    void stateGettingUp(float t);
    void stateHitWhileFallen(float t);
    void stateDying(float t);
    void stateWon(float t);
    void placeFromTuning(float x, float y, float z, float placeYaw);
    void sound(const std::string& name, bool restart = false);
    void effect(const std::string& name, const Vec3& where);
    void explosion(const Vec3& where, const std::string& name);
    Vec3 centre() const;
    float tierLimit(bool maximum, int& tier) const;

    TBossServices services_;
    // The walk back, while it lasts: where it set off, the heading it had
    // there and how far its clip has walked backwards since.
    bool walkingBack_ = false;
    Vec3 walkBackFrom_{0.0f};
    float walkBackFromYaw_ = 0.0f;
    float walkBackWalked_ = 0.0f;
    // The bones as the update before the last left them.
    std::vector<Quat> bonesBeforeRotation_;
    std::vector<Vec3> bonesBeforeTranslation_;
    // The body spheres' centres before this frame placed them (none for a
    // sphere this frame made).
    std::vector<std::optional<Vec3>> bodyObstaclesBefore_;
    bool jumpExplosionLive_ = false;
    bool hintQueued_ = false;
    bool heroWasDown_ = false;
    bool creditsRequested_ = false;
};

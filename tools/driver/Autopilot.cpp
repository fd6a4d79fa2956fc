#include "tools/driver/Autopilot.h"

#include "base/MathHelpers.h"
#include "characters/AlienMelee.h"
#include "characters/Boss.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/IIAAlien.h"
#include "characters/Weakness.h"
#include "game/Game.h"
#include "game/Globals.h"
#include "platform/InputBindings.h"
#include "render/CameraManager.h"
#include "scripting/Logic.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cmath>

namespace {

// The input actions the autopilot uses, from the game's own input table.
constexpr int kStrong = input_bindings::kStrongAttack;
constexpr int kWeak = input_bindings::kWeakAttack;
constexpr int kRevolver = input_bindings::kRevolver;
constexpr int kGuard = input_bindings::kGuard;
constexpr int kAccept = input_bindings::kSkip;  // accepts screens, skips cutscenes
constexpr int kMenuEnter = input_bindings::kAccept;
constexpr int kLeft = input_bindings::kLeft;
constexpr int kRight = input_bindings::kRight;
constexpr int kDown = input_bindings::kDown;

// The level's boxes in the order a game crosses them, with the name of the
// stretch that leads to each.
struct PlanStep {
    int box;
    const char* section;
};
constexpr PlanStep kPlan[] = {
    {1, "plaza"}, {5, "meadow"}, {2, "climb to wave A"}, {6, "wave A"}, {3, "wave B to the arena"},
};
constexpr const char* kBossSection = "boss";

// Aliens that never fight the player, as a player soon learns: cowards, the
// gags on the track, the riders on the train, the roadside extras.
bool harmless(const IIAAlien& alien) {
    static const char* const kTypes[] = {"cobardica", "alien_gag_tren", "alien_tren", "jimbo",
                                         "meon",      "animadora",      "engineer"};
    return alien.inCutscene ||
           std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* t) { return alien.aiTypeName == t; });
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float yawToward(const Vec3& from, const Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

float angleBetween(float a, float b) {
    float d = std::fmod(a - b, kTwoPi);
    if (d > kPi) {
        d -= kTwoPi;
    } else if (d < -kPi) {
        d += kTwoPi;
    }
    return std::fabs(d);
}

// The first step of the plan whose box lies ahead of the player, or null.
const PlanStep* nextStep() {
    for (const PlanStep& s : kPlan) {
        for (const TLogicBox* box : g_game.logic.getTriggers()) {
            if (box->id == s.box && box->position.z > g_player.position.z - 0.5f) {
                return &s;
            }
        }
    }
    return nullptr;
}

Vec3 boxPosition(int id) {
    for (const TLogicBox* box : g_game.logic.getTriggers()) {
        if (box->id == id) {
            return box->position;
        }
    }
    return g_player.position;
}

bool isDead(const TEntityPlayer& p) {
    return p.life <= 0 || p.state == kPlayerDying || p.state == kPlayerCorpse;
}

// Where the autopilot waits in the arena: off the missiles' landing points,
// a few steps from where the felled boss's head comes down (about
// (-4.4, 256)), so that the hero reaches it while it lies. Much nearer,
// the crosshair misses the weak points far more often.
const Vec3 kArenaWait{-9.5f, 48.87f, 257.5f};
// How far ahead of the felled boss its head's box lies.
constexpr float kFallenHeadReach = 10.8f;

// The felled boss lies along its fall's heading, from its fall place to its
// head, its arms spread up to about seven units to either side near the
// head. A hero behind it (on its legs' side) goes out past the arms and
// along that side, instead of running into the trunk that now stops him.
constexpr float kBodySide = 9.5f;

Vec3 roundTheFallenBody(const Vec3& from, const Vec3& head, float fallYaw) {
    const Vec3 axis = directionFromYaw(fallYaw);
    const Vec3 side(axis.z, 0.0f, -axis.x);
    const Vec3 r = from - head;
    const float behind = -(r.x * axis.x + r.z * axis.z);
    const float lateral = r.x * side.x + r.z * side.z;
    if (behind < 2.0f) {
        return head;
    }
    const float s = lateral >= 0.0f ? 1.0f : -1.0f;
    if (std::fabs(lateral) < kBodySide - 0.5f) {
        return head + side * (s * kBodySide) - axis * behind;
    }
    return head + side * (s * kBodySide) + axis * 0.5f;
}

// From the road below the arena on, the cylinder is kept full for the
// boss: the aliens there are fought with the sword alone.
constexpr float kKeepCylinderZ = 192.0f;

}  // namespace

void CAutopilot::press(AutopilotControls& c, int action) const {
    if (std::find(heldBefore_.begin(), heldBefore_.end(), action) == heldBefore_.end()) {
        c.held.push_back(action);
    }
}

void CAutopilot::steerToward(AutopilotControls& c, const Vec3& point) const {
    // The game turns the stick's angle by the camera's yaw.
    const float relative =
        yawToward(g_player.position, point) - g_cameraManager.getController().getYaw();
    c.stickX = -std::sin(relative);
    c.stickY = std::cos(relative);
}

void CAutopilot::addSectionTime(const std::string& name, float seconds) {
    if (sections_.empty() || sections_.back().name != name) {
        sections_.push_back({name, 0.0f});
    }
    sections_.back().seconds += seconds;
}

AutopilotControls CAutopilot::decide(int frame, float step, std::FILE* out) {
    AutopilotControls c;
    const int state = g_game.state;
    stateSeconds_ = state == lastGameState_ ? stateSeconds_ + step : 0.0f;
    lastGameState_ = state;
    finalState_ = state;
    pressClock_ += step;
    switch (state) {
        case kStateMenu:
            decideMenu(c, step);
            addSectionTime("menu", step);
            break;
        case kStatePlaying:
            decidePlay(c, step);
            break;
        case kStatePaused:
        case kStateTutorial:
            // Read the screen a moment, then accept it (P also leaves a pause).
            goal_ = state == kStatePaused ? "leave the pause" : "accept the tutorial screen";
            if (stateSeconds_ > 1.0f && pressClock_ > 1.0f) {
                press(c, kAccept);
                pressClock_ = 0.0f;
            }
            break;
        case kStateCredits:
            goal_ = "watch the credits";
            addSectionTime("credits", step);
            break;
        default:
            break;
    }
    // One log line per change of goal.
    if (goal_ != loggedGoal_) {
        loggedGoal_ = goal_;
        std::fprintf(out, "frame %d autopilot %s\n", frame, goal_.c_str());
    }
    heldBefore_ = c.held;
    return c;
}

void CAutopilot::decideMenu(AutopilotControls& c, float) {
    // The main menu opens on "new game"; once it has shown a while, take it.
    // A press that was lost (the menu still fading in) is repeated.
    goal_ = "menu: new game";
    if (stateSeconds_ > 2.5f && pressClock_ > 12.0f) {
        press(c, kMenuEnter);
        pressClock_ = 0.0f;
    }
}

void CAutopilot::decidePlay(AutopilotControls& c, float step) {
    TEntityPlayer& p = g_player;
    CFinal_Boss* boss = g_enemyManager.getBoss();

    // Bullets spent by the revolver and the costly combos; a restore's refill
    // is not a use.
    if (p.bullets < lastBullets_ && !isDead(p)) {
        bulletsUsed_ += lastBullets_ - p.bullets;
    }
    lastBullets_ = p.bullets;

    if (isDead(p)) {
        if (!wasDead_) {
            ++deaths_;
            wasDead_ = true;
        }
        goal_ = "dead: wait for the game over screen";
        return;
    }
    if (wasDead_) {
        wasDead_ = false;
        ++continues_;
    }

    const PlanStep* next = boss == nullptr ? nextStep() : nullptr;
    addSectionTime(next != nullptr ? next->section : kBossSection, step);

    if (p.noControl) {
        goal_ = "skip the cutscene";
        if (pressClock_ > 0.5f) {
            press(c, kAccept);
            pressClock_ = 0.0f;
        }
        return;
    }
    if (p.isInRevolverMode()) {
        decideRevolver(c, step);
        return;
    }
    shotsOnTarget_ = 0;
    if (boss != nullptr && boss->state >= kBossIntro) {
        decideBoss(c);
        return;
    }
    if (decideFight(c)) {
        return;
    }
    decideWalk(c, step);
}

void CAutopilot::decideRevolver(AutopilotControls& c, float step) {
    TEntityPlayer& p = g_player;
    if (p.state != kPlayerRevolverAim) {
        goal_ = "revolver: wait";
        return;
    }
    if (p.targets.empty()) {
        goal_ = "revolver: no target, holster";
        press(c, kRevolver);
        return;
    }
    // Against the boss only its weak points count, and one hit fells it: the
    // crosshair shows the first shot marked as a hit, and the gun goes away
    // with the rest of the cylinder for the next fall.
    CFinal_Boss* boss = g_enemyManager.getBoss();
    int wanted = p.currentTarget;
    if (boss != nullptr) {
        auto isWeakPoint = [&](const IObject3D* target) {
            return target == static_cast<IObject3D*>(boss->weakPoints[0].get()) ||
                   target == static_cast<IObject3D*>(boss->weakPoints[1].get());
        };
        if (std::any_of(p.shotList.begin(), p.shotList.end(), [&](const TRevolverShot& shot) {
                return shot.hit && isWeakPoint(shot.target);
            })) {
            goal_ = "boss: holster after a weak-point hit";
            press(c, kRevolver);
            return;
        }
        auto weak = [&](int i) { return isWeakPoint(p.targets[i]); };
        for (int i = static_cast<int>(p.targets.size()) - 1; i >= 0 && !weak(wanted); --i) {
            wanted = weak(i) ? i : wanted;
        }
    } else if (shotsOnTarget_ >= 2 && p.currentTarget + 1 < static_cast<int>(p.targets.size())) {
        // Two shots each, then the next target.
        wanted = p.currentTarget + 1;
    }
    if (wanted != p.currentTarget) {
        goal_ = "revolver: next target";
        press(c, wanted > p.currentTarget ? kRight : kLeft);
        shotsOnTarget_ = 0;
        return;
    }
    // At the boss, each shot waits (a moment at most) for the wandering
    // crosshair to lie over the glowing point: a miss there costs a bullet
    // that only a reinforcement's death gives back.
    if (boss != nullptr && !p.activeMarkers.empty() && crosshairWait_ < 2.0f) {
        const IObject3D* target = p.currentTargetEntity();
        const Vec3 eye = g_cameraManager.getController().getCurrentEye();
        const Vec3& mark = p.activeMarkers.back().position;
        if (target == nullptr || target->hitObject == nullptr ||
            !rayCastObject(eye.x, eye.y, eye.z, mark.x, mark.y, mark.z, target->hitObject.get())) {
            goal_ = "revolver: wait for the crosshair on the point";
            crosshairWait_ += step;
            return;
        }
    }
    crosshairWait_ = 0.0f;
    goal_ = "revolver: mark shots";
    const std::size_t before = c.held.size();
    press(c, kGuard);
    shotsOnTarget_ += c.held.size() > before ? 1 : 0;
}

// The heaviest chain that costs no bullets: strong, strong, weak (15, 20
// and 12), one press every 0.35 s, inside the chaining window of the move
// before. A fourth press would chain the stampede, which pays four bullets
// the revolver needs: the chain is let run out first.
void CAutopilot::strikeCombo(AutopilotControls& c) {
    if (pressClock_ > 0.35f) {
        if (g_player.state != kPlayerAttacking) {
            comboStep_ = 0;
        }
        if (comboStep_ >= 3) {
            return;
        }
        press(c, comboStep_ == 2 ? kWeak : kStrong);
        ++comboStep_;
        pressClock_ = 0.0f;
    }
}

IIAAlien* CAutopilot::nearestFoe(float range) const {
    IIAAlien* best = nullptr;
    float bestDistance = range < 0.0f ? 1e9f : range;
    for (int g = 0; g < g_enemyManager.groupCount(); ++g) {
        const TAlienGroup* group = g_enemyManager.getGroup(g);
        if (group == nullptr) {
            continue;
        }
        for (const auto& alien : group->slots) {
            if (alien == nullptr || !alien->isHittable() || harmless(*alien) ||
                std::fabs(alien->position.y - g_player.position.y) > 8.0f) {
                continue;
            }
            const float d = flatDistance(alien->position, g_player.position);
            if (d < bestDistance) {
                bestDistance = d;
                best = alien.get();
            }
        }
    }
    return best;
}

int CAutopilot::foesWithin(float range) const {
    int n = 0;
    for (int g = 0; g < g_enemyManager.groupCount(); ++g) {
        const TAlienGroup* group = g_enemyManager.getGroup(g);
        if (group == nullptr) {
            continue;
        }
        for (const auto& alien : group->slots) {
            n += alien != nullptr && alien->isHittable() && !harmless(*alien) &&
                         flatDistance(alien->position, g_player.position) < range
                     ? 1
                     : 0;
        }
    }
    return n;
}

// A melee alien close by has taken its slot and swings.
bool CAutopilot::blowComing() const {
    for (int g = 0; g < g_enemyManager.groupCount(); ++g) {
        const TAlienGroup* group = g_enemyManager.getGroup(g);
        if (group == nullptr) {
            continue;
        }
        for (const auto& alien : group->slots) {
            if (alien != nullptr && alien->isHittable() && isMeleeFamily(alien->typeId) &&
                alien->state == kMeleeAttack &&
                flatDistance(alien->position, g_player.position) < 3.0f) {
                return true;
            }
        }
    }
    return false;
}

bool CAutopilot::decideFight(AutopilotControls& c) {
    TEntityPlayer& p = g_player;
    IIAAlien* foe = nearestFoe(stuck_ ? -1.0f : 30.0f);
    if (foe == nullptr) {
        return false;
    }
    const float d = flatDistance(foe->position, p.position);
    const bool guarding = p.isBlocking();
    if ((blowComing() && p.block > 0) || (guarding && foesWithin(3.0f) >= 3)) {
        c.held.push_back(kGuard);
        // Surrounded and hurt: dash out backwards.
        if (guarding && foesWithin(3.0f) >= 3 && p.life * 2 < p.maxLife) {
            goal_ = "fight: dash out";
            press(c, kDown);
        } else {
            goal_ = "fight: guard";
        }
        return true;
    }
    if (p.bullets == 6 && p.position.z < kKeepCylinderZ &&
        (p.state == kPlayerIdle || p.state == kPlayerRunning) && d > 3.0f && d < 25.0f) {
        if (angleBetween(p.yaw, yawToward(p.position, foe->position)) > 0.35f) {
            goal_ = "fight: face the target for the revolver";
            steerToward(c, foe->position);
        } else {
            goal_ = "fight: revolver";
            press(c, kRevolver);
        }
        return true;
    }
    if (d < 2.2f) {
        // The weak combo, one press a quarter of a second: each falls in the
        // chaining window of the move before.
        goal_ = "fight: combo on " + foe->aiTypeName;
        strikeCombo(c);
        return true;
    }
    goal_ = "fight: close in on " + foe->aiTypeName;
    steerToward(c, foe->position);
    return true;
}

void CAutopilot::decideBoss(AutopilotControls& c) {
    TEntityPlayer& p = g_player;
    CFinal_Boss* boss = g_enemyManager.getBoss();
    if (boss->state >= kBossDying) {
        goal_ = "boss: beaten";
        return;
    }
    // Falling, down or stuck: to its head (or its stuck arm), and strike.
    // While it falls the hero runs to where its head's box comes down, some
    // ten units ahead of its fall place as it lands face first, and strikes
    // the head as it comes down past him.
    if (boss->vulnerable || boss->state == kBossFalling) {
        const Vec3 head =
            boss->state == kBossJammed && boss->forearmBox ? boss->forearmBox->getPosition()
            : boss->headBox                                ? boss->headBox->getPosition()
                                                           : boss->position;
        const bool falling = boss->state == kBossFalling;
        const TBossTuning& t = g_enemyManager.getBossTuning();
        const Vec3 runTo = falling ? Vec3(t.fallX, t.fallY, t.fallZ) +
                                         directionFromYaw(t.fallYaw) * kFallenHeadReach
                                   : head;
        // The head box is ten units across: within four of its centre the
        // sword reaches it.
        if (boss->vulnerable && flatDistance(head, p.position) < 4.0f) {
            goal_ = "boss: strike it while it is down";
            strikeCombo(c);
        } else {
            goal_ = falling ? "boss: run to where its head comes down"
                            : "boss: run to it while it is down";
            steerToward(c, roundTheFallenBody(p.position, runTo, t.fallYaw));
        }
        return;
    }
    // Reinforcements close by come first: their deaths fill the cylinder.
    IIAAlien* foe = nearestFoe(10.0f);
    if (foe != nullptr && p.bullets < 6) {
        decideFight(c);
        return;
    }
    if (p.bullets == 6 && boss->areWeakPointsExposed() &&
        (p.state == kPlayerIdle || p.state == kPlayerRunning)) {
        // Felled from far off (after a fight elsewhere in the arena), the
        // robot would be up again before the hero got round its body to
        // its head: he fires from near the waiting place.
        const float away = flatDistance(kArenaWait, p.position);
        const char* toFire = "boss: to the waiting place to fire";
        if (away > 8.0f || (goal_ == toFire && away > 3.0f)) {
            goal_ = toFire;
            steerToward(c, kArenaWait);
            return;
        }
        if (angleBetween(p.yaw, yawToward(p.position, boss->position)) > 0.3f) {
            goal_ = "boss: face it";
            steerToward(c, boss->position);
        } else {
            goal_ = "boss: revolver at the weak points";
            press(c, kRevolver);
        }
        return;
    }
    if (p.bullets < 6 && nearestFoe(60.0f) != nullptr) {
        decideFight(c);
        return;
    }
    if (flatDistance(kArenaWait, p.position) > 1.5f) {
        goal_ = "boss: to the waiting place";
        steerToward(c, kArenaWait);
    } else {
        goal_ = "boss: wait";
    }
}

void CAutopilot::decideWalk(AutopilotControls& c, float step) {
    TEntityPlayer& p = g_player;
    // The next box of the plan ahead of the player (just past it, so that
    // the player walks through); past the last, the arena.
    const PlanStep* next = nextStep();
    Vec3 target{-4.5f, 48.87f, 290.0f};
    if (next != nullptr) {
        target = boxPosition(next->box) + Vec3(0.0f, 0.0f, 4.0f);
    }
    // Progress checks: two seconds without a metre closer is blocked.
    const float d = flatDistance(target, p.position);
    progressClock_ += step;
    if (progressClock_ > 2.0f) {
        stuck_ = windowStartDistance_ - d < 1.0f && d > 1.0f;
        windowStartDistance_ = d;
        progressClock_ = 0.0f;
        if (stuck_) {
            detourSeconds_ = 1.2f;
            detourSide_ = -detourSide_;
        }
    }
    if (detourSeconds_ > 0.0f) {
        detourSeconds_ -= step;
        goal_ = "walk: around what blocks the way";
        const float yaw = yawToward(p.position, target) + detourSide_ * 1.2f;
        steerToward(c, p.position + Vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
        return;
    }
    goal_ = next != nullptr ? std::string("walk: to box ") + std::to_string(next->box)
                            : "walk: into the arena";
    steerToward(c, target);
}

bool CAutopilot::finished() const {
    return lastGameState_ == kStateCredits && stateSeconds_ > 5.0f;
}

void CAutopilot::printSummary(std::FILE* out) const {
    for (const Section& s : sections_) {
        std::fprintf(out, "autopilot section %s %.1f s\n", s.name.c_str(),
                     static_cast<double>(s.seconds));
    }
    const CFinal_Boss* boss = g_enemyManager.getBoss();
    std::fprintf(out, "autopilot deaths %d continues %d bullets used %d state %d boss life %d\n",
                 deaths_, continues_, bulletsUsed_, finalState_, boss != nullptr ? boss->bossLife : -1);
}

#include "render/CameraManager.h"

#include "base/Config.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "render/CameraHost.h"
#include "render/Light.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace {

constexpr float kDeg = kPi / 180.0f;
constexpr float kShakeTime = 0.075f;
constexpr float kMaxRollStep = 0.08726647f;
constexpr float kPlayerNear = 1.75f;
// Back to the player from a view farther than this from him, the camera cuts.
constexpr float kCutBackDistance = 30.0f;
// The fight's views: closer to the boss than this the heading toward it is
// held; the room kept between the boss's body and the eye (at least, and
// that much past the near plane's corners), and between the body and the
// lines to the hero when a view is chosen and while it is kept; the steps
// in which the view turns about the hero.
constexpr float kBossFeetRange = 6.0f;
constexpr float kBossEyeRoom = 1.0f;
constexpr float kBossEyeRoomPastNear = 0.25f;
constexpr float kBossChooseRoom = 1.5f;
constexpr float kBossKeepRoom = 0.3f;
constexpr float kBossViewTurnStep = 20.0f * kPi / 180.0f;

// The fight's views, near, middle and far: behind the hero and a little
// below the point looked at, which rises over his head toward the boss, so
// the hero stands in the lower part of the frame with room under his feet
// and the fifteen-unit robot whole above him.
const CCameraManager::BossView kBossViews[3] = {
    {4.0f, 9.5f, 3.0f, 2.0f},
    {3.0f, 11.0f, 3.6f, 2.5f},
    {3.0f, 12.5f, 3.8f, 3.0f},
};
// Where the robot's body is in the way (it lies across the arena, or the
// hero stands among its legs), views from above him, looking down past it.
const CCameraManager::BossView kBossViewsFromAbove[] = {
    {-30.0f, 10.0f, 1.2f, 1.0f},
    {-50.0f, 9.0f, 1.0f, 0.5f},
    {-70.0f, 9.0f, 1.0f, 0.0f},
};
constexpr int kBossViewHeights = 1 + int(std::size(kBossViewsFromAbove));

}  // namespace

void CCameraManager::init(ICameraHost* host, IEntity* player, TLight* light) {
    host_ = host;
    light_ = light;
    defaultEntity_ = followed_ = player;
    boneName_.clear();
    camera_.lookAt(Vec3(15, 15, 15), Vec3(0, 0, 0));
    float aspect =
        gScreenMode.height > 0 ? float(gScreenMode.width) / float(gScreenMode.height) : 1.0f;
    camera_.setProjection(kPi / 4.0f, aspect, 0.1f, 2000.0f);
    controller_ = CCameraController3rdPersonCow();
    controller_.setYaw(0.0f);
    controller_.setPitch(-15.0f * kDeg);
    controller_.setDistance(7.5f);
    controller_.setFactor(0.9f);
    controller_.setGoalAngle(camera_.getFov());
    controller_.applyToCamera(camera_);
    pointA_ = pointB_ = Vec3(0.0f);
    rollGoal_ = rollAngle_ = 0.0f;
    shaking_ = returning_ = false;
}

void CCameraManager::applyModeGoals(int mode) {
    Vec3 player = host_ != nullptr ? host_->getPlayerPosition() : Vec3(0.0f);
    float playerYaw = host_ != nullptr ? host_->getPlayerYaw() : 0.0f;
    Vec3 boss = host_ != nullptr ? host_->getBossPosition() : Vec3(0.0f);
    float bossYaw = host_ != nullptr ? host_->getBossYaw() : 0.0f;
    const Vec3 eyeHeight(0.0f, 1.5f, 0.0f);
    float yaw = 0.0f;
    switch (mode) {
        case 1: {
            yaw = playerYaw;
            bool lowAngle = lowAngle_ && std::fabs(playerYaw) < 45.0f * kDeg;
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch((lowAngle ? 10.0f : -10.0f) * kDeg);
            controller_.setGoalDistance(4.25f);
            controller_.setGoalTarget(player + eyeHeight + 1.2f * directionFromYaw(yaw + kHalfPi) +
                                      2.0f * directionFromYaw(yaw));
            break;
        }
        case 5:
            yaw = wrapAngleOnce(playerYaw + kPi);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(-20.0f * kDeg);
            controller_.setGoalDistance(5.5f);
            controller_.setGoalTarget(player + eyeHeight + 1.0f * directionFromYaw(yaw));
            break;
        case 6:
        case 7:
        case 8: {
            // At the robot's feet the heading toward it would spin with
            // every step the hero takes: the last one holds there.
            Vec3 toBoss = boss - player;
            toBoss.y = 0.0f;
            if (vec3Length(toBoss) > kBossFeetRange) {
                bossHeading_ = yawFromDirection(toBoss);
            }
            const BossView view = clearBossView(kBossViews[mode - 6], player);
            yaw = wrapAngleOnce(bossHeading_ + bossViewTurn_);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(view.pitch * kDeg);
            controller_.setGoalDistance(view.distance);
            controller_.setGoalTarget(player + Vec3(0.0f, view.height, 0.0f) +
                                      view.ahead * directionFromYaw(yaw));
            break;
        }
        case 9:
            yaw = wrapAngleOnce(bossYaw + kPi);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(-4.0f * kDeg);
            controller_.setGoalDistance(30.0f);
            controller_.setGoalTarget(boss + Vec3(0.0f, 9.0f, 0.0f) + 2.0f * directionFromYaw(yaw));
            break;
        default:  // 0, 2, 3, 4
            controller_.setGoalYaw(0.0f);
            controller_.setGoalPitch(-15.0f * kDeg);
            controller_.setGoalDistance(7.5f);
            break;
    }
}

namespace {

// The squared distance between the segments [p0, p1] and [q0, q1].
float segmentDistanceSquared(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    const Vec3 d1 = p1 - p0;
    const Vec3 d2 = q1 - q0;
    const Vec3 r = p0 - q0;
    const float a = vec3Dot(d1, d1);
    const float e = vec3Dot(d2, d2);
    const float f = vec3Dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= 1e-8f && e <= 1e-8f) {
        return vec3Dot(r, r);
    }
    if (a <= 1e-8f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = vec3Dot(d1, r);
        if (e <= 1e-8f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = vec3Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 1e-8f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 gap = (p0 + d1 * s) - (q0 + d2 * t);
    return vec3Dot(gap, gap);
}

}  // namespace

CCameraManager::BossView CCameraManager::clearBossView(const BossView& level, const Vec3& player) {
    if (host_ == nullptr) {
        return level;
    }
    host_->getBossBody(bossBody_);
    const float bossEyeRoom = this->bossEyeRoom();
    // A view's faults, weighed by what they hide: each block of the body
    // that comes so near the eye that the near plane would cut it open
    // (the whole view), and each of the lines from the eye to the hero's
    // head, waist and feet (in that order of weight) that passes within
    // `room` of a block (a block the hero touches only where the line goes
    // through it; one whose reach he stands within where the line goes
    // deeper into it than he is).
    auto faults = [&](const BossView& view, float turn, float room) {
        const float y = bossHeading_ + turn;
        const Vec3 target =
            player + Vec3(0.0f, view.height, 0.0f) + view.ahead * directionFromYaw(y);
        const Vec3 eye = target - view.distance * directionFromYawPitch(y, view.pitch * kDeg);
        int count = 0;
        for (const CameraObstacle& part : bossBody_) {
            const float eyeRoom = part.radius + bossEyeRoom;
            if (segmentDistanceSquared(eye, eye, part.from, part.to) < eyeRoom * eyeRoom) {
                count += 8;
            }
            for (const auto& [h, weight] : {std::pair{0.2f, 1}, {0.9f, 2}, {1.7f, 4}}) {
                const Vec3 hero = player + Vec3(0.0f, h, 0.0f);
                const float touch = segmentDistanceSquared(hero, hero, part.from, part.to);
                const float wide = part.radius + room;
                const float across = touch < part.radius * part.radius ? 0.95f * std::sqrt(touch)
                                     : touch < wide * wide             ? part.radius
                                                                       : wide;
                if (segmentDistanceSquared(eye, hero, part.from, part.to) < across * across) {
                    count += weight;
                }
            }
        }
        return count;
    };
    auto view = [&](int height) { return height == 0 ? level : kBossViewsFromAbove[height - 1]; };
    // The level view toward the boss whenever it is clear with room to
    // spare; else the view taken last frame while it stays clear, so the
    // camera does not hop between two clear sides.
    if (faults(level, 0.0f, kBossChooseRoom) == 0 ||
        (bossViewTurn_ == 0.0f && bossViewHeight_ == 0 &&
         faults(level, 0.0f, kBossKeepRoom) == 0)) {
        bossViewTurn_ = 0.0f;
        bossViewHeight_ = 0;
        return level;
    }
    if (faults(view(bossViewHeight_), bossViewTurn_, kBossKeepRoom) == 0) {
        return view(bossViewHeight_);
    }
    // Else the clear view the camera gets to passing the fewest blocked
    // views on its way round from where it looks now, then with the least
    // swing (a view from above counting as a quarter turn); where none is
    // clear with room to spare, one clear at all; where none is, the one
    // with the fewest faults.
    const float currentTurn = angleDifference(bossHeading_, controller_.getYaw());
    auto blockedOnTheWay = [&](const BossView& v, float turn) {
        const float swing = angleDifference(currentTurn, turn);
        const int steps = int(std::fabs(swing) / kBossViewTurnStep);
        int blocked = 0;
        for (int i = 1; i <= steps; ++i) {
            const float t = currentTurn + swing * float(i) / float(steps + 1);
            blocked += faults(v, t, 0.0f) != 0 ? 1 : 0;
        }
        return blocked;
    };
    float bestTurn = 0.0f;
    int bestHeight = 0;
    int bestFaults = std::numeric_limits<int>::max();
    int bestBlocked = 0;
    float bestSwing = 0.0f;
    for (float room : {kBossChooseRoom, kBossKeepRoom}) {
        for (int step = -9; step <= 9; ++step) {
            const float turn = float(step) * kBossViewTurnStep;
            for (int height = 0; height < kBossViewHeights; ++height) {
                const int n = faults(view(height), turn, room);
                if (n > bestFaults) {
                    continue;
                }
                const int blocked = n == 0 ? blockedOnTheWay(view(height), turn) : 0;
                const float swing =
                    std::fabs(angleDifference(currentTurn, turn)) + float(height) * kHalfPi * 0.5f;
                if (n < bestFaults || blocked < bestBlocked ||
                    (blocked == bestBlocked && swing < bestSwing)) {
                    bestTurn = turn;
                    bestHeight = height;
                    bestFaults = n;
                    bestBlocked = blocked;
                    bestSwing = swing;
                }
            }
        }
        if (bestFaults == 0) {
            break;
        }
        bestFaults = std::numeric_limits<int>::max();
    }
    bossViewTurn_ = bestTurn;
    bossViewHeight_ = bestHeight;
    return view(bestHeight);
}

float CCameraManager::bossEyeRoom() const {
    // The corners of the near plane, which would cut open a body that came
    // nearer the eye than they are.
    const float t = std::tan(0.5f * camera_.getFov());
    const float a = camera_.getAspect();
    const float corner = camera_.getNear() * std::sqrt(1.0f + t * t * (1.0f + a * a));
    return std::max(kBossEyeRoom, corner + kBossEyeRoomPastNear);
}

void CCameraManager::keepEyeOutOfBossBody() {
    const float bossEyeRoom = this->bossEyeRoom();
    // The views are chosen with their eye clear of the body, but the eye
    // swings round to them and the body moves (it falls, lies, gets up)
    // while it does: where the eye comes into a block it is put back out of
    // it, the shortest way that does not take it down toward the floor.
    Vec3 eye = controller_.getCurrentEye();
    bool moved = false;
    for (int pass = 0; pass < 4; ++pass) {
        bool clear = true;
        for (const CameraObstacle& part : bossBody_) {
            const float room = part.radius + bossEyeRoom;
            if (segmentDistanceSquared(eye, eye, part.from, part.to) >= room * room) {
                continue;
            }
            clear = false;
            const Vec3 along = part.to - part.from;
            const float length2 = vec3Dot(along, along);
            const float t = length2 > 0.0f
                                ? std::clamp(vec3Dot(eye - part.from, along) / length2, 0.0f, 1.0f)
                                : 0.0f;
            Vec3 out = eye - (part.from + along * t);
            out.y = std::max(out.y, 0.0f);
            out = vec3Length(out) > 1e-3f ? vec3Normalize(out) : Vec3(0.0f, 1.0f, 0.0f);
            // Out along that way: the first point of it clear of the block.
            float step = room;
            float lo = 0.0f;
            for (int i = 0; i < 16 && segmentDistanceSquared(eye + out * step, eye + out * step,
                                                             part.from, part.to) < room * room;
                 ++i) {
                lo = step;
                step *= 2.0f;
            }
            for (int i = 0; i < 12; ++i) {
                const float mid = 0.5f * (lo + step);
                const Vec3 p = eye + out * mid;
                if (segmentDistanceSquared(p, p, part.from, part.to) < room * room) {
                    lo = mid;
                } else {
                    step = mid;
                }
            }
            eye += out * step;
            moved = true;
        }
        if (clear) {
            break;
        }
    }
    if (moved) {
        controller_.placeEye(camera_, eye);
    }
}

bool CCameraManager::isTurning() const {
    const float far = 10.0f * kDeg;
    return std::fabs(angleDifference(controller_.getYaw(), controller_.getGoalYaw())) > far ||
           std::fabs(angleDifference(controller_.getPitch(), controller_.getGoalPitch())) > far;
}

void CCameraManager::setMode(int mode) {
    if (mode != 1 && host_ != nullptr && host_->isPlayerAimingRevolver()) {
        host_->parkPlayerCameraMode(mode);
        return;
    }
    if (mode == mode_ || unsigned(mode) >= unsigned(kModeCount)) {
        return;
    }
    applyModeGoals(mode);
    bool close = mode == 1 || mode >= 5;
    camera_.setNear(close ? kPlayerNear : 0.1f);
    controller_.setGoalAngle((close ? 60.0f : 45.0f) * kDeg);
    if (!close && host_ != nullptr) {
        host_->setPlayerCameraMode(mode);
    }
    if (close && light_ != nullptr) {
        light_->setGoalExtent(mode <= 6 ? TLight::kCloseExtent : TLight::kDefaultExtent);
    }
    if (mode >= 6 && mode <= 8) {
        godRays_ = true;
    } else if (mode == 9) {
        godRays_ = false;
    }
    mode_ = mode;
}

Vec3 CCameraManager::followedPoint() const {
    const IEntity* entity = followed_ != nullptr ? followed_ : defaultEntity_;
    Vec3 point = host_->getEntityPosition(entity) + Vec3(0.0f, 1.0f, 0.0f);
    if (!boneName_.empty()) {
        point = host_->getBonePosition(entity, boneName_, point);
    }
    return point;
}

Vec3 CCameraManager::railPoint(const Vec3& p) const {
    Vec3 along = pointB_ - pointA_;
    float lengthSquared = vec3Dot(along, along);
    if (lengthSquared == 0.0f) {
        return pointA_;
    }
    float t = vec3Dot(p - pointA_, along) / lengthSquared;  // not clamped: rails run on
    return pointA_ + t * along;
}

void CCameraManager::update(float dt) {
    if (host_ == nullptr || host_->isGamePaused()) {
        return;
    }
    if (followed_ == nullptr) {
        followed_ = defaultEntity_;
    }
    Vec3 point = followedPoint();
    switch (mode_) {
        case 0:
            controller_.setGoalTarget(point);
            controller_.update(camera_, dt, transitionTime_, -1);
            break;
        case 1:
        case 5:
            controller_.update(camera_, dt, 0.1f, -1);
            break;
        case 2:
        case 3:
        case 4:
            if (mode_ == 2) {
                controller_.aimAt(pointA_, pointB_);
            } else if (mode_ == 3) {
                controller_.aimAt(pointA_, point);
            } else {
                controller_.aimAt(railPoint(point + positionVariation_), point);
            }
            if (shaking_) {
                updateShake(dt);
            }
            controller_.update(camera_, dt, transitionTime_, mode_);
            break;
        default: {  // 6 to 9
            applyModeGoals(mode_);
            camera_.setNear(kPlayerNear);
            controller_.setGoalAngle(60.0f * kDeg);
            if (shaking_) {
                updateShake(dt);
            }
            controller_.update(camera_, dt, 0.1f, -1);
            if (mode_ != 9) {
                keepEyeOutOfBossBody();
            }
            if (godRays_) {
                updateGodRays(dt);
            }
            break;
        }
    }
}

void CCameraManager::setFixed(const Vec3& eye, const Vec3& target, bool move, float time) {
    pointA_ = eye;
    pointB_ = target;
    transitionTime_ = time;
    followed_ = defaultEntity_;
    setMode(2);
    if (move) {
        controller_.jumpTo(eye, target);
    }
}

void CCameraManager::setFixedAtPoint(const Vec3& target, bool move, float time) {
    setFixed(controller_.getCurrentEye(), target, move, time);
}

void CCameraManager::freeze(float time) {
    pointA_ = controller_.getCurrentEye();
    pointB_ = controller_.getCurrentTarget();
    transitionTime_ = time;
    followed_ = defaultEntity_;
    setMode(2);
}

void CCameraManager::setPanned(const Vec3& eye, IEntity* entity, const std::string& bone, bool move,
                               float time) {
    pointA_ = eye;
    transitionTime_ = time;
    setMode(3);
    followed_ = entity != nullptr ? entity : defaultEntity_;
    boneName_ = bone;
    if (move && host_ != nullptr) {
        controller_.jumpTo(eye, followedPoint());
    }
}

void CCameraManager::setPannedFromCurrent(IEntity* entity, const std::string& bone, bool move,
                                          float time) {
    setPanned(controller_.getCurrentEye(), entity, bone, move, time);
}

void CCameraManager::setRails(const Vec3& start, const Vec3& end, const Vec3& variation, float time,
                              IEntity* entity, const std::string& bone, bool move) {
    pointA_ = start;
    pointB_ = end;
    positionVariation_ = variation;
    transitionTime_ = time;
    followed_ = entity != nullptr ? entity : defaultEntity_;
    boneName_ = bone;
    setMode(4);
    if (move && host_ != nullptr) {
        Vec3 point = followedPoint();
        controller_.jumpTo(railPoint(point + positionVariation_), point);
    }
}

void CCameraManager::setDebug() {
    pointA_ = pointB_;
    followed_ = defaultEntity_;
    boneName_.clear();
    setMode(0);
    // Back from a view far from the player (a cutscene's, skipped or over)
    // the camera cuts to him: easing the target back at its 15 units a
    // second would sweep the view across the level, through the hills
    // between, for seconds. From a near view it eases back as ever.
    if (mode_ == 0 && host_ != nullptr &&
        vec3Length(controller_.getCurrentTarget() - followedPoint()) > kCutBackDistance) {
        cutToGoals();
    }
}

void CCameraManager::cutToGoals() {
    if (host_ == nullptr) {
        return;
    }
    // A shake would hand the view back to where it stood before the cut.
    if (shaking_) {
        shaking_ = false;
        returning_ = false;
        transitionTime_ = savedTransitionTime_;
        controller_.restoreUp(camera_);
        rollGoal_ = rollAngle_ = 0.0f;
    }
    if (mode_ == 0) {
        controller_.setGoalTarget(followedPoint());
    }
    controller_.setTarget(controller_.getGoalTarget());
    controller_.setDistance(controller_.getGoalDistance());
    controller_.setYaw(controller_.getGoalYaw());
    controller_.setPitch(controller_.getGoalPitch());
    camera_.setFov(controller_.getGoalAngle());
    controller_.applyToCamera(camera_);
}

void CCameraManager::forgetEntity(IEntity* entity) {
    if (entity != nullptr && followed_ == entity) {
        followed_ = defaultEntity_;
    }
}

void CCameraManager::startShake() {
    if (!shaking_) {
        controller_.saveUp(camera_);
        savedTransitionTime_ = transitionTime_;
        transitionTime_ = 0.05f;
        shaking_ = true;
        rollGoal_ += randomInt(0, 1) == 0 ? 0.5f : -0.5f;
    }
    if (!returning_) {
        shakeTimer_ = 0.0f;
    }
}

float CCameraManager::rollStep(float dt, float c, float g) const {
    float d = angleDifference(c * kPi / 180.0f, g * kPi / 180.0f);
    float s = sign(d) * std::min(std::fabs(d), kMaxRollStep);
    float limit = dt * kPi / 0.1f;
    if (std::fabs(s) > limit) {
        s = sign(d) * limit;
    }
    return wrapAngleOnce(c + s);
}

void CCameraManager::updateShake(float dt) {
    shakeTimer_ += dt;
    if (returning_) {
        if (shakeTimer_ < kShakeTime) {
            rollAngle_ = rollStep(dt, rollAngle_, rollGoal_);
            controller_.roll(camera_, rollAngle_);
        } else {
            shaking_ = false;
            returning_ = false;
            transitionTime_ = savedTransitionTime_;
            controller_.restoreUp(camera_);
            rollGoal_ = rollAngle_ = 0.0f;
        }
        return;
    }
    controller_.update(camera_, dt, savedTransitionTime_, mode_);
    if (shakeTimer_ >= kShakeTime) {
        controller_.aimAt(savedEye_, savedTarget_);
        shakeTimer_ = 0.0f;
        rollGoal_ = 0.0f;
        returning_ = true;
        return;
    }
    const Vec3 eye = controller_.getCurrentEye();
    const Vec3 target = controller_.getCurrentTarget();
    float kick = std::min(vec3Length(target - eye) / 3.0f, 5.0f);
    savedEye_ = eye;
    savedTarget_ = target;
    controller_.aimAt(eye + vec3Normalize(target - eye) * kick, target);
    if (std::fabs(rollAngle_ - rollGoal_) >= 0.5f) {
        rollAngle_ = rollStep(dt, rollAngle_, rollGoal_);
        controller_.roll(camera_, rollAngle_);
    }
}

void CCameraManager::updateGodRays(float dt) {
    // The rays follow the eye's movement over a sixtieth of a second, the
    // step they were tuned at: at a slower frame rate the eye moves farther
    // in a frame, and would smear the view more and for longer.
    const float movement = dt > 0.0f ? controller_.getEyeMovement() * (1.0f / 60.0f) / dt : 0.0f;
    host_->showGodRays((mode_ == 8 ? -0.15f : 0.15f) * movement, camera_.getTarget());
    if (godRaysCountdownRunning_) {
        godRaysCountdown_ -= dt;
        if (godRaysCountdown_ <= 0.0f) {
            godRaysCountdownRunning_ = false;
            godRays_ = false;
        }
    } else if (movement < 0.25f) {
        godRaysCountdownRunning_ = true;
    }
}

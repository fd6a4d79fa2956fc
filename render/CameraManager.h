#pragma once

// The game's camera director. It owns the perspective camera the world is
// seen through and the controller that eases it towards goals. A numbered
// mode (0 to 9) says where the goals come from: 0 follows an entity, 1 and 5
// are the player's close views, 2 fixed, 3 panned and 4 rail cameras are
// placed by the level scripts, 6 to 9 are the boss fight views. Explosions
// and hits shake it.

#include "base/Math.h"
#include "render/Camera.h"
#include "render/CameraController3rdPerson.h"
#include "render/CameraHost.h"

#include <string>
#include <vector>

class ICameraHost;
class IEntity;
class TLight;

class CCameraManager {
public:
    static constexpr int kModeCount = 10;

    // One of the fight's views, around the point it looks at.
    struct BossView {
        float pitch;     // degrees, looking up
        float distance;  // of the eye from the point looked at
        float height;    // of that point over the hero's feet
        float ahead;     // of that point toward the boss
    };

    CCameraManager() = default;
    CCameraManager(const CCameraManager&) = delete;
    CCameraManager& operator=(const CCameraManager&) = delete;

    // Once the player exists. The player is the default followed entity;
    // the light (may be null) takes the goal extents of the modes. The mode
    // is kept.
    void init(ICameraHost* host, IEntity* player, TLight* light);

    // Ignored while the player aims the revolver (except mode 1): the mode
    // is parked in the player instead. The current mode or one outside 0..9
    // changes nothing.
    void setMode(int mode);
    int getMode() const { return mode_; }

    // Once per frame; nothing while paused or before init.
    void update(float dt);

    void setFixed(const Vec3& eye, const Vec3& target, bool move, float time);
    void setFixedAtPoint(const Vec3& target, bool move, float time);
    void freeze(float time);
    void setPanned(const Vec3& eye, IEntity* entity, const std::string& bone, bool move,
                   float time);
    void setPannedFromCurrent(IEntity* entity, const std::string& bone, bool move, float time);
    void setRails(const Vec3& start, const Vec3& end, const Vec3& variation, float time,
                  IEntity* entity, const std::string& bone, bool move);
    void setDebug();
    // The view stands at once where its goals put it, looking at the followed
    // point in mode 0: nothing of the view before is eased away from (a shake
    // ends too). Before init, nothing.
    void cutToGoals();

    void setFollowedEntity(IEntity* entity) { followed_ = entity; }
    // Entity destructors call it: the default entity is followed again.
    void forgetEntity(IEntity* entity);
    void setTransitionTime(float time) { transitionTime_ = time; }
    void setPositionVariation(const Vec3& variation) { positionVariation_ = variation; }
    void setBone(const std::string& bone) { boneName_ = bone; }
    void toggleLowAngle() { lowAngle_ = !lowAngle_; }

    void startShake();

    const Vec3& getEye() const { return controller_.getCurrentEye(); }
    const Vec3& getTarget() const { return controller_.getCurrentTarget(); }
    CCamera& getCamera() { return camera_; }
    const CCamera& getCamera() const { return camera_; }
    CCameraController3rdPersonCow& getController() { return controller_; }
    const CCameraController3rdPersonCow& getController() const { return controller_; }
    float getTransitionTime() const { return transitionTime_; }
    // Null: the default entity (the player).
    IEntity* getFollowedEntity() const { return followed_; }
    const std::string& getBone() const { return boneName_; }
    const Vec3& getPositionVariation() const { return positionVariation_; }
    bool isLowAngle() const { return lowAngle_; }
    // The fixed camera's eye and target, the panned camera's eye, or the
    // rail's ends.
    const Vec3& getPointA() const { return pointA_; }
    const Vec3& getPointB() const { return pointB_; }
    bool isShaking() const { return shaking_; }
    bool isReturning() const { return returning_; }
    // The view is swinging round to a heading or height still far from the
    // one it is going to.
    bool isTurning() const;
    bool godRaysEnabled() const { return godRays_; }
    // The point on the rail for the followed point p; a rail whose ends
    // coincide gives its start.
    Vec3 railPoint(const Vec3& p) const;

private:
    void applyModeGoals(int mode);
    // The fight's view nearest `level` that sees the hero past the boss's
    // body; keeps the turn about him and the height it takes.
    BossView clearBossView(const BossView& level, const Vec3& player);
    // Puts this frame's eye of the fight's views back out of the boss's
    // body where it has come into it.
    void keepEyeOutOfBossBody();
    // How far the eye keeps from the boss's body.
    float bossEyeRoom() const;
    Vec3 followedPoint() const;
    void updateShake(float dt);
    void updateGodRays(float dt);
    float rollStep(float dt, float c, float g) const;

    ICameraHost* host_ = nullptr;
    IEntity* defaultEntity_ = nullptr;
    TLight* light_ = nullptr;
    int mode_ = 0;
    Vec3 pointA_{0.0f};
    Vec3 pointB_{0.0f};
    Vec3 positionVariation_{0.0f};
    float transitionTime_ = 0.0f;
    IEntity* followed_ = nullptr;
    std::string boneName_;

    bool shaking_ = false;
    bool returning_ = false;
    float shakeTimer_ = 0.0f;
    float savedTransitionTime_ = 0.0f;
    Vec3 savedEye_{0.0f};
    Vec3 savedTarget_{0.0f};
    float rollGoal_ = 0.0f;
    float rollAngle_ = 0.0f;

    bool godRays_ = false;
    bool godRaysCountdownRunning_ = false;
    float godRaysCountdown_ = 0.1f;

    CCamera camera_;
    CCameraController3rdPersonCow controller_;
    bool lowAngle_ = false;

    // The fight's views: the boss's body this frame, the heading toward the
    // boss kept while the hero stands at its feet, and the turn and height
    // last taken to see him past its body.
    std::vector<CameraObstacle> bossBody_;
    float bossHeading_ = 0.0f;
    float bossViewTurn_ = 0.0f;
    int bossViewHeight_ = 0;  // 0 level, then the views from above, steeper
};

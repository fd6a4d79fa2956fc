#include "game/GameCameraHost.h"

#include "characters/Boss.h"
#include "characters/BossBody.h"
#include "characters/Weakness.h"
#include "game/Globals.h"
#include "world/IModelSkeleton.h"
#include "world/Objeto_colision_LOD.h"

#include <utility>

namespace {

const IEntity& entityOrPlayer(const IEntity* entity) {
    return entity != nullptr ? *entity : g_player;
}

}  // namespace

bool CGameCameraHost::isGamePaused() const {
    return g_game.state == kStatePaused || g_game.state == kStateTutorial;
}
Vec3 CGameCameraHost::getEntityPosition(const IEntity* entity) const {
    return entityOrPlayer(entity).position;
}
Vec3 CGameCameraHost::getBonePosition(const IEntity* entity, const std::string& bone,
                                      const Vec3& fallback) const {
    const auto* skeleton = dynamic_cast<const IModelSkeleton*>(&entityOrPlayer(entity));
    if (skeleton == nullptr) {
        return fallback;
    }
    Vec3 out = fallback;
    return skeleton->getBonePosition(out, bone, fallback);
}
Vec3 CGameCameraHost::getPlayerPosition() const {
    return g_player.position;
}
float CGameCameraHost::getPlayerYaw() const {
    return g_player.yaw;
}
bool CGameCameraHost::isPlayerAimingRevolver() const {
    return g_player.isAimingRevolver();
}
void CGameCameraHost::parkPlayerCameraMode(int mode) {
    g_player.parkCameraMode(mode);
}
void CGameCameraHost::setPlayerCameraMode(int mode) {
    g_player.setCameraMode(mode);
}
Vec3 CGameCameraHost::getBossPosition() const {
    return g_enemyManager.getBossCameraPosition();
}
float CGameCameraHost::getBossYaw() const {
    return g_enemyManager.getBossCameraYaw();
}
namespace {

// The weak points' plates stand out of the calves this far round their
// centres.
const float kWeakPointRadius = 2.4f;
// A part that moved less than this in a frame stands still.
const float kStill = 0.01f;

}  // namespace

void CGameCameraHost::getBossBody(std::vector<CameraObstacle>& body) const {
    body.clear();
    const CFinal_Boss* boss = g_enemyManager.getBoss();
    if (boss == nullptr) {
        return;
    }
    // Each part of the drawn robot as the pose carries it: its axis on its
    // bone, as thick as the part reaches from it. The camera looks before
    // the robot moves in the frame it draws: where a part is moving, also
    // where the frame will have carried it on at the same pace.
    auto axisOf = [](const TBossBodyPart& part, const Quat& rotation, const Vec3& translation) {
        Matrix frame = matrixRotationQuaternion(rotation);
        frame[3] = Vec4(translation, 1.0f);
        return std::pair{transformCoord(part.from, frame), transformCoord(part.to, frame)};
    };
    for (const TBossBodyPart& part : kBossBody) {
        const int bone = boss->findBoneId(part.bone);
        Quat rotation;
        Vec3 translation;
        if (bone < 0 || !boss->getBoneAbsolute(bone, rotation, translation)) {
            continue;
        }
        const auto [from, to] = axisOf(part, rotation, translation);
        body.push_back({from, to, bossPartReach(part)});
        if (boss->getBoneAbsoluteBefore(bone, rotation, translation)) {
            const auto [fromBefore, toBefore] = axisOf(part, rotation, translation);
            const Vec3 nextFrom = from * 2.0f - fromBefore;
            const Vec3 nextTo = to * 2.0f - toBefore;
            if (vec3Length(nextFrom - from) > kStill || vec3Length(nextTo - to) > kStill) {
                body.push_back({nextFrom, nextTo, bossPartReach(part)});
            }
        }
    }
    // Falling, the robot is on its way down to where it will lie: the views
    // keep clear of all of its way still to come, not only of where the
    // body is now.
    for (const CFinal_Boss::TFallPose& pose : boss->fallPath) {
        if (pose.time < boss->stateTime) {
            continue;
        }
        for (const TBossBodyPart& part : kBossBody) {
            const auto bone = static_cast<std::size_t>(boss->findBoneId(part.bone));
            if (bone < pose.rotations.size()) {
                const auto [from, to] = axisOf(part, pose.rotations[bone], pose.translations[bone]);
                body.push_back({from, to, bossPartReach(part)});
            }
        }
    }
    for (const auto& weak : boss->weakPoints) {
        if (weak != nullptr) {
            body.push_back({weak->position, weak->position, kWeakPointRadius});
        }
    }
}

void CGameCameraHost::showGodRays(float density, const Vec3& lightWorldPosition) {
    TGodRays& rays = g_renderer.postEffects.godRays;
    // The last explosion leaves its own weight, decay and exposure behind (a
    // revolver blast's exposure smears the whole frame): the fight's rays
    // set every parameter, not only their density.
    rays.density = density;
    rays.weight = TGodRays::kOwnWeight;
    rays.decay = TGodRays::kOwnDecay;
    rays.exposure = TGodRays::kOwnExposure;
    rays.setLightWorldPosition(g_cameraManager.getCamera(), lightWorldPosition);
    rays.enabled = true;
}

#include "game/GameCameraHost.h"

#include "characters/Boss.h"
#include "characters/Weakness.h"
#include "game/Globals.h"
#include "world/IModelSkeleton.h"
#include "world/Objeto_colision_LOD.h"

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

// The robot's blocks between pairs of its bones, as thick as their
// corners reach: the hips, the chest widening to the shoulders, the neck,
// the arms and the legs. The head, the hands and the feet run on past their
// bones (below), and pads sit on the shoulders.
struct BossPart {
    const char* from;
    const char* to;
    float radius;
};
const BossPart kBossParts[] = {
    {"Bip02", "Bip02 Spine", 2.3f},
    {"Bip02 Spine", "Bip02 Neck", 2.8f},
    {"Bip02 Neck", "Bip02 Head", 1.0f},
    {"Bip02 L UpperArm", "Bip02 L Forearm", 1.2f},
    {"Bip02 L Forearm", "Bip02 L Hand", 1.4f},
    {"Bip02 R UpperArm", "Bip02 R Forearm", 1.2f},
    {"Bip02 R Forearm", "Bip02 R Hand", 1.4f},
    {"Bip02 L Thigh", "Bip02 L Calf", 1.3f},
    {"Bip02 L Calf", "Bip02 L Foot", 1.4f},
    {"Bip02 R Thigh", "Bip02 R Calf", 1.3f},
    {"Bip02 R Calf", "Bip02 R Foot", 1.4f},
};
// Past the end bone of a part: how far on, in lengths of the part, and how
// thick.
struct BossExtremity {
    int part;  // its index in kBossParts
    float on;
    float radius;
};
const BossExtremity kBossExtremities[] = {
    {2, 1.5f, 1.8f},                    // the head above the neck
    {4, 0.5f, 1.4f},                    // the hands
    {6, 0.5f, 1.4f},  {8, 0.3f, 1.5f},  // the feet
    {10, 0.3f, 1.5f},
};
const char* const kShoulders[] = {"Bip02 L UpperArm", "Bip02 R UpperArm"};
const float kShoulderPadRadius = 1.6f;

const float kWeakPointRadius = 2.4f;

}  // namespace

void CGameCameraHost::getBossBody(std::vector<CameraObstacle>& body) const {
    body.clear();
    const CFinal_Boss* boss = g_enemyManager.getBoss();
    if (boss == nullptr) {
        return;
    }
    for (const BossPart& part : kBossParts) {
        CameraObstacle obstacle;
        obstacle.from = getBonePosition(boss, part.from, boss->position);
        obstacle.to = getBonePosition(boss, part.to, boss->position);
        obstacle.radius = part.radius;
        body.push_back(obstacle);
    }
    for (const BossExtremity& end : kBossExtremities) {
        const CameraObstacle part = body[end.part];
        body.push_back({part.to, part.to + (part.to - part.from) * end.on, end.radius});
    }
    for (const char* shoulder : kShoulders) {
        const Vec3 at = getBonePosition(boss, shoulder, boss->position);
        body.push_back({at, at, kShoulderPadRadius});
    }
    auto addSpheres = [&body](const auto& spheres) {
        for (const auto& sphere : spheres) {
            if (sphere != nullptr) {
                CameraObstacle obstacle;
                obstacle.from = obstacle.to = sphere->getPosition();
                obstacle.radius = sphere->getRadius();
                body.push_back(obstacle);
            }
        }
    };
    // The weak points' plates stand out of the calves.
    for (const auto& weak : boss->weakPoints) {
        if (weak != nullptr) {
            body.push_back({weak->position, weak->position, kWeakPointRadius});
        }
    }
    addSpheres(boss->bodyObstacles);
    addSpheres(boss->fistObstacles);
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

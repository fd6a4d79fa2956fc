#include "game/GameCameraHost.h"

#include "game/Globals.h"
#include "world/IModelSkeleton.h"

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
void CGameCameraHost::showGodRays(float density, const Vec3& lightWorldPosition) {
    TGodRays& rays = g_renderer.postEffects.godRays;
    rays.density = density;
    rays.setLightWorldPosition(g_cameraManager.getCamera(), lightWorldPosition);
    rays.enabled = true;
}

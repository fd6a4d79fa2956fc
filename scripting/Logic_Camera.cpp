// The functions through which the level scripts direct the camera: rails,
// panned and fixed cameras, the boss and abduction modes, the followed entity
// and bone, smooth turns, and the depth range and extent of the shadow light.
// Each reads its arguments and hands them to the camera manager, its
// controller or the light; without those (no game world) it does nothing.

#include "scripting/Logic.h"

#include "render/CameraManager.h"
#include "render/Light.h"
#include "scripting/ILogicWorld.h"

#include <string>

namespace {

// The single-precision pi the scripts' degrees have always been turned
// into radians with.
constexpr float kScriptPi = 3.1415927f;

float radians(float degrees) {
    return degrees * kScriptPi / 180.0f;
}

CCameraManager* cameraOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->cameraManager() : nullptr;
}

TLight* lightOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->shadowLight() : nullptr;
}

// Three script arguments (name, group, index) naming what the camera
// follows. Null is the camera's default entity, the player: an empty name,
// "player", or -1 for group or index. "alien" names a slot of an alien
// group; any other name a cow ("vaca") or saucer slot. A slot that holds
// nothing is null as well.
IEntity* resolveEntity(CLogic& logic, const ScriptArgs& args, size_t first) {
    const std::string& name = args[first].text;
    const int group = args[first + 1].integer;
    const int index = args[first + 2].integer;
    ILogicWorld* world = logic.getWorld();
    if (world == nullptr || name.empty() || name == "player" || group == -1 || index == -1) {
        return nullptr;
    }
    if (name == "alien") {
        return world->findAlien(group, index);
    }
    return world->findActor(name, group, index);
}

void girarCamara(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        CCameraController3rdPerson& controller = camera->getController();
        controller.setGoalDistance(args[0].number);
        controller.setGoalYaw(radians(args[1].number));
        controller.setGoalPitch(radians(args[2].number));
    }
}

void dirigirCamaraAPunto(CLogic& logic, const ScriptArgs& args) {
    CCameraManager* camera = cameraOf(logic);
    if (camera == nullptr) {
        return;
    }
    const Vec3 player = logic.getWorld()->playerPosition();
    const float z = args.size() >= 3 ? args[2].number : player.z;
    camera->getController().aimAt(Vec3(args[0].number, args[1].number, z),
                                  player + Vec3(0.0f, 1.0f, 0.0f));
}

void moverCamaraAPunto(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->getController().jumpTo(args[0].point, args[1].point);
    }
}

void setRails(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setRails(args[0].point, args[1].point, args[2].point, args[3].number,
                         resolveEntity(logic, args, 4), args[7].text, args[8].boolean);
    }
}

void activatePannedCamera(CLogic& logic, const ScriptArgs& args) {
    CCameraManager* camera = cameraOf(logic);
    if (camera == nullptr) {
        return;
    }
    if (args.size() == 7) {
        camera->setPanned(args[0].point, resolveEntity(logic, args, 1), args[4].text,
                          args[5].boolean, args[6].number);
    } else {
        camera->setPannedFromCurrent(resolveEntity(logic, args, 0), args[3].text, args[4].boolean,
                                     args[5].number);
    }
}

void activateFixedCamera(CLogic& logic, const ScriptArgs& args) {
    CCameraManager* camera = cameraOf(logic);
    if (camera == nullptr) {
        return;
    }
    switch (args.size()) {
    case 1: camera->freeze(args[0].number); break;
    case 3: camera->setFixedAtPoint(args[0].point, args[1].boolean, args[2].number); break;
    case 4:
        camera->setFixed(args[0].point, args[1].point, args[2].boolean, args[3].number);
        break;
    default: break;
    }
}

void activateCameraAbduction(CLogic& logic, const ScriptArgs&) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setMode(5);
    }
}

void activateCameraDebug(CLogic& logic, const ScriptArgs&) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setDebug();
    }
}

// With the player's own boss camera on, the far view is the player's
// business: it switches its camera off instead.
void setCameraBossFar(CLogic& logic, const ScriptArgs&) {
    CCameraManager* camera = cameraOf(logic);
    if (camera == nullptr) {
        return;
    }
    ILogicWorld& world = *logic.getWorld();
    if (world.isPlayerBossCameraOn()) {
        world.switchPlayerBossCamera(false);
    } else {
        camera->setMode(8);
    }
}

void setCameraBossCloseup(CLogic& logic, const ScriptArgs&) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setMode(9);
    }
}

void cambiaContrapicadoTren(CLogic& logic, const ScriptArgs&) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->toggleLowAngle();
    }
}

void cambioEntidad(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setFollowedEntity(resolveEntity(logic, args, 0));
    }
}

void setBoneASeguir(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setBone(args[0].text);
    }
}

void setTiempoGiro(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setTransitionTime(args[0].number);
    }
}

void setVariacionPosicion(CLogic& logic, const ScriptArgs& args) {
    if (CCameraManager* camera = cameraOf(logic)) {
        camera->setPositionVariation(Vec3(args[0].number, args[1].number, args[2].number));
    }
}

void setZn(CLogic& logic, const ScriptArgs& args) {
    if (TLight* light = lightOf(logic)) {
        light->setDepthNear(args[0].number);
    }
}

void setZf(CLogic& logic, const ScriptArgs& args) {
    if (TLight* light = lightOf(logic)) {
        light->setDepthFar(args[0].number);
    }
}

void resetZn(CLogic& logic, const ScriptArgs&) {
    if (TLight* light = lightOf(logic)) {
        light->setDepthNear(TLight::kDefaultNear);
    }
}

void resetZf(CLogic& logic, const ScriptArgs&) {
    if (TLight* light = lightOf(logic)) {
        light->setDepthFar(TLight::kDefaultFar);
    }
}

// Only the goal: the light eases its extent towards it frame by frame.
void setDcamera(CLogic& logic, const ScriptArgs& args) {
    if (TLight* light = lightOf(logic)) {
        light->setGoalExtent(args[0].number);
    }
}

void resetDcamera(CLogic& logic, const ScriptArgs&) {
    if (TLight* light = lightOf(logic)) {
        light->setGoalExtent(TLight::kDefaultExtent);
    }
}

}  // namespace

void registerCameraFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<K> entity = {K::String, K::Integer, K::Integer};
    out.push_back({"girarCamara", 3, 3, {K::Number, K::Number, K::Number}, false, &girarCamara});
    out.push_back({"dirigirCamaraAPunto", 2, kNoMaxArgs, {K::Number, K::Number, K::Number}, false,
                   &dirigirCamaraAPunto});
    out.push_back({"moverCamaraAPunto", 2, 2, {K::Point, K::Point}, false, &moverCamaraAPunto});
    out.push_back({"setRails",
                   9,
                   kNoMaxArgs,
                   {K::Point, K::Point, K::Point, K::Number, K::String, K::Integer, K::Integer,
                    K::String, K::Boolean},
                   false,
                   &setRails});
    // Six arguments follow from the current eye; exactly seven start with
    // the eye.
    out.push_back({"activatePannedCamera",
                   6,
                   kNoMaxArgs,
                   {K::String, K::Integer, K::Integer, K::String, K::Boolean, K::Number},
                   false,
                   &activatePannedCamera,
                   {{7,
                     {K::Point, K::String, K::Integer, K::Integer, K::String, K::Boolean,
                      K::Number}}}});
    // Time only; target, move, time; eye, target, move, time.
    out.push_back({"activateFixedCamera",
                   1,
                   1,
                   {K::Number},
                   false,
                   &activateFixedCamera,
                   {{3, {K::Point, K::Boolean, K::Number}},
                    {4, {K::Point, K::Point, K::Boolean, K::Number}}}});
    out.push_back({"activateCameraAbduction", 0, kNoMaxArgs, {}, false, &activateCameraAbduction});
    out.push_back({"activateCameraDebug", 0, kNoMaxArgs, {}, false, &activateCameraDebug});
    out.push_back({"setCameraBoss_far", 0, kNoMaxArgs, {}, false, &setCameraBossFar});
    out.push_back({"setCameraBoss_closeup", 0, kNoMaxArgs, {}, false, &setCameraBossCloseup});
    out.push_back({"cambiaContrapicadoTren", 0, kNoMaxArgs, {}, false, &cambiaContrapicadoTren});
    out.push_back({"cambioEntidad", 3, kNoMaxArgs, entity, false, &cambioEntidad});
    out.push_back({"setBoneASeguir", 1, kNoMaxArgs, {K::String}, false, &setBoneASeguir});
    out.push_back({"setTiempoGiro", 1, kNoMaxArgs, {K::Number}, false, &setTiempoGiro});
    out.push_back({"setVariacionPosicion", 3, kNoMaxArgs, {K::Number, K::Number, K::Number}, false,
                   &setVariacionPosicion});
    out.push_back({"set_zn", 1, 1, {K::Number}, false, &setZn});
    out.push_back({"set_zf", 1, 1, {K::Number}, false, &setZf});
    out.push_back({"reset_zn", 0, 0, {}, false, &resetZn});
    out.push_back({"reset_zf", 0, 0, {}, false, &resetZf});
    out.push_back({"set_dcamera", 1, 1, {K::Number}, false, &setDcamera});
    out.push_back({"reset_dcamera", 0, 0, {}, false, &resetDcamera});
}

/*
 * A PlayerFixture builds a TPlayerServices whose callbacks all capture the fixture and write to
 * its fields, most of them as readable strings in calls. It hands those services to the rig along
 * with an empty combo document. SetUp then runs one idle frame and clears calls, so each test sees
 * only the calls its own frames cause. Tests drive the player with frame, runUntil and drawToAim,
 * then inspect calls, goalYawSet, drawn and the damages each target received.
 */
#pragma once

// A player driven frame by frame through the real input mapping, with
// every game service he reaches recorded: the HUD's gun, the camera and
// time scaler modes, explosions, signs and script calls. Targets for the
// revolver are plain characters with a hit sphere at their aim point.

#include "characters/EntityPlayer.h"
#include "tests/characters/PlayerRig.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class RevolverTarget : public IPersonaje {
public:
    // The hit sphere sits aimHeight above the target's feet, so a shot aimed there meets it. hit
    // only logs the damage and returns the life unchanged, so a target never dies.
    explicit RevolverTarget(const Vec3& at, float radius = 0.5f) : IPersonaje(false, true, 0.0f) {
        position = at;
        life = 100;
        active = true;
        auto sphere = std::make_unique<CObjeto_colision_LOD>(0);
        sphere->makeSphere(radius);
        sphere->setPosition(at.x, at.y + aimHeight, at.z);
        hitObject = std::move(sphere);
    }
    int hit(int damage, const Vec3*) override {
        damages.push_back(damage);
        return life;
    }
    std::vector<int> damages;
};

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 30.0f;

    PlayerFixture() {
        TPlayerServices s;
        // The getter returns whatever the setter last stored, so a camera mode the player sets is
        // what he reads on the next frame.
        s.cameraMode = [this] { return cameraMode; };
        s.setCameraMode = [this](int m) {
            cameraMode = m;
            calls.push_back("camera " + std::to_string(m));
        };
        s.setTimeScalerMode = [this](int m) { calls.push_back("time " + std::to_string(m)); };
        s.aimView = [this] { return view; };
        s.setCameraGoalYaw = [this](float y) { goalYawSet.push_back(y); };
        // The returned pointers belong to the unique_ptrs in targets and stay valid only while
        // those targets are kept.
        s.collectTargets = [this] {
            std::vector<IObject3D*> out;
            for (auto& t : targets) {
                out.push_back(t.get());
            }
            return out;
        };
        s.drawWorldSprite = [this](const TTexture*, const Vec3& at, float) { drawn.push_back(at); };
        s.gunSetBullets = [this](int n) { calls.push_back("gun set " + std::to_string(n)); };
        s.gunSetSequence = [this](int n) { calls.push_back("gun seq " + std::to_string(n)); };
        s.gunAnimateBullets = [this](int n) { calls.push_back("gun load " + std::to_string(n)); };
        s.gunFire = [this] { calls.push_back("gun fire"); };
        s.spawnExplosion = [this](const std::string& n, const Vec3&) {
            calls.push_back("explosion " + n);
        };
        s.queueExplosion = [this](const std::string& n, const Vec3&, float) {
            calls.push_back("queued " + n);
        };
        s.showSignHoldOut = [this](const std::string& n, float, float) {
            calls.push_back("sign " + n);
        };
        s.clearSigns = [this] { calls.push_back("clear signs"); };
        s.callScript = [this](const std::string& n) { calls.push_back("script " + n); };
        // The rig records whether loading worked, and SetUp asserts on it, since the constructor
        // itself checks nothing.
        rig.setUp(player, s, "<combos/>");
        view.eye = Vec3(0.0f, 1.5f, -3.0f);
    }

    void SetUp() override {
        ASSERT_TRUE(rig.loaded);
        player.yaw = 0.0f;
        frame({});
        // One empty frame with yaw 0 has to bring the player to idle. The calls it makes are then
        // discarded.
        ASSERT_EQ(player.state, kPlayerIdle);
        calls.clear();
    }

    void setCrosshair(float distance, float spread) {
        // The same spread value is written for X and Y. std::to_string prints both numbers with
        // six decimals.
        player.setCrosshairDocument("<crosshair><distancia_a_camara value='" +
                                    std::to_string(distance) + "'/><multiplicadores X='" +
                                    std::to_string(spread) + "' Y='" + std::to_string(spread) +
                                    "'/></crosshair>");
        player.loadCrosshair();
    }

    RevolverTarget& addTarget(const Vec3& at) {
        // Each target is held by a unique_ptr, so the returned reference stays valid as more
        // targets are added.
        targets.push_back(std::make_unique<RevolverTarget>(at));
        return *targets.back();
    }

    void frame(const std::vector<int>& held, float dt = kDt) { rig.step(player, held, dt); }

    // Frames without input until the state is reached; false after the limit.
    bool runUntil(int state, int limit = 600) {
        for (int i = 0; i < limit && player.state != state; ++i) {
            frame({});
        }
        return player.state == state;
    }

    // Draws the revolver and waits out the camera's swing; false when the
    // aim never opens.
    bool drawToAim() {
        frame({kPlayerRevolver});
        // 120 frames at 1/30 give the aim four seconds to open.
        return runUntil(kPlayerRevolverAim, 120);
    }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    PlayerRig rig;
    TEntityPlayer player;
    TAimView view;
    // Mode 3 is what the player reads until he sets another mode himself.
    int cameraMode = 3;
    std::vector<std::unique_ptr<RevolverTarget>> targets;
    std::vector<std::string> calls;
    std::vector<float> goalYawSet;
    std::vector<Vec3> drawn;
};

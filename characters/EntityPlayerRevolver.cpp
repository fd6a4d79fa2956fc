// The player's revolver: the aim (states 7, 8, 15, 16), the firing of the
// marked shots (9, 10) and the holstering (11 to 14).
#include "base/DebugText.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/EntityPlayer.h"
#include "characters/XMLCrosshair.h"
#include "world/CollisionWorld.h"
#include "world/IObject3D.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kGreen = 0xFF00FF00;
// Half-width in radians of the centre pose's cone: a target within 30 degrees either side of the
// player's yaw keeps the centre pose, and anything wider picks the left or right pose.
constexpr float kPoseCentreLimit = kPi / 6.0f;

// Indexed by aim pose, in the same order as the rows and columns of kPoseBlends, so one pose index
// picks the aim clip, the shot clip and the blend.
const char* const kAimAnims[3] = {"idle_apuntar", "idle_apuntar_iz", "idle_apuntar_dr"};
const char* const kShootAnims[3] = {"disparar", "disparar_iz", "disparar_dr"};

// The blend from one aim pose to another, by [from][to]; the diagonal is
// the blend of a new target in the same pose.
const char* const kPoseBlends[3][3] = {
    {"bt_cambiar_centro", "bt_centro_izda", "bt_centro_dcha"},
    {"bt_izda_centro", "bt_cambiar_izda", "bt_izda_dcha"},
    {"bt_dcha_centro", "bt_dcha_izda", "bt_cambiar_dcha"},
};

}  // namespace

// ---- loading ---------------------------------------------------------------

void TEntityPlayer::loadCrosshair() {
    // Its problems were logged once each by the reader.
    XMLCrosshair loader;
    loader.setFallback("the crosshair's values not read keep their defaults");
    // With no document text held, the crosshair is read from the data folder; otherwise the held
    // text is parsed under the same file name.
    if (crosshairDocument_.empty()) {
        loader.load(std::string("./data/xml/") + XMLCrosshair::kFileName);
    } else {
        loader.loadText(crosshairDocument_, XMLCrosshair::kFileName);
    }
    const TCrosshairTuning& t = loader.getTuning();
    // Yields null when there is no texture service or the tuning names no texture, so a marker may
    // be configured with null textures.
    auto texture = [this](const std::string& name) -> const TTexture* {
        return services_.loadTexture && !name.empty() ? services_.loadTexture(name) : nullptr;
    };
    const TTexture* aiming = texture(t.aimingTexture);
    const TTexture* missed = texture(t.missTexture);
    const TTexture* hit = texture(t.hitTexture);
    // Both lists are emptied first, so a second load rebuilds the pool instead of growing it.
    spareMarkers.clear();
    activeMarkers.clear();
    // One marker per bullet, all sharing the same tuning; the spare list is the pool that
    // activateMarker draws from.
    for (int i = 0; i < maxBullets; ++i) {
        TAimMarker marker;
        marker.configure(t.distanceToCamera, t.spreadX, t.spreadY, aiming, missed, hit);
        spareMarkers.push_back(marker);
    }
}

// ---- services --------------------------------------------------------------

void TEntityPlayer::gunSetBullets(int n) {
    if (services_.gunSetBullets) {
        services_.gunSetBullets(n);
    }
}

// ---- targets ---------------------------------------------------------------

IObject3D* TEntityPlayer::currentTargetEntity() const {
    // Guards both ends: since currentTarget is reset to 0, an empty target list returns null here.
    if (currentTarget < 0 || currentTarget >= static_cast<int>(targets.size())) {
        return nullptr;
    }
    return targets[static_cast<std::size_t>(currentTarget)];
}

// Rebuilds the target list from scratch. A candidate is kept only if it is non-null, its XZ
// distance from the camera eye lies strictly between rangeNear and rangeFar, it is in front of the
// player, and it passes the optional sphere visibility test.
void TEntityPlayer::searchTargets() {
    targets.clear();
    currentTarget = 0;
    if (!services_.collectTargets) {
        return;
    }
    const TAimView view = services_.aimView ? services_.aimView() : TAimView();
    const Vec3 facing = directionFromYaw(yaw);
    std::vector<float> angles;
    for (IObject3D* candidate : services_.collectTargets()) {
        if (candidate == nullptr) {
            continue;
        }
        const Vec3& p = candidate->position;
        const float d = distanceXZ(view.eye, p);
        if (!(rangeNear < d && d < rangeFar)) {
            continue;
        }
        const Vec3 offset = p - position;
        // A dot product of zero or less with the player's facing means the candidate is beside or
        // behind the player; the player's position is used here, not the camera eye.
        if (offset.x * facing.x + offset.z * facing.z <= 0.0f) {
            continue;
        }
        if (services_.sphereVisible &&
            !services_.sphereVisible(p, 0.2f * candidate->getBoundingRadius())) {
            continue;
        }
        const float angle = angleDifference(
            view.goalYaw, yawFromDirection(Vec3(p.x - view.eye.x, 0.0f, p.z - view.eye.z)));
        // Largest angle first; equal angles keep the order they were found in.
        std::size_t at = 0;
        // Finds the first stored angle smaller than the new one. Example: angles found as 0.3,
        // -0.1, 0.5 go to [0.3], then [0.3, -0.1], then [0.5, 0.3, -0.1].
        while (at < angles.size() && !(angles[at] < angle)) {
            ++at;
        }
        angles.insert(angles.begin() + static_cast<std::ptrdiff_t>(at), angle);
        targets.insert(targets.begin() + static_cast<std::ptrdiff_t>(at), candidate);
    }
    // Unhittable targets are dropped only after sorting; remove_if keeps the survivors' relative
    // order, so left and right stepping still follow the angles.
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [](IObject3D* t) { return !t->isHittable(); }),
                  targets.end());
}

// Aims the newest active marker, not every marker, at the target's position raised by its
// aimHeight, seen from the camera eye along the view's right and up axes.
void TEntityPlayer::aimAtTarget() {
    IObject3D* target = currentTargetEntity();
    if (target == nullptr || activeMarkers.empty()) {
        return;
    }
    const TAimView view = services_.aimView ? services_.aimView() : TAimView();
    const Vec3 aimPoint = target->position + Vec3(0.0f, target->aimHeight, 0.0f);
    activeMarkers.back().aimAt(view.eye, aimPoint, view.right, view.up, randomInt(0, 7));
    target->setHighlight(true);
}

// Does nothing once the pool is empty, so no more than maxBullets markers are ever active. The
// marker is aimed before it is shown.
void TEntityPlayer::activateMarker() {
    if (spareMarkers.empty()) {
        return;
    }
    activeMarkers.push_back(spareMarkers.back());
    spareMarkers.pop_back();
    aimAtTarget();
    activeMarkers.back().show();
}

// Every active marker is updated and drawn each frame; a settled hit or miss is logged again on
// every frame it stays that way.
void TEntityPlayer::updateMarkers(float dt) {
    for (TAimMarker& marker : activeMarkers) {
        marker.update(dt, services_.drawWorldSprite);
        if (marker.result == TAimMarker::kHit) {
            debugLine("-- ACIERTO");
        } else if (marker.result == TAimMarker::kMissed) {
            debugLine("-- FALLO");
        }
    }
}

// Clears every reference to an entity that is going away. Marked shots keep their slot with a null
// target, so the count of shots to fire is unchanged.
void TEntityPlayer::forgetTarget(const IEntity* entity) {
    if (entity == nullptr) {
        return;
    }
    for (TRevolverShot& shot : shotList) {
        if (static_cast<const IEntity*>(shot.target) == entity) {
            shot.target = nullptr;
        }
    }
    if (static_cast<const IEntity*>(previousTarget) == entity) {
        previousTarget = nullptr;
    }
    // The index is not advanced after an erase, so back-to-back entries of the same entity are all
    // removed.
    for (std::size_t i = 0; i < targets.size();) {
        if (static_cast<const IEntity*>(targets[i]) != entity) {
            ++i;
            continue;
        }
        const bool wasCurrent = static_cast<int>(i) == currentTarget;
        targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
        // Example: with targets [A, B, C] and current 2, removing A shifts C to index 1, and the
        // decrement keeps C current.
        if (static_cast<int>(i) < currentTarget) {
            --currentTarget;
        }
        // Keeps the index in [0, size-1], or at 0 on an empty list. Example: removing the current
        // C at index 2 of three leaves current 1, B.
        currentTarget =
            std::clamp(currentTarget, 0, std::max(0, static_cast<int>(targets.size()) - 1));
        // The crosshair aimed at the one gone now aims at the one in its place.
        if (wasCurrent && state == kPlayerRevolverAim) {
            aimAtTarget();
        }
    }
}

// ---- poses -----------------------------------------------------------------

void TEntityPlayer::choosePose(const IObject3D* target, bool force) {
    // Only acts in revolver mode with a real target. A target exactly on the player's XZ position
    // counts as centre.
    if (!isInRevolverMode() || target == nullptr) {
        return;
    }
    int pose = kPoseCentre;
    const float dx = target->position.x - position.x;
    const float dz = target->position.z - position.z;
    if (dx != 0.0f || dz != 0.0f) {
        const float a = angleDifference(yaw, yawFromDirection(Vec3(dx, 0.0f, dz)));
        if (std::fabs(a) <= kPoseCentreLimit) {
            pose = kPoseCentre;
        } else {
            // Example: an angle of 0.7 rad is over the roughly 0.52 rad limit and positive, so the
            // left pose is chosen.
            pose = a > 0.0f ? kPoseLeft : kPoseRight;
        }
    }
    // A pose change always blends from the old pose to the new one, even when forced, and swaps in
    // the new pose's aim and shot clips.
    if (pose != aimPose) {
        applyTransition(aimAnim, kPoseBlends[aimPose][pose]);
        aimPose = pose;
        aimAnim = kAimAnims[pose];
        shootAnim = kShootAnims[pose];
        currentAnim = aimAnim;
    } else if (!force && target != previousTarget) {
        applyTransition(aimAnim, kPoseBlends[pose][pose]);
    }
    previousTarget = target;
}

// Blends back to the centre pose if needed; when already centred, no blend plays and the timer is
// set to the same threshold that updateShotWait tests.
void TEntityPlayer::returnToCentrePose() {
    if (aimPose != kPoseCentre) {
        applyTransition(aimAnim, kPoseBlends[aimPose][kPoseCentre]);
        aimPose = kPoseCentre;
        aimAnim = kAimAnims[kPoseCentre];
        shootAnim = kShootAnims[kPoseCentre];
        currentAnim = aimAnim;
    } else {
        stateTimer = shotIntervalMin / 30.0f;
    }
}

// ---- the aim ---------------------------------------------------------------

void TEntityPlayer::updateRevolverStart() {
    // Puts the pose straight to centre without a blend, since a fresh aim has no previous pose to
    // leave.
    stateLine("INICIO REVOLVER");
    aimingTime = 0.0f;
    aimPose = kPoseCentre;
    aimAnim = kAimAnims[kPoseCentre];
    shootAnim = kShootAnims[kPoseCentre];
    previousTarget = nullptr;
    // Shots marked in an aim that ended on a full cylinder (a bullet paid
    // back meanwhile) were never fired; they must not fire in this one.
    shotList.clear();
    // The mode is saved before the aim's own camera mode is set, so endRevolver can put it back;
    // -1 means nothing was parked.
    savedCameraMode = services_.cameraMode ? services_.cameraMode() : 0;
    parkedCameraMode = -1;
    // Marks that the camera and time scaler have been changed, so endRevolver undoes them exactly
    // once.
    revolverEngaged = true;
    if (services_.setCameraMode) {
        services_.setCameraMode(1);
    }
    if (services_.setTimeScalerMode) {
        services_.setTimeScalerMode(1);
    }
    setAnimState(kPlayerAimEntry);
}

void TEntityPlayer::updateAimEntry(float dt) {
    stateTimer += dt;
    // With no aim view service the camera counts as arrived, and only the entry timer is waited
    // on.
    const bool arrived = !services_.aimView || services_.aimView().arrived;
    if (!arrived || !(stateTimer > kAimEntryTime)) {
        return;
    }
    searchTargets();
    stateTimer = 0.0f;
    // The aim state is entered even with no targets; it then only waits for the player to leave or
    // run out of bullets.
    if (!targets.empty()) {
        activateMarker();
        choosePose(currentTargetEntity(), true);
    }
    gunFlag = true;
    setAnimState(kPlayerRevolverAim);
}

// Expects a valid index and an existing current target: the callers only call it with a non-empty
// list and in-range neighbours.
void TEntityPlayer::switchTarget(int to) {
    IObject3D* from = currentTargetEntity();
    IObject3D* next = targets[static_cast<std::size_t>(to)];
    from->setHighlight(false);
    if (services_.aimView && services_.setCameraGoalYaw) {
        const TAimView view = services_.aimView();
        const float toNew = yawFromDirection(next->position - view.eye);
        const float toOld = yawFromDirection(from->position - view.eye);
        // A tenth of the way toward the new target.
        services_.setCameraGoalYaw(view.yaw - 0.1f * angleDifference(toNew, toOld));
    }
    currentTarget = to;
    setAnimState(kPlayerChangeTarget);
}

void TEntityPlayer::updateRevolverAim(float dt) {
    stateLine("REVOLVER");
    if (services_.debugText != nullptr) {
        services_.debugText->addLinef(kGreen, true, "#enemigos: %i ---> current: %i",
                                      static_cast<int>(targets.size()), currentTarget);
        services_.debugText->addLinef(kGreen, true, "tiempo: %f / %f",
                                      static_cast<double>(aimingTime),
                                      static_cast<double>(revolverMaxTime));
    }
    aimingTime += dt;
    updateMarkers(dt);
    // Pressing the revolver button again, or having no bullets left after the last marked shot,
    // ends the aim.
    if (pressed(kPlayerRevolver) || bullets < 1) {
        leaveAim();
        return;
    }
    const int count = static_cast<int>(targets.size());
    if (count > 0) {
        currentTargetEntity()->updateHighlight(dt);
        // Left steps to a lower index and right to a higher one; the ends do not wrap around.
        if (pressed(kPlayerLeft) && currentTarget > 0) {
            switchTarget(currentTarget - 1);
        } else if (pressed(kPlayerRight) && currentTarget + 1 < count) {
            switchTarget(currentTarget + 1);
        }
    }
    // The guard button only marks a shot: the hit is decided now by the newest marker, but the
    // bang and the damage come later in updateShooting, in the order marked.
    if (pressed(kPlayerGuard) && !targets.empty() && !activeMarkers.empty()) {
        IObject3D* target = currentTargetEntity();
        const TAimView view = services_.aimView ? services_.aimView() : TAimView();
        const bool hit = activeMarkers.back().resolve(view.eye, target->hitObject.get());
        shotList.push_back({target, hit});
        removeBullet();
        if (services_.gunSetSequence) {
            services_.gunSetSequence(bullets);
        }
        // A new marker is drawn for the next shot only while bullets remain; at zero the next
        // frame leaves the aim.
        if (bullets > 0) {
            activateMarker();
        }
    }
}

// Returns all active markers to the pool. A cylinder that is not full means shots were marked, so
// the gun is drawn to fire them; otherwise the player holsters.
void TEntityPlayer::leaveAim() {
    for (TAimMarker& marker : activeMarkers) {
        marker.reset();
        spareMarkers.push_back(marker);
    }
    activeMarkers.clear();
    if (bullets != kFullCylinder) {
        stateTimer = 0.0f;
        setAnimState(kPlayerDrawGun);
    } else {
        // Leaving without a shot still spends a bullet.
        bullets = kFullCylinder - 1;
        gunSetBullets(bullets);
        gunFlag = false;
        stateTimer = 0.0f;
        // The return pose and its blend matter only when there were targets; with none, the gun
        // goes away from idle.
        if (!targets.empty()) {
            returnToCentrePose();
            setAnimState(kPlayerHolsterReturn);
        } else {
            setAnimState(kPlayerHolsterGunIdle);
        }
    }
    // Unhighlighting happens before the list is cleared, since currentTargetEntity reads the list.
    if (IObject3D* target = currentTargetEntity()) {
        target->setHighlight(false);
    }
    targets.clear();
    currentTarget = 0;
}

// Lasts one frame: it aims the newest marker at the new current target, picks the pose without
// forcing it, and goes straight back to aiming.
void TEntityPlayer::updateChangeTarget(float dt) {
    stateLine("REP CAMBIANDO ENEMIGO");
    aimAtTarget();
    updateMarkers(dt);
    choosePose(currentTargetEntity(), false);
    setAnimState(kPlayerRevolverAim);
}

// ---- firing ----------------------------------------------------------------

void TEntityPlayer::updateDrawGun(float dt) {
    stateLine("DRAW_GUN");
    stateTimer += dt;
    if (!(stateTimer >= kDrawGunTime)) {
        return;
    }
    stateTimer = 0.0f;
    // A cylinder refilled by the time the draw ends means nothing is left to fire.
    if (bullets == kFullCylinder) {
        gunFlag = false;
        returnToCentrePose();
        setAnimState(kPlayerShotWait);
        return;
    }
    // A bullet earned while aiming must not send the count past the shots
    // actually marked.
    shotsLeft = std::min(kFullCylinder - bullets, static_cast<int>(shotList.size()));
    // Starting in the waiting phase means the first shot fires once stateTimer passes
    // shotInterval/30.
    waitingToFire = true;
    shotIndex = 0;
    setAnimState(kPlayerShooting);
    // A barrel goes without telling anyone: its place is not read once gone.
    if (!shotList.empty() && targetExists(shotList[0].target)) {
        choosePose(shotList[0].target, false);
    }
}

void TEntityPlayer::fireBang() {
    sound("bala", false);
    // Only the direction of the pose's model point in XZ is kept, turned by the player's yaw and
    // added as one directionFromYaw step; its height becomes the muzzle's height above the player.
    const Vec3& o = modelPoints[aimPose];
    const float a = yawFromDirection(Vec3(o.x, 0.0f, o.z)) + yaw;
    Vec3 muzzle = position + directionFromYaw(a);
    muzzle.y = position.y + o.y;
    effect("disparo.xml", muzzle, yaw);
    applyTransition(aimAnim, shootAnim);
    if (services_.gunFire) {
        services_.gunFire();
    }
}

// Alternates between waiting to fire and recovering for kShotRecoverTime. After the last shot it
// waits bulletImpactTime, then returns to centre and moves to the post-shot wait.
void TEntityPlayer::updateShooting(float dt) {
    stateLine("SHOOTING");
    stateTimer += dt;
    if (shotsLeft < 1) {
        if (stateTimer > bulletImpactTime) {
            stateTimer = 0.0f;
            gunFlag = false;
            returnToCentrePose();
            setAnimState(kPlayerShotWait);
        }
        return;
    }
    const int count = static_cast<int>(shotList.size());
    if (waitingToFire) {
        if (!(stateTimer > shotInterval / 30.0f)) {
            return;
        }
        applyTransition(shootAnim, aimAnim);
        stateTimer = 0.0f;
        waitingToFire = false;
        // The first shot waits on whatever interval was set before; every later one uses
        // shotIntervalMax.
        shotInterval = shotIntervalMax;
        fireBang();
        if (shotIndex < count) {
            const TRevolverShot& shot = shotList[static_cast<std::size_t>(shotIndex)];
            // A missed shot, or one whose target is gone, still plays its bang and uses up a shot.
            if (shot.hit && targetExists(shot.target)) {
                const Vec3 source = position;
                const Vec3 where = shot.target->position + Vec3(0.0f, 1.0f, 0.0f);
                shot.target->hit(revolverDamage, &source);
                if (services_.spawnExplosion) {
                    services_.spawnExplosion("impacto_revolver", where);
                }
            }
        }
        --shotsLeft;
        if (services_.debugText != nullptr) {
            services_.debugText->addLinef(CDebugText::kDefaultColour, true,
                                          "BANG!!! %d bullets left!!", shotsLeft);
        }
        return;
    }
    if (!(stateTimer > kShotRecoverTime)) {
        return;
    }
    waitingToFire = true;
    const int next = shotIndex + 1;
    const bool sameTarget = next < count && shotIndex < count &&
                            shotList[static_cast<std::size_t>(next)].target ==
                                shotList[static_cast<std::size_t>(shotIndex)].target;
    shotIndex = next;
    if (sameTarget) {
        // Set to shotInterval, which is above shotInterval/30 for any positive interval, so a
        // repeat shot at the same target fires on the next update without waiting.
        stateTimer = shotInterval;
    } else {
        stateTimer = 0.0f;
        if (next < count && targetExists(shotList[static_cast<std::size_t>(next)].target)) {
            choosePose(shotList[static_cast<std::size_t>(next)].target, false);
        }
    }
}

// ---- holstering ------------------------------------------------------------

void TEntityPlayer::updateShotWait(float dt, int next) {
    // A plain timed wait of shotIntervalMin/30 seconds before going to the given state.
    stateTimer += dt;
    if (stateTimer > shotIntervalMin / 30.0f) {
        setAnimState(next);
    }
}

// Every hit entry with a live target sets off an area blast around that target's position. Each
// non-player character the collision world finds within revolverAreaRadius takes area damage, and
// an explosion is queued with a random delay.
void TEntityPlayer::holsterBlast() {
    CCollisionWorld* world = getCollisionWorld();
    for (const TRevolverShot& shot : shotList) {
        if (!shot.hit || !targetExists(shot.target)) {
            continue;
        }
        const Vec3 centre = shot.target->position;
        if (world != nullptr) {
            for (CObjeto_colision* body :
                 world->queryCharactersInSphere(centre.x, centre.y, centre.z, revolverAreaRadius)) {
                auto* owner =
                    dynamic_cast<IPersonaje*>(static_cast<CObjeto_colision_LOD*>(body)->getOwner());
                // The blast comes from its centre: a knock-back or a guard
                // reads the side it came from.
                if (owner != nullptr && !owner->isPlayer) {
                    owner->hit(revolverAreaDamage, &centre);
                }
            }
        }
        if (services_.queueExplosion) {
            services_.queueExplosion("mistica", centre + Vec3(0.0f, 1.0f, 0.0f),
                                     randomFloat(explosionDelayMin, explosionDelayMax));
        }
    }
    // Emptied so the blasts happen only once per aim.
    shotList.clear();
}

void TEntityPlayer::endRevolver() {
    // Several paths lead here (both holsters and dropRevolverAim); the flag makes only the first
    // call restore anything.
    if (!revolverEngaged) {
        return;
    }
    revolverEngaged = false;
    if (services_.setTimeScalerMode) {
        services_.setTimeScalerMode(0);
    }
    // The shadows' reach from before the aim comes back first; then the
    // mode goes back, and one with a reach of its own (the fight's views)
    // sets it. The other way round the swap would undo the mode's reach and
    // leave the far views drawing the aim's short shadows.
    if (services_.swapScriptCameraDistance) {
        services_.swapScriptCameraDistance();
    }
    // A mode the camera manager parked during the aim wins over the one
    // from before it.
    const int mode = parkedCameraMode >= 0 ? parkedCameraMode : savedCameraMode;
    parkedCameraMode = -1;
    if (services_.setCameraMode) {
        services_.setCameraMode(mode);
    }
}

// Tears the aim down at once from any point of it: markers go back to the pool, targets and
// unfired shots are dropped, and the camera and time scaler are restored only if the aim was still
// engaged.
void TEntityPlayer::dropRevolverAim() {
    for (TAimMarker& marker : activeMarkers) {
        marker.reset();
        spareMarkers.push_back(marker);
    }
    activeMarkers.clear();
    IObject3D* target = currentTargetEntity();
    // The current target is checked to still exist before it is unhighlighted.
    if (target != nullptr && targetExists(target)) {
        target->setHighlight(false);
    }
    targets.clear();
    currentTarget = 0;
    previousTarget = nullptr;
    // Marked shots that were not fired are lost with their bullets.
    shotList.clear();
    shotsLeft = 0;
    waitingToFire = false;
    if (revolverEngaged) {
        gunFlag = false;
        endRevolver();
        gunSetBullets(bullets);
    }
}

void TEntityPlayer::updateHolsterGun(float dt) {
    stateLine("HOLSTER_GUN");
    stateTimer += dt;
    if (!(stateTimer >= kHolsterTime)) {
        return;
    }
    // Camera and time are restored before the area blasts are set off, then the gun's bullet
    // display is brought up to date.
    endRevolver();
    holsterBlast();
    gunSetBullets(bullets);
    setAnimState(kPlayerIdle);
}

void TEntityPlayer::updateHolsterGunIdle(float dt) {
    stateLine("HOLSTER_GUN");
    stateTimer += dt;
    if (!(stateTimer >= kHolsterIdleTime)) {
        return;
    }
    // Same as the holster above but with no area blast; this is the path taken when no shot was
    // marked.
    endRevolver();
    gunSetBullets(bullets);
    setAnimState(kPlayerIdle);
}

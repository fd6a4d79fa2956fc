/*
 * Tests CExplosionManager against a fixture that wires it to a real collision world, camera
 * manager, input with a recording pad, post-effect chain and camera, and keeps each played sound
 * name in a vector. Target characters put sphere bodies into the collision world and record every
 * hit, optionally running an action that may delete characters from inside the hit. Each test
 * loads definitions from inline XML with loadText, spawns or queues explosions, and steps update
 * to check damage, start times, bursts, rumble, camera shake and post effects.
 */
#include "base/Log.h"
#include "base/Random.h"
#include "characters/EntityPlayer.h"
#include "platform/Input.h"
#include "platform/RecordingInputSource.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/PostEfectoChain.h"
#include "world/CollisionWorld.h"
#include "world/EntityManager.h"
#include "world/ExplosionManager.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A character standing at a point with a body of radius 0.5 (its centre
// 0.5 above its feet), noting the hits it takes. It leaves the collision
// world when it is deleted, as characters do.
class Target : public IPersonaje {
public:
    // The player flag goes straight to IPersonaje and decides whether a damage kind that spares or
    // targets the player applies to this character.
    Target(CCollisionWorld& world, bool player, const Vec3& at)
        : IPersonaje(player, true, 0.0f), world_(world) {
        position = at;
        body = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
        body->makeSphere(0.5f);
        body->setOwner(this);
        // Registering the body is what lets the explosion's sphere query find this character; the
        // destructor has to undo it, or the world would keep a pointer to a deleted body.
        world_.addCharacter(body.get());
    }
    ~Target() override { world_.removeCharacter(body.get()); }
    int hit(int damage, const Vec3* source) override {
        damages.push_back(damage);
        // A null source is stored as -999 on every axis so a test can tell it from a real centre.
        sources.push_back(source != nullptr ? *source : Vec3(-999.0f));
        // A copy: the action may delete this character.
        if (std::function<void()> action = onHit) {
            action();
        }
        return 0;
    }
    std::unique_ptr<CObjeto_colision_LOD> body;
    std::vector<int> damages;
    std::vector<Vec3> sources;
    std::function<void()> onHit;

private:
    CCollisionWorld& world_;
};

// The manager is wired to every service, so one spawn can reach sounds, shake, rumble and post
// effects together.
class ExplosionManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes any random draw repeat from run to run.
        randomSeed(1);
        TExplosionServices services;
        services.collision = &world;
        services.camera = &cameras;
        services.input = &input;
        services.postEffects = &chain;
        services.view = &view;
        services.playSound = [this](const std::string& sound) { sounds.push_back(sound); };
        explosions.setServices(services);
        // With the recording pad as the input source, every rumble request lands in
        // pad.rumbleCalls() for the tests to read.
        input.setSource(&pad);
        // Looking from z = -10 at (0, 0.5, 0) puts an explosion at that point in the middle of the
        // screen, (0.5, 0.5), which the god-ray test checks.
        view.lookAt(Vec3(0, 0.5f, -10), Vec3(0, 0.5f, 0));
    }

    CLogCapture log;
    CCollisionWorld world;
    CCameraManager cameras;
    CInput input;
    CRecordingInputSource pad;
    CPostEfectoChain chain;
    CCamera view;
    std::vector<std::string> sounds;
    // Declared last, so it is destroyed first, before the services it points at.
    CExplosionManager explosions;
};

// The damage sphere is tested against the bodies: a body of radius 0.5
// whose centre is within radius + 0.5 of the explosion is hit, once.
TEST_F(ExplosionManagerTest, DamageReachesTheBodiesInItsSphereOnlyOnce) {
    struct Row {
        const char* fault;
        float x;  // the character's distance from the explosion, along X
        bool hit;
    } const rows[] = {
        {"a character at the centre was missed", 0.0f, true},
        {"a character well inside was missed", 1.0f, true},
        {"a body just reaching the sphere's edge was missed", 2.4f, true},
        {"a body just beyond the edge was hit", 2.6f, false},
        {"a far character was hit", 10.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // A fresh manager per row with only the collision service set; the test expects spawn to
        // work without camera, input, post effects or sound.
        CExplosionManager local;
        TExplosionServices services;
        services.collision = &world;
        local.setServices(services);
        // The body's centre sits at (x, 0.5, 0), at height 0.5 like the explosion, so the distance
        // between centres is x; with radius 2 a hit needs x <= 2.5, so 2.4 is hit and 2.6 is not.
        Target target(world, false, Vec3(r.x, 0.0f, 0.0f));
        // As the expectations show, the fourth argument is the damage radius (2) and the fifth the
        // damage dealt (7); "nada" has no loaded definition.
        const bool touched = local.spawn(Vec3(0, 0.5f, 0), "nada", kDamageOthers, 2, 7);
        EXPECT_EQ(touched, r.hit);
        EXPECT_EQ(target.damages, r.hit ? std::vector<int>{7} : std::vector<int>{});
        if (r.hit) {
            EXPECT_EQ(target.sources[0], Vec3(0, 0.5f, 0)) << "the hit comes from the centre";
        }
        // A later update must not hit again: damage is applied once, when the explosion starts.
        local.update(0.1f);
        EXPECT_EQ(target.damages.size(), r.hit ? 1u : 0u) << "damage happens only at the start";
    }
}

TEST_F(ExplosionManagerTest, DamageKindChoosesWhoIsHitButAnyBodyCounts) {
    struct Row {
        const char* fault;
        int kind;
        bool playerHit;
        bool othersHit;
    } const rows[] = {
        {"kind 1 is the player alone", kDamagePlayer, true, false},
        {"kind 2 spares the player", kDamageOthers, false, true},
        {"kind 3 hurts everyone", kDamageAll, true, true},
        {"kind 0 hurts nobody", kDamageNone, false, false},
        {"an unknown kind hurts nobody", 7, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // All three bodies sit 0.5 from the explosion's vertical axis, well inside radius 2, so
        // only the kind decides who is hit.
        Target player(world, true, Vec3(0.5f, 0, 0));
        Target a(world, false, Vec3(-0.5f, 0, 0));
        Target b(world, false, Vec3(0, 0, 0.5f));
        // The result stays true even for kinds that hurt nobody, because it reports bodies found,
        // not damage dealt.
        EXPECT_TRUE(explosions.spawn(Vec3(0, 0.5f, 0), "nada", r.kind, 2, 3))
            << "the result is whether any body was found";
        EXPECT_EQ(player.damages.size(), r.playerHit ? 1u : 0u);
        EXPECT_EQ(a.damages.size(), r.othersHit ? 1u : 0u);
        EXPECT_EQ(b.damages.size(), r.othersHit ? 1u : 0u);
        // Clearing between rows keeps one row's explosion out of the next; the three targets leave
        // the world as each iteration ends.
        explosions.clear();
    }
}

// A hit that deletes another character at once (a death that takes its
// owner away) must leave the explosion with no pointer to the gone body.
TEST_F(ExplosionManagerTest, ACharacterDeletedByAnEarlierHitIsNotTouched) {
    auto a = std::make_unique<Target>(world, false, Vec3(0.5f, 0, 0));
    auto b = std::make_unique<Target>(world, false, Vec3(-0.5f, 0, 0));
    int hits = 0;
    // Whichever is hit first deletes the other.
    a->onHit = [&] {
        ++hits;
        b.reset();
    };
    b->onHit = [&] {
        ++hits;
        a.reset();
    };
    EXPECT_TRUE(explosions.spawn(Vec3(0, 0.5f, 0), "nada", kDamageAll, 2, 1));
    EXPECT_EQ(hits, 1) << "the deleted character was hit after it was gone";
    // One body is left, because the deleted target's destructor removed its own.
    EXPECT_EQ(world.getCharacters().size(), 1u);
}

// Characters the entity manager owns are removed at its fixed point: those
// an explosion removes from inside their hit are still hit, deleted at the
// end of the frame and forgotten by the world, and a later explosion finds
// nothing.
TEST_F(ExplosionManagerTest, CharactersRemovedDuringTheFrameGoAtTheFixedPoint) {
    CEntityManager entities;
    // The hook makes the world drop its pointers to an entity as soon as the entity manager
    // deletes it.
    entities.addForgetHook([this](IEntity* gone) { world.forgetEntity(gone); });
    auto first = std::make_unique<Target>(world, false, Vec3(0.5f, 0, 0));
    auto second = std::make_unique<Target>(world, false, Vec3(-0.5f, 0, 0));
    Target* a = first.get();
    Target* b = second.get();
    EntityHandle ha = entities.add(std::move(first));
    EntityHandle hb = entities.add(std::move(second));
    int hits = 0;
    a->onHit = [&] {
        ++hits;
        // Both removals are asked for from inside a hit; the test expects them to be deferred, so
        // the second character is still hit.
        entities.remove(ha);
        entities.remove(hb);
    };
    // Sharing the handler means the second hit asks for both removals again, so duplicate removal
    // requests must be tolerated.
    b->onHit = a->onHit;
    // A zero delay lets the queued explosion start on the next update.
    explosions.queueExplosion(Vec3(0, 0.5f, 0), "nada", kDamageAll, 2, 1, 0.0f);
    explosions.update(0.1f);
    EXPECT_EQ(hits, 2) << "both were still there when the explosion started";
    // The entity manager's update is where deferred removals happen; only then do the entities go
    // and the forget hook empty the world.
    entities.update(0.1f);
    EXPECT_EQ(entities.entityCount(), 0u);
    EXPECT_TRUE(world.getCharacters().empty());
    // False: with both bodies gone, the sphere finds nothing.
    EXPECT_FALSE(explosions.spawn(Vec3(0, 0.5f, 0), "nada", kDamageAll, 2, 1));
}

TEST_F(ExplosionManagerTest, QueuedExplosionsStartOneAfterAnotherByTheirDelays) {
    // The definitions are loaded after queueing; each queued explosion still lives nine seconds,
    // so its definition is looked up when it starts.
    explosions.queueExplosion(Vec3(0.0f), "a", kDamageNone, 0, 0, 0.5f);
    explosions.queueExplosion(Vec3(0.0f), "b", kDamageNone, 0, 0, 0.5f);
    ASSERT_TRUE(
        explosions.loadText("<r><explosion name='a'><vida min='9' max='9'/></explosion>"
                            "<explosion name='b'><vida min='9' max='9'/></explosion></r>"));
    std::vector<int> startedAt;
    std::size_t live = 0;
    // At 0.125 s a step, the first 0.5 s delay ends at step 4, and the second delay, counted from
    // the first start, ends at step 8.
    for (int step = 1; step <= 12; ++step) {
        explosions.update(0.125f);
        if (explosions.getLive().size() != live) {
            live = explosions.getLive().size();
            startedAt.push_back(step);
        }
    }
    EXPECT_EQ(startedAt, (std::vector<int>{4, 8})) << "0.5 s, then 0.5 s after the first";
    // Both requests left the queue when they started.
    EXPECT_EQ(explosions.requestCount(), 0u);
}

// Of the head and a new explosion, the more relevant one (the new one on a
// tie) drives the post effects; no explosion is lost or doubled.
TEST_F(ExplosionManagerTest, RelevanceDecidesWhoDrivesThePostEffects) {
    ASSERT_TRUE(explosions.loadText(
        "<r><explosion name='uno' relevancia='1'><vida min='9' max='9'/></explosion>"
        "<explosion name='dos' relevancia='2'><vida min='9' max='9'/></explosion></r>"));
    // Every row expects exactly one live explosion to drive the post effects, so none is dropped
    // or counted twice.
    struct Row {
        const char* fault;
        std::vector<const char*> spawned;
        std::vector<int> relevance;  // the live list afterwards, in order
        std::vector<bool> drives;
    } const rows[] = {
        {"a less relevant newcomer took the post effects", {"dos", "uno"}, {1, 2}, {false, true}},
        {"an equal newcomer did not take them", {"dos", "dos"}, {2, 2}, {false, true}},
        {"a more relevant newcomer did not take them", {"uno", "dos"}, {1, 2}, {false, true}},
        {"with several live, an explosion was lost or doubled",
         {"dos", "dos", "uno"},
         {2, 1, 2},
         {true, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        explosions.clear();
        for (const char* name : r.spawned) {
            explosions.spawn(Vec3(0.0f), name, kDamageNone, 0, 0);
        }
        std::vector<int> relevance;
        std::vector<bool> drives;
        for (const TExplosion& e : explosions.getLive()) {
            relevance.push_back(e.relevancia);
            drives.push_back(e.drivesPostEffects);
        }
        EXPECT_EQ(relevance, r.relevance);
        EXPECT_EQ(drives, r.drives);
    }
}

// An explosion with an unknown name still deals its damage, then falls back to a default
// definition.
TEST_F(ExplosionManagerTest, AnUnknownNameStillDamagesAndIsGoneAtTheFirstUpdate) {
    Target target(world, false, Vec3(0.0f));
    EXPECT_TRUE(explosions.spawn(Vec3(0, 0.5f, 0), "desconocida", kDamageOthers, 1, 4));
    EXPECT_EQ(target.damages, std::vector<int>{4});
    EXPECT_TRUE(explosions.hasDefinition("desconocida")) << "the default is stored under the name";
    EXPECT_EQ(explosions.getDefinition("desconocida").relevancia, 1);
    // Even a zero time step ends it, and it produced no sound, rumble or camera shake.
    explosions.update(0.0f);
    EXPECT_TRUE(explosions.getLive().empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(pad.rumbleCalls().empty());
    EXPECT_FALSE(cameras.isShaking());
}

TEST_F(ExplosionManagerTest, AMissingFileLeavesNoDefinitions) {
    // One definition loaded from text beforehand shows that a failed file load throws away what
    // was already there.
    ASSERT_TRUE(explosions.loadText("<r><explosion name='a'/></r>"));
    explosions.setFolder("./no_such_folder/");
    EXPECT_FALSE(explosions.loadDefinitions());
    EXPECT_EQ(explosions.definitionCount(), 0u);
    int lines = 0;
    // Counts warning-or-worse records that name the folder; only one is allowed.
    for (const LogRecord& record : log.records()) {
        lines += record.level >= LogLevel::Warning &&
                 record.text.find("no_such_folder") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << "one line for the missing file";
    EXPECT_TRUE(log.contains("not found", LogLevel::Warning));
}

// One burst at the start, then one per interval (effect time / count) while
// the time is below the effect time; each burst shakes the camera and plays
// the sound.
TEST_F(ExplosionManagerTest, BurstsComeAtTheStartThenEveryInterval) {
    // Effect time 1 and a count of 4 give a burst every 0.25 s.
    ASSERT_TRUE(explosions.loadText(
        "<r><explosion name='e'><vida min='2' max='2'/><impacto_camara value='true'/>"
        "<efecto name='fx.xml' num_eff_min='4' num_eff_max='4' tiempo='1' sonido='boom'/>"
        "</explosion></r>"));
    explosions.spawn(Vec3(0.0f), "e", kDamageNone, 0, 0);
    EXPECT_EQ(sounds.size(), 1u) << "the first burst comes at the start";
    EXPECT_TRUE(cameras.isShaking());
    std::vector<std::size_t> perStep;
    // Burst times are 0, 0.25, 0.5 and 0.75; at t = 1.0 the time is no longer below the effect
    // time, so the count stays at 4.
    for (int step = 0; step < 6; ++step) {
        explosions.update(0.25f);
        perStep.push_back(sounds.size());
    }
    EXPECT_EQ(perStep, (std::vector<std::size_t>{2, 3, 4, 4, 4, 4}));
}

TEST_F(ExplosionManagerTest, RumbleFadesInHoldsFadesOutAndStopsOnce) {
    ASSERT_TRUE(explosions.loadText(
        "<r><explosion name='v'><vida min='3' max='3'/>"
        "<vibracion value='0.8' tiempo='1' inicio='0.25' final='0.5'/></explosion>"
        "<explosion name='quieta'><vida min='3' max='3'/></explosion></r>"));
    // A definition without vibracion must not touch the pad over its whole life.
    explosions.spawn(Vec3(0.0f), "quieta", kDamageNone, 0, 0);
    for (int i = 0; i < 4; ++i) {
        explosions.update(0.5f);
    }
    EXPECT_TRUE(pad.rumbleCalls().empty()) << "no vibracion, yet the pad was touched";
    explosions.clear();

    explosions.spawn(Vec3(0.0f), "v", kDamageNone, 0, 0);
    for (int i = 0; i < 10; ++i) {
        explosions.update(0.125f);
    }
    // Value 0.8 over 1 s, fading in until 0.25 and out from 0.5: at t = 0.125 it is halfway in
    // (0.4); at 0.625 a quarter of the fade-out has passed (0.6); the call at 1.0 is the stop (0).
    const float expected[] = {0.4f, 0.8f, 0.8f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    ASSERT_EQ(pad.rumbleCalls().size(), 8u) << "one call per step, then one stop";
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The strength is scaled to the 0..65535 motor range, both motors equal, within a rounding
        // tolerance of 2.
        EXPECT_NEAR(pad.rumbleCalls()[i].first, expected[i] * 65535.0f, 2.0f);
        EXPECT_EQ(pad.rumbleCalls()[i].first, pad.rumbleCalls()[i].second);
    }
}

// The post curve eases from the initial to the final set until the
// fade-in fraction, holds it until the fade-out fraction, then returns;
// the effects are switched on for every frame of the span (and the one
// that passes it), centred on the explosion.
TEST_F(ExplosionManagerTest, GodRaysAndRadialBlurFollowThePostCurve) {
    ASSERT_TRUE(explosions.loadText(
        "<r><explosion name='luz'><vida min='5' max='5'/>"
        "<post tiempo='1' inicio='0.5' final='0.75'/>"
        "<post_i/><god_ray densidad='0.1' weight='1' decay='0.9' exposure='0.2'/>"
        "<radial strength='0.0'/>"
        "<post_f/><god_ray densidad='0.5' weight='2' decay='0.95' exposure='0.4'/>"
        "<radial strength='0.4'/></explosion></r>"));
    explosions.spawn(Vec3(0, 0.5f, 0), "luz", kDamageNone, 0, 0);
    // Right after spawning, the effects are on with the initial set and centred on the explosion's
    // screen position (0.5, 0.5).
    ASSERT_TRUE(chain.godRays.enabled) << "switched on at the start";
    EXPECT_NEAR(chain.godRays.density, 0.1f, 1e-5f);
    EXPECT_NEAR(chain.godRays.screenLightPos.x, 0.5f, 1e-4f);
    EXPECT_NEAR(chain.godRays.screenLightPos.y, 0.5f, 1e-4f);
    EXPECT_NEAR(chain.radialBlur.target.x, 0.5f, 1e-4f);
    struct Frame {
        float density;
        float strength;
        bool on;
    } const frames[] = {
        {0.3f, 0.2f, true}, {0.5f, 0.4f, true}, {0.5f, 0.4f, true},
        {0.1f, 0.0f, true}, {0.1f, 0.0f, true}, {0.0f, 0.0f, false},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.density);
        // Resetting before each step means the expectations only pass if this update wrote the
        // values.
        chain.godRays.enabled = chain.radialBlur.enabled = false;
        chain.godRays.density = chain.radialBlur.strength = 0.0f;
        explosions.update(0.25f);
        EXPECT_EQ(chain.godRays.enabled, f.on);
        EXPECT_EQ(chain.radialBlur.enabled, f.on);
        EXPECT_NEAR(chain.godRays.density, f.density, 1e-5f);
        EXPECT_NEAR(chain.radialBlur.strength, f.strength, 1e-5f);
    }
}

TEST_F(ExplosionManagerTest, OnlyTheExplosionInChargeDrivesThePostEffects) {
    ASSERT_TRUE(explosions.loadText(
        "<r><explosion name='fuerte' relevancia='5'><vida min='5' max='5'/><post tiempo='5'/>"
        "<post_i/><god_ray densidad='0.7'/><post_f/><god_ray densidad='0.7'/></explosion>"
        "<explosion name='debil' relevancia='1'><vida min='5' max='5'/><post tiempo='5'/>"
        "<post_i/><god_ray densidad='0.2'/><post_f/><god_ray densidad='0.2'/></explosion></r>"));
    // The weaker one ends up between the two strong ones, stepped after the
    // one in charge.
    explosions.spawn(Vec3(0.0f), "fuerte", kDamageNone, 0, 0);
    explosions.spawn(Vec3(0.0f), "fuerte", kDamageNone, 0, 0);
    explosions.spawn(Vec3(0.0f), "debil", kDamageNone, 0, 0);
    ASSERT_EQ(explosions.getLive().size(), 3u);
    // The weaker explosion is second in the live list, so it is stepped after the one in charge.
    ASSERT_EQ(explosions.getLive()[1].relevancia, 1);
    for (int i = 0; i < 3; ++i) {
        explosions.update(0.1f);
        // Density 0.7 every step shows the weaker explosion never overwrote the rays.
        EXPECT_NEAR(chain.godRays.density, 0.7f, 1e-5f) << "the weaker one drove the rays";
    }
}

}  // namespace

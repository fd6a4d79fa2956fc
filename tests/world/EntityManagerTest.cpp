/*
 * Tests the entity manager: entities are added through handles, updated in the order they were
 * added, and removed only at a fixed point at the end of an update, where the forget hooks see the
 * deactivated entity before it is deleted. ScriptedEntity writes its updates and its deletion into
 * a shared journal and can run a callback while it updates or is destroyed. Tests use it to remove
 * or add entities in the middle of the loop and compare the journal with an expected sequence. The
 * first two tests cover the manager's member managers, the order they run in and the step each one
 * receives. The last checks that forget hooks make the camera and the collision world drop a
 * deleted entity.
 */
#include "base/Log.h"
#include "base/TimeScaler.h"
#include "characters/EntityPlayer.h"
#include "frontend/GuiHud.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "tests/frontend/FrontendFixture.h"
#include "tests/render/PlainCameraHost.h"
#include "world/CollisionWorld.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// An entity that notes its updates and its end, and may run something of
// its own while it updates (remove itself or others, add new entities).
class ScriptedEntity : public TEntity {
public:
    // Only a reference to the journal is kept, and the destructor writes to it, so the journal has
    // to outlive every entity made with it.
    ScriptedEntity(std::string entityName, std::vector<std::string>& journal)
        : label(std::move(entityName)), log(journal) {}
    // The "(still active)" suffix shows in the journal when an entity is deleted without being
    // deactivated first. onDelete runs last, so a deletion can request further removals.
    ~ScriptedEntity() override {
        log.push_back("delete " + label + (active ? " (still active)" : ""));
        if (onDelete) {
            onDelete();
        }
    }
    // onUpdate is copied before the call, so the action can clear or replace onUpdate, as the
    // child test does, without destroying the function object that is running.
    void update(float) override {
        log.push_back("update " + label);
        if (std::function<void()> action = onUpdate) {
            action();
        }
    }
    std::string label;
    std::vector<std::string>& log;
    std::function<void()> onUpdate;
    std::function<void()> onDelete;
};

class EntityManagerTest : public testing::Test {
protected:
    // The entity is activated before the manager takes ownership. The returned raw pointer stays
    // valid only until the manager deletes the entity.
    ScriptedEntity* make(const std::string& label, EntityHandle& handle) {
        auto entity = std::make_unique<ScriptedEntity>(label, journal);
        ScriptedEntity* raw = entity.get();
        raw->activate();
        handle = manager.add(std::move(entity));
        return raw;
    }
    std::vector<std::string> journal;
    CEntityManager manager;
};

TEST_F(EntityManagerTest, ManagersRunInTheirFixedOrderWithTheirSteps) {
    CLogCapture quiet;
    std::vector<std::string> calls;
    // The signs are real: a fade under way shows their update by its tint.
    CCartelManager::Services signs;
    // A fade that is under way calls setTint during the update, so this entry marks where the
    // signs run in the order.
    signs.setTint = [&](std::uint8_t, std::uint8_t, std::uint8_t) {
        calls.push_back("carteles.tint");
    };
    manager.carteles.setServices(signs);
    ASSERT_TRUE(manager.carteles.loadText(
        "<carteles><cartel name='f'><tinte color='0 0 0' color_i='255 255 255'/></cartel>"
        "</carteles>",
        "carteles.xml"));
    manager.carteles.showCartelInHoldOut("f", 0.0f, 10.0f);
    // A tracker's item notes its update.
    TEntity carrier;
    // The tracker item logs into calls, not journal. That is why calls must still exist when
    // manager.trackers.clear() runs at the end.
    manager.trackers.addTracker(std::make_unique<TTrackerMesh>(
        &carrier, std::make_unique<ScriptedEntity>("tracker item", calls), Matrix(1.0f)));
    // A marker turns by its step.
    manager.indicadores.create(Vec3(0.0f));
    // A barrel with no path goes off in its first update; its explosion
    // sounds once as it starts and again with each later burst.
    ASSERT_TRUE(manager.explosiones.loadText(
        "<explosiones><explosion name='barril'><vida min='5' max='5'/>"
        "<efecto name='x.xml' num_eff_min='4' num_eff_max='4' tiempo='1' sonido='boom'/>"
        "</explosion></explosiones>"));
    // With no effect service no effect instances are made, and each sound played is recorded
    // instead.
    manager.explosiones.getServices().effects = nullptr;
    manager.explosiones.getServices().playSound = [&](const std::string& sound) {
        calls.push_back("sound " + sound);
    };
    manager.barriles.create(0);
    // The HUD is the real one: its checkpoint notice counts the steps it is
    // given, and its init fills the gun's picture lists.
    CFrontendFixture hudScreen(1024, 768);
    CGuiHud hud;
    hud.setContext(&hudScreen.context);
    hud.showCheckpoint();
    manager.setHud(&hud);

    // Fast mode, after one update, makes the player and effect steps differ from the 0.05 given to
    // manager.update. The asserts below confirm this, so each manager's step can be told apart.
    CTimeScaler scaler;
    scaler.setMode(CTimeScaler::kFast);
    scaler.update(0.1f, false);
    manager.setTimeScaler(&scaler);
    // The show set the fade's first colour itself; the update's order
    // starts here.
    calls.clear();
    manager.update(0.05f);
    char player[32];
    std::snprintf(player, sizeof player, "%g", double(scaler.getPlayerStep()));
    ASSERT_NE(scaler.getPlayerStep(), 0.05f) << "the steps must differ to be told apart";
    ASSERT_GE(scaler.getEffectStep(), 0.25f) << "a burst falls due in the explosions' step";
    // Barrels before explosions: the explosion a barrel starts is stepped in
    // the same frame, with the effect step.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "update tracker item",
                         "carteles.tint",
                         "sound boom",
                         "sound boom",
                     }));
    ASSERT_EQ(manager.indicadores.getMarkers().size(), 1u);
    // 1.75 * 0.05 = 0.0875. The marker turns on the raw step passed to update, not on a scaler
    // step.
    EXPECT_FLOAT_EQ(manager.indicadores.getMarkers()[0]->yaw, 1.75f * 0.05f)
        << "markers run on the step the manager is given";
    EXPECT_EQ(manager.explosiones.getLive().size(), 1u);
    // The HUD receives the scaler's player step, which is printed on failure because it differs
    // from 0.05.
    EXPECT_EQ(hud.checkpoint.noticeTime, scaler.getPlayerStep()) << "HUD step " << player;

    calls.clear();
    // With both folders pointing nowhere, load reads nothing, so the "barril" definition
    // disappearing shows that load dropped what was there. load also runs the HUD init, which
    // fills seven gun sequences.
    manager.explosiones.setFolder("./no_such_folder/");
    manager.trackers.setFolder("./no_such_folder/");
    manager.load();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager.explosiones.hasDefinition("barril"))
        << "the definitions were not read again";
    EXPECT_EQ(hud.gun.loadSequences.size(), 7u) << "the HUD was not initialised";
    // The lists are emptied so the check after reloadLevel can see whether the HUD init runs
    // again.
    hud.gun.loadSequences.clear();
    calls.clear();
    // A queued request that reloadLevel is expected to drop, as requestCount() == 0 then checks.
    manager.explosiones.queueExplosion(Vec3(0.0f), "barril", 0, 0, 0, 1.0f);
    int refreshes = 0;
    manager.reloadLevel([&] { ++refreshes; });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(hud.gun.loadSequences.size(), 7u) << "the HUD was not initialised again";
    EXPECT_EQ(refreshes, 6);
    EXPECT_TRUE(manager.indicadores.getMarkers().empty());
    EXPECT_TRUE(manager.barriles.getBarrels().empty());
    EXPECT_TRUE(manager.explosiones.getLive().empty());
    EXPECT_EQ(manager.explosiones.requestCount(), 0u);
    // Trackers survive a level reload. The remaining one is cleared here while calls and carrier
    // are still alive.
    EXPECT_EQ(manager.trackers.runningCount(), 1u) << "trackers go with their entities only";
    manager.trackers.clear();
}

// The members are tied together: an explosion sets off the barrels in its
// sphere (when it hurts other characters), a barrel starts its explosion.
TEST_F(EntityManagerTest, ExplosionsSetOffTheBarrelsInTheirSphere) {
    CLogCapture quiet;
    manager.explosiones.getServices().effects = nullptr;
    // The barrel at x=1 lies inside the spawned explosion's sphere and the one at x=9 does not.
    // The first spawn hurts nobody and must leave both lying.
    CBarril* near = manager.barriles.create(0);
    near->setTransform(matrixTranslation(1.0f, 0.0f, 0.0f));
    CBarril* far = manager.barriles.create(1);
    far->setTransform(matrixTranslation(9.0f, 0.0f, 0.0f));
    manager.explosiones.spawn(Vec3(0.0f), "x", kDamageNone, 2, 1);
    EXPECT_EQ(near->state, CBarril::kLying) << "an explosion that hurts nobody set it off";
    manager.explosiones.spawn(Vec3(0.0f), "x", kDamageOthers, 2, 1);
    EXPECT_EQ(near->state, CBarril::kExploding);
    EXPECT_EQ(far->state, CBarril::kLying);
    // Two spawned explosions plus the one the near barrel started.
    EXPECT_EQ(manager.explosiones.getLive().size(), 3u) << "the barrel's own explosion";
}

TEST_F(EntityManagerTest, EntitiesUpdateInTheOrderTheyWereAdded) {
    EntityHandle a, b, c;
    make("a", a);
    make("b", b);
    make("c", c);
    manager.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update a", "update b", "update c"}));
    EXPECT_EQ(manager.entityCount(), 3u);
}

// Removal requested while the list is being updated: nothing is deleted
// before the end of the update, the removed entity is not updated again,
// and its handle stops resolving at once.
TEST_F(EntityManagerTest, RemovalDuringTheUpdateWaitsForTheFixedPoint) {
    // In each row, the update of entity `remover` removes entity `removed`. The expected journal
    // is checked for order, with no "removal requested" lines.
    struct Row {
        const char* fault;
        int remover;  // whose update removes
        int removed;
        std::vector<std::string> expected;
    } const rows[] = {
        {"an entity removing itself was deleted under its own update",
         1,
         1,
         {"update 0", "update 1", "update 2", "hook 1", "delete 1"}},
        {"a later entity removed was still updated",
         0,
         2,
         {"update 0", "update 1", "hook 2", "delete 2"}},
        {"an earlier entity removed was deleted mid-loop",
         2,
         0,
         {"update 0", "update 1", "update 2", "hook 0", "delete 0"}},
    };
    // Each row uses its own manager, so slot reuse and hooks from earlier rows cannot leak in.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        journal.clear();
        CEntityManager local;
        EntityHandle handles[3];
        ScriptedEntity* entities[3];
        for (int i = 0; i < 3; ++i) {
            auto e = std::make_unique<ScriptedEntity>(std::to_string(i), journal);
            entities[i] = e.get();
            handles[i] = local.add(std::move(e));
        }
        local.addForgetHook([&](IEntity* gone) {
            for (int i = 0; i < 3; ++i) {
                if (gone == entities[i]) {
                    journal.push_back("hook " + std::to_string(i));
                }
            }
        });
        EntityHandle target = handles[r.removed];
        // journal is bound by reference through an init-capture because it is a fixture member.
        // Inside the update, the first remove succeeds, the handle stops resolving at once, and a
        // second remove fails.
        entities[r.remover]->onUpdate = [&local, target, &journal = journal] {
            EXPECT_TRUE(local.remove(target));
            EXPECT_EQ(local.resolve(target), nullptr) << "resolves while being removed";
            EXPECT_FALSE(local.remove(target)) << "removed twice";
            journal.push_back("removal requested");
        };
        local.update(0.1f);
        // The request line is dropped because the expected lists describe only updates, hooks and
        // deletions.
        std::vector<std::string> seen;
        for (const std::string& line : journal) {
            if (line != "removal requested") {
                seen.push_back(line);
            }
        }
        EXPECT_EQ(seen, r.expected);
        EXPECT_EQ(local.resolve(target), nullptr);
        // After the fixed point, two of the three entities remain in every row.
        EXPECT_EQ(local.entityCount(), 2u);
    }
}

TEST_F(EntityManagerTest, RemovedEntityIsDeactivatedBeforeTheHooksAndDeleted) {
    EntityHandle h;
    ScriptedEntity* e = make("a", h);
    bool activeInHook = true;
    IEntity* hooked = nullptr;
    manager.addForgetHook([&](IEntity* gone) {
        hooked = gone;
        activeInHook = gone->active;
    });
    EXPECT_TRUE(manager.remove(h));
    // No deletion has been logged yet, because deletion waits for the next update's fixed point.
    EXPECT_EQ(journal.size(), 0u) << "deleted before the fixed point";
    manager.update(0.0f);
    EXPECT_EQ(hooked, e);
    EXPECT_FALSE(activeInHook) << "hooks saw an entity still in the render lists";
    EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
}

TEST_F(EntityManagerTest, StaleHandlesNeverResolveToAnotherEntity) {
    EXPECT_EQ(manager.resolve(EntityHandle()), nullptr);
    // {5, 1} names a slot index that does not exist yet.
    EXPECT_EQ(manager.resolve(EntityHandle{5, 1}), nullptr) << "index past the slots";
    // A null entity is refused with generation 0, which is the value that marks an invalid handle
    // here.
    EXPECT_EQ(manager.add(nullptr).generation, 0u);

    EntityHandle old;
    make("old", old);
    manager.remove(old);
    manager.update(0.0f);
    EntityHandle reused;
    ScriptedEntity* second = make("new", reused);
    // The freed slot is reused, so only the generation can tell the old handle from the new one.
    EXPECT_EQ(reused.index, old.index) << "the slot is meant to be reused";
    EXPECT_EQ(manager.resolve(reused), second);
    EXPECT_EQ(manager.resolve(old), nullptr) << "an old handle named the slot's new entity";
    EXPECT_FALSE(manager.remove(old)) << "an old handle removed the new entity";
    EXPECT_EQ(manager.resolve(reused), second);
}

TEST_F(EntityManagerTest, EntityAddedDuringTheUpdateWaitsForTheNextFrame) {
    EntityHandle a, child, spare;
    ScriptedEntity* parent = make("a", a);
    // A free slot ahead of the parent, so the child is placed before it.
    make("spare", spare);
    manager.remove(spare);
    manager.update(0.0f);
    journal.clear();
    parent->onUpdate = [&] {
        child = manager.add(std::make_unique<ScriptedEntity>("child", journal));
        EXPECT_NE(manager.resolve(child), nullptr) << "a new entity resolves at once";
        // Clearing its own callback is possible because update runs a copy (see
        // ScriptedEntity::update).
        parent->onUpdate = nullptr;
    };
    manager.update(0.1f);
    // The child resolves at once but is not updated in the frame it was added.
    EXPECT_EQ(journal, (std::vector<std::string>{"update a"}));
    journal.clear();
    manager.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update a", "update child"}));
}

// The owner's destructor removes carried during the fixed point. carried was still updated this
// frame, and both are gone after the same update.
TEST_F(EntityManagerTest, RemovalsThatADeletionRequestsAreCarriedOutToo) {
    EntityHandle owner, carried;
    ScriptedEntity* o = make("owner", owner);
    make("carried", carried);
    o->onDelete = [&] { EXPECT_TRUE(manager.remove(carried)); };
    manager.remove(owner);
    manager.update(0.0f);
    EXPECT_EQ(manager.entityCount(), 0u);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"update carried", "delete owner", "delete carried"}));
}

TEST_F(EntityManagerTest, RemoveAllDeletesEveryEntityWithItsHooks) {
    EntityHandle a, b;
    make("a", a);
    make("b", b);
    int hooks = 0;
    manager.addForgetHook([&](IEntity*) { ++hooks; });
    // Unlike remove, removeAllEntities deletes and runs the hooks at once, without waiting for an
    // update.
    manager.removeAllEntities();
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(manager.entityCount(), 0u);
    EXPECT_EQ(manager.resolve(a), nullptr);
}

// A camera host that notes every entity the camera asks about.
class AskedHost : public CPlainCameraHost {
public:
    // Both lookups record which entity was asked about. The member is mutable because the
    // overrides are const.
    Vec3 getEntityPosition(const IEntity* entity) const override {
        asked.push_back(entity);
        return Vec3(0.0f);
    }
    Vec3 getBonePosition(const IEntity* entity, const std::string&,
                         const Vec3& fallback) const override {
        asked.push_back(entity);
        return fallback;
    }
    mutable std::vector<const IEntity*> asked;
};

class Walker : public IPersonaje {
public:
    Walker() : IPersonaje(false, true, 0.0f) {}
};

// The hooks the game installs: once the entity is deleted, the camera no
// longer follows it and the collision world no longer holds its body.
TEST_F(EntityManagerTest, DeletedEntityIsForgottenByTheCameraAndTheCollisionWorld) {
    AskedHost host;
    TLight light;
    CCameraManager cameras;
    cameras.init(&host, nullptr, &light);
    CCollisionWorld world;
    manager.addForgetHook([&](IEntity* gone) {
        cameras.forgetEntity(gone);
        world.forgetEntity(gone);
    });

    auto walker = std::make_unique<Walker>();
    Walker* raw = walker.get();
    // The body names the walker as its owner. Only the forget hook can take it out of the world
    // once the walker is deleted.
    CObjeto_colision_LOD body(kTagCharacterBody);
    body.makeCapsule(0.5f, 1.75f);
    body.setOwner(raw);
    world.addCharacter(&body);
    EntityHandle handle = manager.add(std::move(walker));
    cameras.setFollowedEntity(raw);
    // One camera update must ask the host about the walker, which proves it is being followed
    // before the removal.
    cameras.update(1.0f / 60.0f);
    ASSERT_NE(std::find(host.asked.begin(), host.asked.end(), raw), host.asked.end())
        << "the camera was meant to follow the walker";

    manager.remove(handle);
    manager.update(0.0f);
    host.asked.clear();
    cameras.update(1.0f / 60.0f);
    EXPECT_EQ(std::find(host.asked.begin(), host.asked.end(), raw), host.asked.end())
        << "the camera still follows a deleted entity";
    EXPECT_TRUE(world.getCharacters().empty()) << "the world still holds its body";
    // The world is updated after the body has been forgotten, with no character left in it.
    world.update();
}

}  // namespace

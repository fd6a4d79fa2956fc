/*
 * Exercises the tracker manager, which holds trackers that carry an item entity along with an
 * owner: by the owner's world matrix, by a named bone of its skeleton, or by a bone plus a
 * collision box in the collision world. The fixture loads the tracker definitions from
 * kDefinitions and gives the manager the test's collision world. Tests attach items through a
 * definition found by anchor and owner name, then step the manager and read the item's place,
 * update count, box or activity. Other tests cover removal with the carrier, including removal
 * asked from inside a tracker pass, handle numbering, released trackers running out, the nesting
 * limit and missing definitions.
 */
#include "base/Log.h"
#include "tests/world/EntityFixtures.h"
#include "world/CollisionWorld.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/Inventario.h"
#include "world/ModelSkeleton.h"
#include "world/Objeto_colision_LOD.h"
#include "world/TrackerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Compares each axis within 1e-3 so rotations by kPi fractions still match whole-number
// expectations; what names the check in the failure message.
void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// An item that counts its own updates.
class CountingItem : public TEntity {
public:
    // The count lets tests tell mesh trackers, which step their item, from bone trackers, which
    // never do.
    void update(float) override { ++updates; }
    int updates = 0;
};

// Every owner here is named "prop.mesh" (the fixture's mesh). The "mano"
// trackers ride 1 above and 2 ahead of their owner or bone; "caja" also
// carries a 1 x 1 x 1 box half a unit above the item.
const char* const kDefinitions = R"(<trackers>
<tracker propietario="prop.mesh" anclaje_name="mano" atachado_a="mesh">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,1,2] ]"/>
</tracker>
<tracker propietario="prop.mesh" anclaje_name="hueso_raiz" atachado_a="mesh_bone">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,0,1] ]"/>
  <bone_name value="root"/>
</tracker>
<tracker propietario="prop.mesh" anclaje_name="hueso_hijo" atachado_a="mesh_bone">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,0,0] ]"/>
  <bone_name value="child"/>
</tracker>
<tracker propietario="prop.mesh" anclaje_name="hueso_falso" atachado_a="mesh_bone">
  <bone_name value="no_such_bone"/>
</tracker>
<tracker propietario="prop.mesh" anclaje_name="caja" atachado_a="mesh_bone_colision">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,0,0] ]"/>
  <bone_name value="root"/>
  <delta_posesion value="[ [1,0,0] [0,1,0] [0,0,1] [0,0.5,0] ]"/>
  <colision tipo="3" tamanyo_caja="1 1 1" mover_obj="0 0 0"/>
</tracker>
</trackers>)";

class TrackerManagerTest : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        entityfixtures::WorldFixture::SetUp();
        // Definitions must be loaded before any test looks them up; setCollisionWorld lets box
        // trackers made through createTracker register their boxes in world_.
        ASSERT_TRUE(trackers_.loadText(kDefinitions));
        trackers_.setCollisionWorld(&world_);
    }
    void TearDown() override {
        // Trackers and the items they own are cleared before the base fixture tears down the world
        // they belong to.
        trackers_.clear();
        entityfixtures::WorldFixture::TearDown();
    }

    // A tracker of the named definition on the owner, carrying a new item.
    TTracker* attach(IEntity3D& owner, const std::string& definition, CountingItem*& item) {
        // Definitions are found by anchor name and owner name together, so an owner not named
        // "prop.mesh" finds nothing here.
        const TTrackerData* data = trackers_.findDefinition(definition, owner.name);
        EXPECT_NE(data, nullptr) << definition;
        if (data == nullptr) {
            return nullptr;
        }
        auto made = std::make_unique<CountingItem>();
        // The raw pointer is taken before ownership moves into the tracker, so the test can still
        // read the item after it is attached.
        item = made.get();
        std::uint32_t handle =
            trackers_.addTracker(data->createTracker(&owner, std::move(made), &world_));
        // Returns the stored tracker for the handle addTracker gave back.
        return trackers_.find(handle);
    }

    CCollisionWorld world_;
};

// Worked rows for the mesh offset (0,1,2): at yaw 0 and place (1,0,0) it lands at (1,1,2); at yaw
// kPi/2 the +Z part turns into +X, giving (2,1,0); at yaw kPi it becomes (0,1,-2), plus (3,0,3)
// gives (3,1,1).
TEST_F(TrackerManagerTest, AMeshTrackerPlacesItsItemByTheOwnersMatrixAndUpdatesIt) {
    struct Row {
        const char* fault;
        Vec3 ownerAt;
        float ownerYaw;
        Vec3 itemAt;
    } const rows[] = {
        {"the offset was not added to the owner's place", Vec3(1, 0, 0), 0.0f, Vec3(1, 1, 2)},
        {"the offset did not turn with the owner", Vec3(0.0f), kPi / 2.0f, Vec3(2, 1, 0)},
        {"offset and owner were combined in the wrong order", Vec3(3, 0, 3), kPi, Vec3(3, 1, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TEntity owner;
        owner.name = "prop.mesh";
        owner.position = r.ownerAt;
        owner.yaw = r.ownerYaw;
        // The tracker reads the owner's world matrix, so it has to be rebuilt after position and
        // yaw are set.
        owner.updateWorldMatrix();
        CountingItem* item = nullptr;
        ASSERT_NE(attach(owner, "mano", item), nullptr);
        trackers_.update(0.1f);
        expectNear(item->position, r.itemAt, "position");
        // Checks that the item's world matrix is rebuilt as well as its position, by sending the
        // origin through it.
        expectNear(transformCoord(Vec3(0.0f), item->world), r.itemAt, "world matrix");
        EXPECT_EQ(item->updates, 1) << "a mesh tracker's item is updated once per step";
        // Clearing per row keeps each row's tracker from being stepped again in the next row.
        trackers_.clear();
    }
}

// The fixture's skeleton: root 1 above the entity, child 1 ahead of it
// along the entity's heading.
TEST_F(TrackerManagerTest, ABoneTrackerPlacesItsItemByTheBoneAndNeverUpdatesIt) {
    // Worked rows: the root sits at owner place plus (0,1,0), so at (1,0,2) it is (1,1,2) and the
    // offset (0,0,1) gives (1,1,3). At yaw kPi/2 that offset turns to (1,0,0), giving (2,1,2),
    // which is also where the child lies, 1 ahead along +X. At yaw kPi the offset becomes
    // (0,0,-1), so (0,1,-1).
    struct Row {
        const char* fault;
        const char* definition;
        Vec3 ownerAt;
        float ownerYaw;
        Vec3 itemAt;
    } const rows[] = {
        {"the child bone was not followed at rest", "hueso_hijo", Vec3(0.0f), 0.0f, Vec3(0, 1, 1)},
        {"the bone's world place was wrong", "hueso_raiz", Vec3(1, 0, 2), 0.0f, Vec3(1, 1, 3)},
        {"the offset did not turn with the bone", "hueso_raiz", Vec3(1, 0, 2), kPi / 2.0f,
         Vec3(2, 1, 2)},
        {"the child bone was not followed", "hueso_hijo", Vec3(1, 0, 2), kPi / 2.0f, Vec3(2, 1, 2)},
        {"the bone turned the offset the wrong way", "hueso_raiz", Vec3(0.0f), kPi, Vec3(0, 1, -1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TModelSkeleton owner;
        owner.initFromCatalogue("figura", "");
        owner.position = r.ownerAt;
        owner.yaw = r.ownerYaw;
        // Stepping the skeleton once with zero time poses its bones at the new place and yaw
        // before the tracker reads them.
        owner.update(0.0f);
        CountingItem* item = nullptr;
        ASSERT_NE(attach(owner, r.definition, item), nullptr);
        trackers_.update(0.1f);
        expectNear(item->position, r.itemAt, "position");
        EXPECT_EQ(item->updates, 0);
        trackers_.clear();
    }
}

TEST_F(TrackerManagerTest, AnOwnerWithoutTheBoneLeavesTheItemWhereItStands) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    owner.update(0.0f);
    CountingItem* item = nullptr;
    ASSERT_NE(attach(owner, "hueso_falso", item), nullptr);
    // A bone tracker that cannot find its bone leaves the item's position unchanged through the
    // step, both when the skeleton lacks the bone and when the owner has no skeleton at all.
    item->setPosition(Vec3(5, 6, 7));
    trackers_.update(0.1f);
    expectNear(item->position, Vec3(5, 6, 7), "moved by a bone the skeleton lacks");

    TEntity plain;
    plain.name = "prop.mesh";
    // The same item pointer is reused for a second tracker on a plain entity, which has the right
    // name but no skeleton.
    ASSERT_NE(attach(plain, "hueso_raiz", item), nullptr);
    item->setPosition(Vec3(1, 2, 3));
    trackers_.update(0.1f);
    expectNear(item->position, Vec3(1, 2, 3), "an owner with no skeleton moved it");
}

TEST_F(TrackerManagerTest, TheCollisionBoxMovesWithTheBone) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    CountingItem* item = nullptr;
    TTracker* tracker = attach(owner, "caja", item);
    ASSERT_NE(tracker, nullptr);
    // Only the mesh_bone_colision definition yields this tracker type, which owns a collision box
    // tagged as a hit volume.
    auto* carrier = dynamic_cast<TTrackerBoneEntityColision*>(tracker);
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(carrier->collisionBox, nullptr);
    EXPECT_EQ(carrier->collisionBox->getOwner(), item) << "the box belongs to the item";
    EXPECT_EQ(carrier->collisionBox->getTag(), kTagHitVolume);
    struct Step {
        Vec3 at;
        float yaw;
        // Box position is the root bone (1 above the owner) plus the half-unit possession offset,
        // so 1.5 above; the offset is vertical, so turning the owner changes the box's orientation
        // but not its place.
        Vec3 box;
    } const steps[] = {
        {Vec3(0.0f), 0.0f, Vec3(0, 1.5f, 0)},
        {Vec3(4, 0, -2), 0.0f, Vec3(4, 1.5f, -2)},
        {Vec3(4, 0, -2), kPi / 2.0f, Vec3(4, 1.5f, -2)},
    };
    for (const Step& s : steps) {
        owner.position = s.at;
        owner.yaw = s.yaw;
        owner.update(0.0f);
        trackers_.update(0.1f);
        expectNear(carrier->collisionBox->getPosition(), s.box, "box position");
    }
    // Turned a quarter about Y with the bone: its local +Z now points along +X.
    const Vec3 forward = quatRotate(carrier->collisionBox->getOrientation(), Vec3(0, 0, 1));
    expectNear(forward, Vec3(1, 0, 0), "box orientation");
}

// The entity's destructor removes its trackers: the item goes with the
// carrier, whether the carrier is deleted at once or by the entity
// manager's fixed point.
TEST_F(TrackerManagerTest, RemovingTheCarrierRemovesItsTrackersAndItems) {
    // Adds two mesh definitions for the "caja" catalogue record, so initialising an entity from it
    // starts two trackers.
    ASSERT_TRUE(trackers_.loadText(R"(<t>
<tracker propietario="prop.mesh" anclaje_name="asa" atachado_a="mesh"/>
<tracker propietario="prop.mesh" anclaje_name="tapa" atachado_a="mesh"/>
</t>)"));
    {
        TEntity carrier;
        carrier.initFromCatalogue("caja", "");
        ASSERT_EQ(trackers_.runningCount(), 2u);
    }
    // Leaving the scope destroys the entity, which removes both of its trackers immediately.
    EXPECT_EQ(trackers_.runningCount(), 0u);

    CEntityManager entities;
    auto made = std::make_unique<TEntity>();
    made->initFromCatalogue("caja", "");
    made->activate();
    std::vector<std::uint32_t> handles = made->meshTrackers;
    EntityHandle handle = entities.add(std::move(made));
    ASSERT_EQ(renderer_.getItemList().size(), 6u);
    // The entity manager defers deletion: the trackers stay through a tracker step and go only
    // when entities.update reaches its fixed point.
    entities.remove(handle);
    trackers_.update(0.1f);
    EXPECT_EQ(trackers_.runningCount(), 2u) << "removed before the fixed point";
    entities.update(0.1f);
    EXPECT_EQ(trackers_.runningCount(), 0u);
    for (std::uint32_t h : handles) {
        EXPECT_EQ(trackers_.find(h), nullptr);
    }
    // The items the removed trackers owned must also leave the renderer's list.
    EXPECT_TRUE(renderer_.getItemList().empty()) << "an item still drawn after its carrier went";
}

// An item whose update ends its own carrier (a prop that breaks with what
// holds it): the carrier's trackers go once the tracker pass is over.
TEST_F(TrackerManagerTest, ACarrierDeletedFromItsItemsUpdateGoesAfterThePass) {
    class BreakingItem : public TEntity {
    public:
        // The action is copied to a local and the member cleared before calling it, because the
        // action deletes the carrier, whose trackers own this item; the local copy keeps the
        // lambda alive while the item itself is destroyed, and clearing makes it run once.
        void update(float) override {
            if (onUpdate) {
                std::function<void()> action = onUpdate;
                onUpdate = nullptr;
                action();
            }
        }
        std::function<void()> onUpdate;
    };
    auto carrier = std::make_unique<TEntity>();
    carrier->name = "prop.mesh";
    auto item = std::make_unique<BreakingItem>();
    BreakingItem* raw = item.get();
    // Counted outside the item, which is gone by the time it is read.
    class NotingItem : public TEntity {
    public:
        explicit NotingItem(int& count) : updates(count) {}
        void update(float) override { ++updates; }
        // Held by reference because the item is destroyed with its tracker before the count is
        // read.
        int& updates;
    };
    int secondUpdates = 0;
    auto other = std::make_unique<NotingItem>(secondUpdates);
    const TTrackerData* mano = trackers_.findDefinition("mano", "prop.mesh");
    ASSERT_NE(mano, nullptr);
    carrier->meshTrackers.push_back(
        trackers_.addTracker(mano->createTracker(carrier.get(), std::move(item), nullptr)));
    carrier->meshTrackers.push_back(
        trackers_.addTracker(mano->createTracker(carrier.get(), std::move(other), nullptr)));
    raw->onUpdate = [&] { carrier.reset(); };
    // Within this one pass, the first tracker's item deletes the carrier; the second tracker must
    // then be skipped, and both trackers are gone by the end of the pass.
    trackers_.update(0.1f);
    EXPECT_EQ(secondUpdates, 0) << "a tracker of a deleted carrier was still stepped";
    EXPECT_EQ(trackers_.runningCount(), 0u);
}

TEST_F(TrackerManagerTest, SequenceNumbersStartAtZeroAndAreNeverReused) {
    CTrackerManager fresh;
    TEntity owner;
    // Handles come from a counter that only grows: 0, 1, then 2 after both are removed, so a stale
    // handle never finds a newer tracker.
    EXPECT_EQ(fresh.addTracker(std::make_unique<TTrackerMesh>(&owner, nullptr, Matrix(1.0f))), 0u);
    EXPECT_EQ(fresh.addTracker(std::make_unique<TTrackerMesh>(&owner, nullptr, Matrix(1.0f))), 1u);
    fresh.removeTracker(0);
    fresh.removeTracker(1);
    EXPECT_EQ(fresh.addTracker(std::make_unique<TTrackerMesh>(&owner, nullptr, Matrix(1.0f))), 2u);
    EXPECT_EQ(fresh.find(0), nullptr);
    EXPECT_EQ(fresh.find(1), nullptr);
    EXPECT_NE(fresh.find(2), nullptr);
    // An unknown handle is ignored, leaving the one running tracker.
    fresh.removeTracker(77);  // unknown: nothing
    EXPECT_EQ(fresh.runningCount(), 1u);
}

TEST_F(TrackerManagerTest, ReleasedTrackersRunOutAndFinish) {
    struct Row {
        const char* fault;
        const char* definition;
        int finishesOnStep;
        int itemUpdates;
    } const rows[] = {
        {"a released mesh tracker must last 3 s of steps", "mano", 6, 6},
        {"a released bone tracker must last 3 s of steps", "hueso_raiz", 6, 0},
        {"a released box tracker finishes in its first step", "caja", 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TModelSkeleton owner;
        owner.initFromCatalogue("figura", "");
        owner.update(0.0f);
        CountingItem* item = nullptr;
        TTracker* tracker = attach(owner, r.definition, item);
        ASSERT_NE(tracker, nullptr);
        // Set directly to released so tracker->update is driven by hand, outside the manager's
        // pass.
        tracker->state = TTracker::kReleased;
        item->position = Vec3(0, 1, 0);
        int finishedOn = 0;
        for (int step = 1; step <= 8 && finishedOn == 0; ++step) {
            if (tracker->update(0.5f)) {
                finishedOn = step;
            }
        }
        EXPECT_EQ(finishedOn, r.finishesOnStep);
        EXPECT_EQ(item->updates, r.itemUpdates);
        tracker->update(0.5f);
        // One more update after finishing must not move the state away from kFinished.
        EXPECT_EQ(tracker->state, TTracker::kFinished) << "a finished tracker stays finished";
        trackers_.clear();
    }
}

TEST_F(TrackerManagerTest, AReleasedBoxTrackerLowersAnItemAboveTheGround) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    CountingItem* item = nullptr;
    TTracker* tracker = attach(owner, "caja", item);
    ASSERT_NE(tracker, nullptr);
    tracker->state = TTracker::kReleased;
    item->position = Vec3(1, 2, 3);
    tracker->update(0.5f);
    // Worked number: 0.7 per second over 0.5 s lowers y from 2 by 0.35 to 1.65, with x and z
    // unchanged, and the item's world matrix is rebuilt to match.
    expectNear(item->position, Vec3(1, 1.65f, 3), "lowered by 0.7 per second");
    expectNear(transformCoord(Vec3(0.0f), item->world), Vec3(1, 1.65f, 3), "matrix rebuilt");
}

TEST_F(TrackerManagerTest, ActivatingTheCarrierActivatesEveryItemEvenFinishedOnes) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    CountingItem* a = nullptr;
    CountingItem* b = nullptr;
    TTracker* first = attach(owner, "mano", a);
    attach(owner, "hueso_raiz", b);
    first->state = TTracker::kFinished;
    // The second handle is the first plus one because the two attaches ran back to back on the
    // manager's growing counter.
    trackers_.activateAttached({first->sequence, first->sequence + 1});
    // Activation reaches an item even though its tracker is already finished.
    EXPECT_TRUE(a->active);
    EXPECT_TRUE(b->active);
    trackers_.deactivateAttached({first->sequence, first->sequence + 1});
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(b->active);
}

// A record whose trackers carry items of the same record would nest
// forever; the nesting stops with a logged error.
TEST_F(TrackerManagerTest, ItemsCarryingThemselvesStopAtTheNestingLimit) {
    CLogCapture log;
    ASSERT_TRUE(catalogue_.loadText(R"(<inventario>
<entidad name="muneca" grupo="g" tipo="mesh_objeto" mesh="prop.mesh">
  <textura submaterial="0"><difusa value="a.dds"/></textura>
  <tracker anclaje="mano"><entidad_tracker entidad_name="muneca" entidad_grupo="g"/></tracker>
</entidad>
</inventario>)"));
    TEntity outer;
    outer.initFromCatalogue("muneca", "");
    // The self-referencing record starts a tracker at each nesting level from the outer entity
    // down to the limit, kMaxNesting + 1 in all, then stops and logs an error containing "deep".
    EXPECT_EQ(trackers_.runningCount(), std::size_t(CTrackerManager::kMaxNesting + 1));
    EXPECT_TRUE(log.contains("deep", LogLevel::Error));
}

TEST_F(TrackerManagerTest, AMissingDefinitionMakesNoTrackerAndIsLoggedOnce) {
    CLogCapture log;
    TEntity owner;
    owner.name = "nadie.mesh";
    TTrackerEntry entry;
    entry.anclaje = "mano";
    EXPECT_EQ(trackers_.createTracker(entry, &owner), CTrackerManager::kNoTracker);
    EXPECT_EQ(trackers_.createTracker(entry, &owner), CTrackerManager::kNoTracker);
    // The second failed lookup for the same anchor and owner adds no further warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(trackers_.runningCount(), 0u);
    // These calls with kNoTracker are only required to return; the running count is already
    // checked as zero.
    trackers_.removeTrackers({CTrackerManager::kNoTracker});
    trackers_.activateAttached({CTrackerManager::kNoTracker});
}

// A tracker with nothing to carry, or whose bone the owner's skeleton lacks,
// is not made at all (nor its item, nor its box).
TEST_F(TrackerManagerTest, NoTrackerWithoutAnItemOrWithoutItsBone) {
    TModelSkeleton figure;
    figure.initFromCatalogue("figura", "");
    figure.update(0.0f);
    TEntity plain;
    plain.name = "prop.mesh";
    const std::vector<TEntidadRef> pomo = {{"pomo", "piezas"}};
    CLogCapture log;
    struct Row {
        const char* fault;
        IEntity3D* owner;
        const char* anclaje;
        std::vector<TEntidadRef> refs;
        bool made;
    } const kRows[] = {
        {"an empty item list made a tracker", &figure, "mano", {}, false},
        {"a missing bone made a tracker", &figure, "hueso_falso", pomo, false},
        {"a bone tracker on an owner without a skeleton", &plain, "hueso_raiz", pomo, false},
        {"a box tracker on an owner without a skeleton", &plain, "caja", pomo, false},
        {"the bone is there", &figure, "hueso_raiz", pomo, true},
        {"the box's bone is there", &figure, "caja", pomo, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TTrackerEntry entry;
        entry.anclaje = row.anclaje;
        entry.refs = row.refs;
        const std::size_t before = trackers_.runningCount();
        const std::uint32_t handle = trackers_.createTracker(entry, row.owner);
        EXPECT_EQ(handle != CTrackerManager::kNoTracker, row.made);
        EXPECT_EQ(trackers_.runningCount(), before + (row.made ? 1u : 0u));
    }
    EXPECT_EQ(world_.getBoneObjects().size(), 1u) << "a box registered for no tracker";
    // Each of the four rows that make no tracker logs one warning, and only the successful "caja"
    // row leaves a box in the collision world.
    EXPECT_EQ(log.count(LogLevel::Warning), 4);
}

TEST_F(TrackerManagerTest, DroppingTheAttachedCollisionTakesTheBoxTrackerAndItsItem) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    owner.update(0.0f);
    // Order matters: handles[1] is the box tracker, with a plain bone tracker before it and a mesh
    // tracker after.
    for (const char* anclaje : {"hueso_raiz", "caja", "mano"}) {
        TTrackerEntry entry;
        entry.anclaje = anclaje;
        entry.refs = {{"pomo", "piezas"}};
        owner.meshTrackers.push_back(trackers_.createTracker(entry, &owner));
    }
    const std::vector<std::uint32_t> handles = owner.meshTrackers;
    ASSERT_EQ(trackers_.runningCount(), 3u);
    auto* carrier = dynamic_cast<TTrackerBoneEntityColision*>(trackers_.find(handles[1]));
    ASSERT_NE(carrier, nullptr);
    ASSERT_EQ(world_.getBoneObjects().size(), 1u);

    // Only the box tracker goes: its box leaves the collision world, its handle is no longer found
    // and it drops out of the owner's list, which keeps the other two handles in order.
    owner.destroyAttachedCollision();
    EXPECT_TRUE(world_.getBoneObjects().empty()) << "the box stayed in the collision world";
    EXPECT_EQ(trackers_.find(handles[1]), nullptr);
    EXPECT_EQ(trackers_.runningCount(), 2u);
    EXPECT_EQ(owner.meshTrackers, (std::vector<std::uint32_t>{handles[0], handles[2]}));

    // With no box tracker left nothing happens.
    owner.destroyAttachedCollision();
    EXPECT_EQ(trackers_.runningCount(), 2u);
    EXPECT_EQ(owner.meshTrackers.size(), 2u);
}

// Asked while the trackers run (an item's update ends its carrier's load):
// the box leaves the world at once, the tracker after the pass.
TEST_F(TrackerManagerTest, DroppingTheAttachedCollisionDuringTheTrackerPass) {
    TModelSkeleton owner;
    owner.initFromCatalogue("figura", "");
    owner.update(0.0f);
    class DroppingItem : public TEntity {
    public:
        void update(float) override {
            if (carrier != nullptr) {
                // Called from inside the manager's update pass, so the box tracker cannot be
                // erased right away.
                carrier->destroyAttachedCollision();
                carrier = nullptr;
            }
        }
        IModelSkeleton* carrier = nullptr;
    };
    auto dropper = std::make_unique<DroppingItem>();
    dropper->carrier = &owner;
    // The mesh tracker is pushed first, so its item's update runs before the box tracker in the
    // pass.
    owner.meshTrackers.push_back(trackers_.addTracker(
        trackers_.findDefinition("mano", "prop.mesh")->createTracker(&owner, std::move(dropper),
                                                                      &world_)));
    TTrackerEntry box;
    box.anclaje = "caja";
    box.refs = {{"pomo", "piezas"}};
    owner.meshTrackers.push_back(trackers_.createTracker(box, &owner));
    ASSERT_EQ(world_.getBoneObjects().size(), 1u);
    trackers_.update(0.1f);
    // After the pass the box is out of the world, and the box tracker is gone from both the
    // manager and the owner's handle list.
    EXPECT_TRUE(world_.getBoneObjects().empty());
    EXPECT_EQ(trackers_.runningCount(), 1u);
    EXPECT_EQ(owner.meshTrackers.size(), 1u);
}

}  // namespace

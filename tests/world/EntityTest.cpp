/*
 * Tests TEntity placement (world matrix built from yaw and position, placement along a direction,
 * moving along the heading), then, in the fixture world, what activation, catalogue initialisation
 * and destruction do to the renderer's item list and the tracker manager. TestObject is a small
 * IObject3D that builds render items and trackers from a catalogue record and activates through
 * the common helpers; the highlight and hittability tests use it. In the fixture, "caja" has two
 * sub-mesh items and two trackers, each carrying a "pomo" with two items of its own, so an active
 * "caja" puts six items in the list.
 */
#include "base/MathHelpers.h"
#include "tests/world/EntityFixtures.h"
#include "world/Entity.h"
#include "world/IObject3D.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class EntityInWorldTest : public entityfixtures::WorldFixture {};

// Each component is compared within 1e-4, and `what` labels the failure.
void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A highlightable prop: a TEntity's bodies under IObject3D.
class TestObject : public IObject3D {
public:
    // Deactivating in the destructor takes the object's items and attached items out of the
    // renderer before the object is gone.
    ~TestObject() override { commonDeactivate(); }
    void update(float) override {}
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    // An unknown name and group leave the object with no items and no trackers.
    void initFromCatalogue(const std::string& n, const std::string& g) override {
        if (const TEntidadData* record = lookUp(n, g)) {
            buildRenderItems(*record);
            createTrackers(*record);
        }
    }
    bool isHittable() override { return isActiveWithCollision(); }
};

// The row at yaw pi with position (5, 0, 0) sends (0, 0, 1) to (0, 0, -1) and then to (5, 0, -1).
// That only holds if the turn is applied before the move.
TEST(EntityTest, WorldMatrixTurnsByTheYawThenMovesToThePosition) {
    struct Row {
        const char* fault;
        Vec3 position;
        float yaw;
        Vec3 forward;  // where the local point (0, 0, 1) lands
    } const rows[] = {
        {"identity at rest", Vec3(0.0f), 0.0f, Vec3(0, 0, 1)},
        {"translation ignored", Vec3(3, 1, -2), 0.0f, Vec3(3, 1, -1)},
        {"yaw turns the wrong way", Vec3(0.0f), kPi / 2.0f, Vec3(1, 0, 0)},
        {"turned after moving", Vec3(5, 0, 0), kPi, Vec3(5, 0, -1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TEntity e;
        e.position = r.position;
        e.yaw = r.yaw;
        e.updateWorldMatrix();
        expectNear(transformCoord(Vec3(0, 0, 1), e.world), r.forward, "local +Z");
        // Subtracting the position leaves the unit heading, which has to match directionFromYaw
        // for every row.
        expectNear(transformCoord(Vec3(0, 0, 1), e.world) - r.position, directionFromYaw(r.yaw),
                   "heading");
    }
}

TEST(EntityTest, DirectionPlacementPointsTheModelAlongTheDirection) {
    struct Row {
        const char* fault;
        Vec3 direction;
        float scale;
    } const rows[] = {
        {"level direction", Vec3(1, 0, 0), 1.0f},
        {"unnormalised direction", Vec3(0, 0, -7), 1.0f},
        {"rising direction tilts the wrong way", Vec3(0, 1, 1), 1.0f},
        {"scale not applied first", Vec3(1, -1, 0), 3.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TEntity e;
        Vec3 at(2, 3, 4);
        e.setPositionDirectionScale(at, r.direction, r.scale);
        expectNear(e.position, at, "position");
        EXPECT_NEAR(e.yaw, yawFromDirection(r.direction), 1e-5f);
        // The direction is normalised and then scaled. For example, (0, 0, -7) at scale 1 sends
        // local +Z from (2, 3, 4) to (2, 3, 3).
        expectNear(transformCoord(Vec3(0, 0, 1), e.world),
                   at + vec3Normalize(r.direction) * r.scale, "model's +Z");
    }
}

TEST(EntityTest, MovesAlongTheHeadingAndRebuildTheMatrix) {
    TEntity e;
    e.yaw = kPi / 2.0f;
    // At yaw pi/2 the heading is +X, so a move of 2 from the origin ends at (2, 0, 0), and the
    // matrix is rebuilt with it.
    e.moveForward(2.0f);
    expectNear(e.position, Vec3(2, 0, 0), "forward at yaw pi/2");
    expectNear(transformCoord(Vec3(0.0f), e.world), Vec3(2, 0, 0), "matrix follows");
    e.setPosition(Vec3(1, 2, 3));
    expectNear(transformCoord(Vec3(0.0f), e.world), Vec3(1, 2, 3), "setPosition");
}

TEST_F(EntityInWorldTest, ActivationPutsTheItemsInTheRenderListsOnce) {
    TEntity e;
    e.initFromCatalogue("caja", "");
    ASSERT_EQ(e.renderProxy.items.size(), 2u);
    ASSERT_EQ(e.meshTrackers.size(), 2u);
    EXPECT_TRUE(renderer_.getItemList().empty()) << "entities start inactive";

    e.activate();
    // A second activate must not register the items again; the six-item count below checks this.
    e.activate();
    EXPECT_TRUE(e.active);
    // Its own two items and the two of each attached item, once each.
    EXPECT_EQ(renderer_.getItemList().size(), 6u) << "a second activate registered again";
    for (std::uint32_t handle : e.meshTrackers) {
        ASSERT_NE(trackers_.find(handle), nullptr);
        EXPECT_TRUE(trackers_.find(handle)->attached->active);
    }
    std::size_t own = 0;
    for (const TRenderItem& item : renderer_.getItemList()) {
        own += item.owner == &e ? 1u : 0u;
        // Every item in the list, the attached ones too, uses the object material kind.
        EXPECT_EQ(item.materialKind, kMaterialObjeto);
    }
    EXPECT_EQ(own, 2u);

    e.deactivate();
    e.deactivate();
    EXPECT_FALSE(e.active);
    EXPECT_TRUE(renderer_.getItemList().empty());
    for (std::uint32_t handle : e.meshTrackers) {
        EXPECT_FALSE(trackers_.find(handle)->attached->active);
    }
}

TEST_F(EntityInWorldTest, CatalogueInitialisationTakesTheMeshNameAndEachSubmaterialsTextures) {
    TEntity e;
    // The group given does not match "caja"'s group, yet the record is still found.
    e.initFromCatalogue("caja", "otro_grupo");
    EXPECT_EQ(e.name, "prop.mesh") << "the mesh name, not the catalogue name";
    ASSERT_EQ(e.renderProxy.items.size(), 2u);
    EXPECT_EQ(e.renderProxy.items[0].subMesh, 0);
    EXPECT_EQ(e.renderProxy.items[1].subMesh, 1);
    ASSERT_EQ(e.meshTrackers.size(), 2u);
    // Each tracker is made from the definition under its own anclaje.
    ASSERT_NE(trackers_.find(e.meshTrackers[0]), nullptr);
    ASSERT_NE(trackers_.find(e.meshTrackers[1]), nullptr);
    // The fourth row is the translation from each tracker's delta in kTrackers, (0, 1, 0) and (0,
    // 0, 2), with w = 1.
    EXPECT_EQ(trackers_.find(e.meshTrackers[0])->offset[3], Vec4(0, 1, 0, 1)) << "asa";
    EXPECT_EQ(trackers_.find(e.meshTrackers[1])->offset[3], Vec4(0, 0, 2, 1)) << "tapa";

    // A second initialisation replaces the trackers instead of adding to them.
    std::vector<std::uint32_t> first = e.meshTrackers;
    // Re-initialising must leave exactly two running trackers, and the handles from the first run
    // must no longer be found.
    e.initFromCatalogue("caja", "");
    EXPECT_EQ(trackers_.runningCount(), 2u);
    EXPECT_EQ(trackers_.find(first[0]), nullptr);
}

TEST_F(EntityInWorldTest, DestroyingAnActiveEntityTakesItsItemsAndTrackersAway) {
    {
        TEntity e;
        e.initFromCatalogue("caja", "");
        e.activate();
        ASSERT_EQ(renderer_.getItemList().size(), 6u) << "its items and its attached items'";
    }
    EXPECT_TRUE(renderer_.getItemList().empty()) << "items would name a deleted owner";
    EXPECT_EQ(trackers_.runningCount(), 0u);
}

TEST_F(EntityInWorldTest, HighlightAddsRimAndAlphaAndOffClearsEveryParameter) {
    TestObject o;
    o.initFromCatalogue("caja", "");
    o.setHighlight(true);
    // While inactive, setHighlight registers nothing and leaves the rim multiplier at 0.
    EXPECT_TRUE(renderer_.getItemList().empty()) << "an inactive object is left alone";
    EXPECT_FLOAT_EQ(o.rimMultiplier.value, 0.0f);

    o.activate();
    TShaderParamFLOAT extra("extra", 2.0f);
    // The extra parameter goes first, so after the highlight it sits at params[0], with rim and
    // alpha appended after it.
    o.addRenderParams({&extra});
    o.highlightPhase = 4.0f;
    // Turning the highlight on resets the phase from 4 to 0 and sets rim to 5 and alpha to 1.
    o.setHighlight(true);
    EXPECT_FLOAT_EQ(o.highlightPhase, 0.0f);
    EXPECT_FLOAT_EQ(o.rimMultiplier.value, 5.0f);
    EXPECT_FLOAT_EQ(o.alphaMultiplier.value, 1.0f);
    for (const TRenderItem* item : itemsOf(o.renderProxy)) {
        ASSERT_EQ(item->params.size(), 3u);
        EXPECT_EQ(item->params[1], &o.rimMultiplier);
        EXPECT_EQ(item->params[2], &o.alphaMultiplier);
    }
    // The attached item carries only the rim and alpha parameters, because the extra one was added
    // to the owner's items only.
    auto* carried = static_cast<IEntity3D*>(trackers_.find(o.meshTrackers[0])->attached.get());
    ASSERT_FALSE(itemsOf(carried->renderProxy).empty());
    for (const TRenderItem* attachedItem : itemsOf(carried->renderProxy)) {
        EXPECT_EQ(attachedItem->params.size(), 2u) << "the attached item glows with its owner";
    }

    o.setHighlight(false);
    for (const TRenderItem* item : itemsOf(o.renderProxy)) {
        // Turning the highlight off empties the whole parameter list, not just the two parameters
        // it added.
        EXPECT_TRUE(item->params.empty()) << "also the parameters addRenderParams added";
    }
    for (const TRenderItem* attachedItem : itemsOf(carried->renderProxy)) {
        EXPECT_TRUE(attachedItem->params.empty());
    }
}

TEST(EntityTest, HighlightPulsesBetweenItsBounds) {
    struct Row {
        float dt;
        float phase;
    } const rows[] = {{0.5f, 1.5f}, {0.5f, 3.0f}, {1.0f, 6.0f}};
    TestObject o;
    for (const Row& r : rows) {
        // The object is never activated, so updateHighlight needs no world services here.
        SCOPED_TRACE(r.phase);
        o.updateHighlight(r.dt);
        EXPECT_NEAR(o.highlightPhase, r.phase, 1e-5f);
        float s = std::sin(r.phase);
        EXPECT_NEAR(o.rimMultiplier.value, std::fabs(s) * 5.0f + 5.0f, 1e-4f);
        EXPECT_NEAR(o.alphaMultiplier.value, (s + 1.0f) * 0.5f, 1e-4f);
    }
}

TEST_F(EntityInWorldTest, OnlyAnActiveObjectWithAHitVolumeIsHittable) {
    TestObject o;
    EXPECT_FALSE(o.isHittable());
    // A hit volume alone is not enough, because isActiveWithCollision also requires activation.
    o.hitObject = std::make_unique<CObjeto_colision_LOD>(3u);
    EXPECT_FALSE(o.isHittable()) << "inactive";
    o.activate();
    EXPECT_TRUE(o.isHittable());
}

}  // namespace

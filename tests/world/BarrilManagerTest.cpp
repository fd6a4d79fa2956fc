/*
 * Tests CBarrilManager, which builds barrels by variant, plays each one's path, and sets them off
 * when hit, touched or struck near. It deletes them after a short linger. The fixture wires a
 * loop: barrels spawn explosions through CExplosionManager, whose hitExplosives hook calls
 * hitInSphere back on the barrel manager, and this is how one barrel's explosion reaches its
 * neighbours. Bystander characters register bodies in the shared collision world and record each
 * damage they take. Two hooks tell the barrels where the player's body is and whether the player
 * is striking, and the effect manager's live count shows smoke puffs.
 */
#include "base/Log.h"
#include "characters/EntityPlayer.h"
#include "render/CoreParticleCache.h"
#include "tests/world/EntityFixtures.h"
#include "world/BarrilManager.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/ExplosionManager.h"
#include "world/Inventario.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A character with a body of radius 0.5 standing at a point, noting hits.
class Bystander : public IPersonaje {
public:
    // The sphere is centred 0.5 above the feet, so it spans from the feet to 1 above. It is added
    // to the world here and removed in the destructor.
    Bystander(CCollisionWorld& world, bool player, const Vec3& at)
        : IPersonaje(player, true, 0.0f), world_(world) {
        position = at;
        body = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
        body->makeSphere(0.5f);
        body->setOwner(this);
        body->setPosition(at.x, at.y + 0.5f, at.z);
        world_.addCharacter(body.get());
    }
    ~Bystander() override { world_.removeCharacter(body.get()); }
    // Records the damage and returns 0.
    int hit(int damage, const Vec3*) override {
        damages.push_back(damage);
        return 0;
    }
    std::unique_ptr<CObjeto_colision_LOD> body;
    std::vector<int> damages;

private:
    CCollisionWorld& world_;
};

// The three barrels roll the fixture's path: from (10, 0, 0) one unit
// along +X per half second, ending after one second.
class BarrilManagerTest : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        entityfixtures::WorldFixture::SetUp();
        ASSERT_TRUE(catalogue_.loadText(R"(<inventario>
<entidad name="barril1" grupo="barriles" tipo="mesh_rigid" mesh="prop.mesh" animacion="camino.xml">
  <textura><difusa value="b.dds"/></textura><textura submaterial="1"><difusa value="b.dds"/></textura>
</entidad>
<entidad name="barril2" grupo="barriles" tipo="mesh_rigid" mesh="prop.mesh" animacion="camino.xml">
  <textura><difusa value="b.dds"/></textura><textura submaterial="1"><difusa value="b.dds"/></textura>
</entidad>
</inventario>)"));
        ASSERT_TRUE(explosions.loadText(
            "<r><explosion name='barril'><vida min='5' max='5'/></explosion></r>"));
        TExplosionServices boom;
        boom.collision = &world;
        // Lets an explosion's sphere hit other barrels through the manager; the chain reactions
        // tested below come through this hook.
        boom.hitExplosives = [this](const Vec3& c, float r, int d) {
            barrels.hitInSphere(c, r, d);
        };
        explosions.setServices(boom);
        TBarrilServices services;
        services.explosions = &explosions;
        services.effects = &effects;
        services.collision = &world;
        // Reads the player field at call time, so rows can replace or reset the player between
        // updates; it gives null when there is no player.
        services.playerBody = [this]() -> CObjeto_colision* {
            return player != nullptr ? player->body.get() : nullptr;
        };
        services.playerDealingDamage = [this] { return dealingDamage; };
        barrels.setServices(services);
    }
    void TearDown() override {
        // Barrels are cleared before the base fixture's teardown.
        barrels.clear();
        entityfixtures::WorldFixture::TearDown();
    }

    CBarril* lyingAt(int variant, const Vec3& at) {
        CBarril* barrel = barrels.create(variant);
        barrel->setTransform(matrixTranslation(at));
        return barrel;
    }

    CLogCapture log;
    CCollisionWorld world;
    CCoreParticleCache cores;
    CEffectManager effects{cores, "./no_such_folder/"};
    CExplosionManager explosions;
    CBarrilManager barrels;
    std::unique_ptr<Bystander> player;
    bool dealingDamage = false;
};

TEST_F(BarrilManagerTest, CreateBuildsALyingActiveBarrelPlayingItsPathOnce) {
    CBarril* barrel = barrels.create(1);
    EXPECT_EQ(barrel->state, CBarril::kLying);
    EXPECT_TRUE(barrel->active);
    EXPECT_EQ(barrel->playState(), CRigidAnimPlayer::kPlayingOnce);
    EXPECT_NE(barrel->rigidAnim(), nullptr) << "barril2's path";
    EXPECT_FLOAT_EQ(barrel->aimHeight, 0.0f);
    ASSERT_NE(barrel->hitObject, nullptr);
    EXPECT_EQ(barrel->hitObject->getTag(), kTagCharacterBody);
    // A quarter second along a path of one unit per half second puts the barrel at x = 10.5. The
    // update moves both sensors and the hit object with it.
    barrels.update(0.25f);
    EXPECT_NEAR(barrel->position.x, 10.5f, 1e-3f) << "the path places the barrel";
    EXPECT_NEAR(barrel->largeSensor->getPosition().x, 10.5f, 1e-3f) << "sensors follow";
    EXPECT_NEAR(barrel->hitObject->getPosition().x, 10.5f, 1e-3f);
}

// Every hit sets the barrel off as the player's strike does; a barrel goes
// off once however often it is hit in one frame.
TEST_F(BarrilManagerTest, ABarrelHitTwiceExplodesOnce) {
    Bystander near(world, false, Vec3(0, 0, 1));
    CBarril* barrel = lyingAt(0, Vec3(0.0f));
    // The second hit finds the barrel already exploding and adds no explosion.
    EXPECT_EQ(barrel->hit(100, nullptr), 0);
    EXPECT_EQ(barrel->hit(1, nullptr), 0);
    EXPECT_EQ(explosions.getLive().size(), 1u);
    EXPECT_EQ(barrel->state, CBarril::kExploding);
    EXPECT_FALSE(barrel->active) << "an exploded barrel is still drawn";
    EXPECT_TRUE(barrel->touchedByPlayer);
    EXPECT_EQ(near.damages, std::vector<int>{5}) << "kind 2, radius 2, damage 5";

    // Two explosions in one frame reach a second barrel: one more explosion.
    explosions.clear();
    lyingAt(1, Vec3(20, 0, 0));
    // Both spawned explosions reach the barrel at (20, 0, 0), which adds one explosion of its own,
    // making three live.
    explosions.spawn(Vec3(20, 0, 0), "otra", kDamageOthers, 1, 1);
    explosions.spawn(Vec3(20, 0, 1), "otra", kDamageAll, 1, 1);
    EXPECT_EQ(explosions.getLive().size(), 3u);
}

TEST_F(BarrilManagerTest, NeighbouringBarrelsSetEachOtherOffWithoutEndlessRecursion) {
    // b, 1.5 from a, is reached by a's explosion; far, at 9, is not.
    CBarril* a = lyingAt(0, Vec3(0.0f));
    CBarril* b = lyingAt(1, Vec3(1.5f, 0, 0));
    CBarril* far = lyingAt(0, Vec3(9, 0, 0));
    a->hit(0, nullptr);
    EXPECT_EQ(a->state, CBarril::kExploding);
    EXPECT_EQ(b->state, CBarril::kExploding) << "the neighbour's explosion did not reach b";
    EXPECT_EQ(far->state, CBarril::kLying);
    ASSERT_EQ(explosions.getLive().size(), 2u) << "one explosion per barrel";
    EXPECT_EQ(explosions.getLive()[0].position, Vec3(1.5f, 0, 0))
        << "the explosion a hit starts enters the list before the one that caused it";
}

TEST_F(BarrilManagerTest, ExplodedBarrelsLingerAQuarterSecondThenGoTogether) {
    CBarril* a = lyingAt(0, Vec3(0.0f));
    lyingAt(1, Vec3(1.0f, 0, 0));
    lyingAt(0, Vec3(30.0f, 0, 0));
    a->hit(0, nullptr);
    // Both exploded barrels stay listed 0.2 s into their linger but can no longer be hit. The next
    // 0.05 s completes the quarter second and removes both in one update, leaving the far barrel
    // lying.
    barrels.update(0.2f);
    EXPECT_EQ(barrels.getBarrels().size(), 3u);
    EXPECT_FALSE(barrels.getBarrels()[0]->hittable);
    barrels.update(0.05f);
    ASSERT_EQ(barrels.getBarrels().size(), 1u) << "both neighbours go in the same pass";
    EXPECT_EQ(barrels.getBarrels()[0]->state, CBarril::kLying);
}

// Whoever keeps a barrel across frames (the revolver's aim) hears of it
// before it is deleted: when its linger ends and when the level drops every
// barrel, but not at exit, when the listener may be gone.
TEST_F(BarrilManagerTest, EveryBarrelDeletedIsFirstHandedToTheForgetHook) {
    std::vector<const IEntity*> forgotten;
    std::vector<bool> stillListed;
    TBarrilServices services = barrels.getServices();
    // Records each barrel handed over and whether the manager still lists it at that moment.
    services.forgetEntity = [&](IEntity* barrel) {
        forgotten.push_back(barrel);
        bool listed = false;
        for (const auto& b : barrels.getBarrels()) {
            listed = listed || b.get() == barrel;
        }
        stillListed.push_back(listed);
    };
    barrels.setServices(services);
    CBarril* a = lyingAt(0, Vec3(0.0f));
    CBarril* b = lyingAt(1, Vec3(30.0f, 0, 0));
    CBarril* c = lyingAt(0, Vec3(60.0f, 0, 0));
    b->hit(0, nullptr);
    // b's linger starts at its hit: 0.2 s falls short of the quarter second, while 0.3 s passes
    // it.
    barrels.update(0.2f);
    EXPECT_TRUE(forgotten.empty()) << "told while the barrel still lingers";
    barrels.update(0.1f);
    EXPECT_EQ(forgotten, std::vector<const IEntity*>{b});
    // clear hands over the barrels still listed in list order, a then c.
    barrels.clear();
    EXPECT_EQ(forgotten, (std::vector<const IEntity*>{b, a, c}));
    EXPECT_EQ(stillListed, (std::vector<bool>{true, true, true})) << "told after the deletion";

    std::vector<const IEntity*> atExit;
    {
        // A manager that leaves scope deletes its barrel without calling the hook.
        CBarrilManager leaving;
        TBarrilServices hook;
        hook.forgetEntity = [&atExit](IEntity* barrel) { atExit.push_back(barrel); };
        leaving.setServices(hook);
        leaving.create(0);
    }
    EXPECT_TRUE(atExit.empty()) << "the hook ran as the manager itself went";
}

// The player sets a barrel off by striking near it (its large sensor), any
// character by touching it (its small sensor).
TEST_F(BarrilManagerTest, PlayersStrikeAndCharactersTouchChooseTheExplosionKind) {
    struct Row {
        const char* fault;
        float playerX;  // the player's feet, the barrel lying at (10, 0, 0)
        bool dealing;
        int state;
        bool playerHurt;
        bool otherHurt;
    } const rows[] = {
        {"standing near without striking set it off", 11.0f, false, CBarril::kLying, false, false},
        {"a strike in reach did not set it off, or hurt the player", 11.0f, true,
         CBarril::kExploding, false, true},
        {"a strike out of reach set it off", 12.0f, true, CBarril::kLying, false, false},
        {"touching it did not set it off for everyone", 10.2f, false, CBarril::kExploding, true,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        barrels.clear();
        explosions.clear();
        // The barrel lies at the path's start, (10, 0, 0). At x = 11 the player is within striking
        // reach, at 12 out of it, and at 10.2 touching it. The other character stands 1.6 to the
        // side.
        player = std::make_unique<Bystander>(world, true, Vec3(r.playerX, 0, 0));
        Bystander other(world, false, Vec3(10, 0, 1.6f));
        dealingDamage = r.dealing;
        CBarril* barrel = barrels.create(0);
        // One short update lets the sensors test both characters against the barrel.
        barrels.update(0.01f);
        EXPECT_EQ(barrel->state, r.state);
        EXPECT_EQ(player->damages.size(), r.playerHurt ? 1u : 0u);
        EXPECT_EQ(other.damages.size(), r.otherHurt ? 1u : 0u);
        player.reset();
    }
}

TEST_F(BarrilManagerTest, AnUntouchedBarrelExplodesHarmlesslyWhenItsPathEnds) {
    // Stands beside where the path ends, at x = 12.
    Bystander near(world, false, Vec3(12, 0, 1.2f));
    CBarril* barrel = barrels.create(0);
    int explodedOn = 0;
    // The path lasts 1 s, but float sums of 0.1 s steps can fall just short of 1.0, so the
    // explosion may come on step 10 or 11.
    for (int step = 1; step <= 15 && explodedOn == 0; ++step) {
        barrels.update(0.1f);
        if (barrel->state == CBarril::kExploding) {
            explodedOn = step;
        }
    }
    EXPECT_GE(explodedOn, 10);
    EXPECT_LE(explodedOn, 11);
    EXPECT_TRUE(barrel->animationEnded);
    EXPECT_EQ(explosions.getLive().size(), 1u);
    EXPECT_TRUE(near.damages.empty()) << "the end of the path hurts nobody";
}

TEST_F(BarrilManagerTest, SmokePuffsAfterAQuarterSecondThenEverySixthOfASecond) {
    lyingAt(0, Vec3(0.0f));
    std::vector<int> puffsOn;
    std::size_t seen = 0;
    // The puffs land at 0.3, 0.5, 0.7 and 0.9 s: the first wait of 0.25 s ends within step 3, and
    // each later 1/6 s wait, counted from the step that puffed, ends within the second step after
    // it.
    for (int step = 1; step <= 9; ++step) {
        barrels.update(0.1f);
        if (effects.liveCount() != seen) {
            seen = effects.liveCount();
            puffsOn.push_back(step);
        }
    }
    EXPECT_EQ(puffsOn, (std::vector<int>{3, 5, 7, 9}));
}

TEST_F(BarrilManagerTest, AnUnknownVariantBuildsNothing) {
    // Each unknown variant returns null, adds nothing and logs a warning that names it; the update
    // that follows must run with no barrels.
    for (int variant : {-1, 3, 7}) {
        SCOPED_TRACE(variant);
        CLogCapture log;
        EXPECT_EQ(barrels.create(variant), nullptr);
        EXPECT_TRUE(barrels.getBarrels().empty());
        EXPECT_TRUE(log.contains("variant " + std::to_string(variant), LogLevel::Warning));
        barrels.update(0.1f);
    }
    // A known variant still builds after the refusals.
    ASSERT_NE(barrels.create(1), nullptr);
    EXPECT_EQ(barrels.getBarrels().size(), 1u);
}

}  // namespace

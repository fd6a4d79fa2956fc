#include "base/Log.h"
#include "characters/EntityPlayer.h"
#include "platform/Collision.h"
#include "world/CollisionWorld.h"
#include "world/Entity.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Objeto_colision_suelo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr float kRadius = 0.5f;
constexpr float kLength = 1.75f;

// A character that remembers the hits it takes and can run something of its
// own when hit (a character that dies and leaves the world, say).
class TestCharacter : public IPersonaje {
public:
    explicit TestCharacter(bool collides = true, float height = 0.0f)
        : IPersonaje(false, collides, height) {}
    int hit(int damage, const Vec3* source) override {
        hits.push_back(source != nullptr ? *source : Vec3(-999.0f));
        damages.push_back(damage);
        // A copy: the action may delete this character.
        if (std::function<void()> action = onHit) {
            action();
        }
        return 0;
    }
    std::vector<Vec3> hits;
    std::vector<int> damages;
    std::function<void()> onHit;
};

class TestPlayer : public TEntityPlayer {
public:
    std::vector<CObjeto_colision*> forgotten;
    std::function<void(CObjeto_colision*)> onForget;
    void forgetCharacter(CObjeto_colision* body) override {
        forgotten.push_back(body);
        if (onForget) {
            onForget(body);
        }
        TEntityPlayer::forgetCharacter(body);
    }
};

struct Character {
    std::unique_ptr<IPersonaje> owner;
    std::unique_ptr<CObjeto_colision_LOD> body;
};

bool touches(const CObjeto_colision& a, const CObjeto_colision& b) {
    Vec3 point;
    return DT_GetCommonPoint(a.getObject(), b.getObject(), point);
}

class CollisionWorldTest : public ::testing::Test {
protected:
    ~CollisionWorldTest() override {
        for (Character& c : characters) {
            if (c.body) {
                world.removeCharacter(c.body.get());
            }
        }
    }

    // A registered character standing at (x, y, z) with the usual capsule.
    template <typename T = TestCharacter, typename... Args>
    T& add(float x, float y, float z, Args&&... args) {
        auto owner = std::make_unique<T>(std::forward<Args>(args)...);
        owner->position = Vec3(x, y, z);
        auto body = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
        body->makeCapsule(kRadius, kLength);
        body->setOwner(owner.get());
        body->setPosition(x, y + kRadius, z);
        T& result = *owner;
        world.addCharacter(body.get());
        characters.push_back({std::move(owner), std::move(body)});
        return result;
    }
    CObjeto_colision_LOD& bodyOf(const IPersonaje& owner) {
        for (Character& c : characters) {
            if (c.owner.get() == &owner) {
                return *c.body;
            }
        }
        ADD_FAILURE() << "no such character";
        return *characters.front().body;
    }
    // Removes the character from the world and deletes it, as a dying
    // character does.
    void destroy(const IPersonaje& owner) {
        for (Character& c : characters) {
            if (c.owner.get() == &owner && c.body) {
                world.removeCharacter(c.body.get());
                c.body.reset();
                c.owner.reset();
                return;
            }
        }
    }
    CObjeto_colision_LOD* addWall(float x, float y, float z, float sx, float sy, float sz) {
        auto* wall = new CObjeto_colision_LOD(kTagScenery);
        wall->makeBox(sx, sy, sz);
        wall->setPosition(x, y, z);
        world.addScenery(wall);
        return wall;
    }
    void addGround(std::uint32_t kind, Vec3 p, Vec3 s, bool sense) {
        world.addGround(new CObjeto_colision_suelo(kind, p.x, p.y, p.z, s.x, s.y, s.z, sense));
    }

    CCollisionWorld world;
    std::vector<Character> characters;
};

// ---- scenery push-out -------------------------------------------------------

// The push-out moves a character by -vector. It separates only when the
// character is the second of the pair, which the table's class order
// guarantees: a wrong order pushes characters into walls.
TEST_F(CollisionWorldTest, ScenerySendsCharactersBackOutOfTheSideTheyCameFrom) {
    struct Row {
        const char* side;
        float x, z;
        float outX, outZ;  // the sign the character must end on
    } const kRows[] = {
        {"from -x", -1.2f, 0.0f, -1.0f, 0.0f},
        {"from +x", 1.3f, 0.3f, 1.0f, 0.0f},
        {"from -z", 0.2f, -1.25f, 0.0f, -1.0f},
        {"from +z", -0.4f, 1.1f, 0.0f, 1.0f},
    };
    CObjeto_colision_LOD* wall = addWall(0.0f, 2.0f, 0.0f, 2.0f, 4.0f, 2.0f);
    world.setTestFlags(false, true, true);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.side);
        TestCharacter& c = add(row.x, 0.0f, row.z);
        ASSERT_TRUE(touches(bodyOf(c), *wall));
        world.update();
        EXPECT_FALSE(touches(bodyOf(c), *wall));
        if (row.outX != 0.0f) {
            EXPECT_NEAR(c.position.x, row.outX * (1.0f + kRadius), 0.01f);
            EXPECT_NEAR(c.position.z, row.z, 1e-5f);
        } else {
            EXPECT_NEAR(c.position.z, row.outZ * (1.0f + kRadius), 0.01f);
            EXPECT_NEAR(c.position.x, row.x, 1e-5f);
        }
        EXPECT_EQ(c.position.y, 0.0f);
        destroy(c);
    }
}

// Two walls at once: one move by the sum, out of both.
TEST_F(CollisionWorldTest, CharacterInACornerLeavesBothWallsInOneStep) {
    CObjeto_colision_LOD* east = addWall(2.0f, 2.0f, 0.0f, 2.0f, 4.0f, 10.0f);
    CObjeto_colision_LOD* north = addWall(0.0f, 2.0f, 2.0f, 10.0f, 4.0f, 2.0f);
    TestCharacter& c = add(0.7f, 0.0f, 0.8f);
    world.setTestFlags(false, true, true);
    world.update();
    EXPECT_FALSE(touches(bodyOf(c), *east));
    EXPECT_FALSE(touches(bodyOf(c), *north));
    EXPECT_NEAR(c.position.x, 0.5f, 0.01f);
    EXPECT_NEAR(c.position.z, 0.5f, 0.01f);
    // The world matrix follows the new position.
    EXPECT_EQ(Vec3(c.world[3]), c.position);
}

// ---- character push-apart ----------------------------------------------------

TEST_F(CollisionWorldTest, TwoCharactersShareThePushAndEndApart) {
    TestCharacter& first = add(0.0f, 0.0f, 0.0f);
    TestCharacter& second = add(0.8f, 0.0f, 0.0f);
    world.separateCharacters();
    // Overlap 0.2: the first of the pair takes half of it plus the margin,
    // the second half of it less the margin.
    EXPECT_NEAR(first.position.x, -0.1005f, 1e-4f);
    EXPECT_NEAR(second.position.x, 0.8995f, 1e-4f);
    EXPECT_EQ(first.position.z, 0.0f);
    world.separateCharacters();
    EXPECT_GE(second.position.x - first.position.x, 2.0f * kRadius - 1e-5f);
    EXPECT_TRUE(first.hits.empty());
    EXPECT_TRUE(second.hits.empty());
}

TEST_F(CollisionWorldTest, PlayerRulesOfThePushApart) {
    struct Row {
        const char* fault;
        bool playerFirst;
        float playerSpeed;
        bool dash;
        int otherState;
        bool playerMoves;
        bool otherHit;
        // Overlap 0.1: the other takes all of it or half, plus the margin
        // when it is the first of the pair, less the margin when second.
        float otherZ;
    } const kRows[] = {
        {"standing player is pushed", true, 0.0f, false, 0, false, false, 0.999f},
        {"standing player is pushed (second)", false, 0.0f, false, 0, false, false, 1.001f},
        {"walking player keeps its half", true, 2.0f, false, 0, true, false, 0.9495f},
        {"walking player keeps its half (second)", false, 2.0f, false, 0, true, false, 0.9505f},
        {"dashing player knocks and holds", true, 2.0f, true, 0, false, true, 0.999f},
        {"dashing player knocks and holds (second)", false, 2.0f, true, 3, false, true, 1.001f},
        {"no knock in state 16, both move", true, 2.0f, true, 16, true, false, 0.9495f},
        {"no knock in state 17, both move", false, 2.0f, true, 17, true, false, 0.9505f},
        {"no knock in state 18, even standing", true, 0.0f, true, 18, true, false, 0.9495f},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TestPlayer* player = nullptr;
        TestCharacter* other = nullptr;
        if (row.playerFirst) {
            player = &add<TestPlayer>(0.0f, 0.0f, 0.0f);
            other = &add(0.0f, 0.0f, 0.9f);
        } else {
            other = &add(0.0f, 0.0f, 0.9f);
            player = &add<TestPlayer>(0.0f, 0.0f, 0.0f);
        }
        player->speed = row.playerSpeed;
        player->dashWindow = row.dash;
        other->state = row.otherState;
        world.separateCharacters();

        EXPECT_EQ(player->position.z != 0.0f, row.playerMoves);
        ASSERT_EQ(other->hits.size(), row.otherHit ? 1u : 0u);
        if (row.otherHit) {
            EXPECT_EQ(other->hits[0], Vec3(0.0f));  // from where the player stands
            EXPECT_EQ(other->damages[0], 0) << "a knock, not a wound";
        }
        EXPECT_NEAR(other->position.z, row.otherZ, 2e-4f);
        // Whoever moves, the pair ends apart but for the margin that the
        // second of a pair keeps.
        EXPECT_GE(other->position.z - player->position.z, 2.0f * kRadius - 1.1e-3f);
        EXPECT_EQ(player->position.x, 0.0f);
        EXPECT_EQ(other->position.x, 0.0f);
        destroy(*player);
        destroy(*other);
    }
}

TEST_F(CollisionWorldTest, CharactersOverlappingOnlyVerticallyStayPut) {
    TestCharacter& low = add(0.0f, 0.0f, 0.0f);
    TestCharacter& high = add(0.0f, 2.5f, 0.0f);
    ASSERT_TRUE(touches(bodyOf(low), bodyOf(high)));
    world.separateCharacters();
    EXPECT_EQ(low.position, Vec3(0.0f));
    EXPECT_EQ(high.position, Vec3(0.0f, 2.5f, 0.0f));
}

// A character that does not collide with scenery is only set onto the
// ground: nothing pushes it, hit queries do not see it.
TEST_F(CollisionWorldTest, CharacterThatCollidesWithNobodyIsOnlyGrounded) {
    addGround(CObjeto_colision_suelo::kFloor, Vec3(0, 3, 0), Vec3(20, 2, 20), false);
    addWall(0.0f, 2.0f, 0.0f, 2.0f, 4.0f, 2.0f);
    TestCharacter& cow = add(0.5f, 0.0f, 0.0f, false);
    TestCharacter& alien = add(0.9f, 0.0f, 0.0f);
    world.update();
    EXPECT_EQ(cow.position, Vec3(0.5f, 2.0f, 0.0f));
    EXPECT_GT(alien.position.x, 1.4f);
    EXPECT_TRUE(world.queryCharactersInSphere(0.5f, 2.5f, 0.0f, 0.1f).empty());
}

// ---- ground snap ---------------------------------------------------------------

TEST_F(CollisionWorldTest, CharactersStandOnTheGroundTheyTouch) {
    const float rampRise = 4.0f;  // a ramp along z, 20 long, rising towards +z
    struct Row {
        const char* where;
        Vec3 start;
        float yaw;
        float expectedY;
        Vec3 direction;
    } const kRows[] = {
        {"floor", Vec3(-10.0f, 3.0f, 0.0f), 0.0f, 1.0f + 0.25f, Vec3(0, 0, 1)},
        {"floor facing +x", Vec3(-12.0f, 0.7f, 2.0f), kHalfPi, 1.0f + 0.25f, Vec3(1, 0, 0)},
        // On a ramp the direction rises by half the box's height.
        {"ramp foot", Vec3(5.0f, 2.0f, -9.0f), 0.0f, 0.0f + 0.2f + 0.25f,
         glm::normalize(Vec3(0, rampRise, 1))},
        {"ramp middle", Vec3(5.0f, 2.0f, 0.0f), 0.0f, 2.0f + 0.25f,
         glm::normalize(Vec3(0, rampRise, 1))},
        {"ramp top, facing down", Vec3(5.0f, 3.0f, 9.0f), kPi, 3.8f + 0.25f,
         glm::normalize(Vec3(0, rampRise, -1))},
    };
    addGround(CObjeto_colision_suelo::kFloor, Vec3(-10, 3, 0), Vec3(10, 4, 20), false);
    addGround(CObjeto_colision_suelo::kRampZ, Vec3(5, rampRise, 0), Vec3(10, 2 * rampRise, 20),
              true);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.where);
        TestCharacter& c = add(row.start.x, row.start.y, row.start.z, true, 0.25f);
        c.yaw = row.yaw;
        world.snapToGround();
        EXPECT_NEAR(c.position.y, row.expectedY, 1e-4f);
        EXPECT_EQ(c.position.x, row.start.x);
        EXPECT_EQ(c.position.z, row.start.z);
        EXPECT_NEAR(glm::length(c.groundDirection - row.direction), 0.0f, 1e-4f);
        EXPECT_NEAR(bodyOf(c).getPosition().y, c.position.y + kRadius, 1e-5f);
        destroy(c);
    }
}

TEST_F(CollisionWorldTest, CharacterAwayFromTheGroundKeepsItsHeight) {
    addGround(CObjeto_colision_suelo::kFloor, Vec3(0, 1, 0), Vec3(10, 2, 10), false);
    TestCharacter& c = add(30.0f, 7.0f, 0.0f);
    c.groundDirection = Vec3(0.0f, 0.0f, -1.0f);
    world.update();
    EXPECT_EQ(c.position, Vec3(30.0f, 7.0f, 0.0f));
    EXPECT_EQ(c.groundDirection, Vec3(0.0f, 0.0f, -1.0f));
}

// Overlapping boxes: the body keeps the first box reported while it stands
// inside that box's footprint, even when the other box is higher.
TEST_F(CollisionWorldTest, OverlappingFloorsKeepTheFirstBoxReported) {
    addGround(CObjeto_colision_suelo::kFloor, Vec3(0, 1, 0), Vec3(10, 2, 10), false);
    addGround(CObjeto_colision_suelo::kFloor, Vec3(4, 2.5f, 0), Vec3(10, 3, 10), false);
    TestCharacter& inside = add(3.0f, 0.5f, 0.0f);
    // Touching both, but standing beyond the first box's footprint.
    TestCharacter& beyond = add(5.3f, 0.5f, 0.0f);
    world.snapToGround();
    EXPECT_EQ(inside.position.y, 0.0f);
    EXPECT_EQ(beyond.position.y, 1.0f);
}

// ---- queries -------------------------------------------------------------------

TEST_F(CollisionWorldTest, RayCastsMeetTheScenery) {
    CObjeto_colision_LOD* wall = addWall(5.0f, 1.0f, 0.0f, 1.0f, 2.0f, 4.0f);
    struct Row {
        const char* ray;
        Vec3 from, to;
        bool segmentHits, lineHits;
    } const kRows[] = {
        {"crosses the wall", Vec3(0, 1, 0), Vec3(10, 1, 0), true, true},
        {"ends short of it", Vec3(0, 1, 0), Vec3(4, 1, 0), false, true},
        {"passes beside it", Vec3(0, 1, 3), Vec3(10, 1, 3), false, false},
        {"points away", Vec3(0, 1, 0), Vec3(-4, 1, 0), false, false},
        {"passes over it", Vec3(0, 2.5f, 0), Vec3(10, 2.5f, 0), false, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.ray);
        EXPECT_EQ(world.rayCast(row.from.x, row.from.y, row.from.z, row.to.x, row.to.y, row.to.z),
                  row.segmentHits);
        EXPECT_EQ(
            rayCastObject(row.from.x, row.from.y, row.from.z, row.to.x, row.to.y, row.to.z, wall),
            row.lineHits);
    }
    world.removeScenery(wall);
    EXPECT_FALSE(world.rayCast(0, 1, 0, 10, 1, 0));
    delete wall;
}

TEST_F(CollisionWorldTest, HitQueriesFindTheCharactersAVolumeTouches) {
    TestCharacter& attacker = add(0.0f, 0.0f, 0.0f);
    TestCharacter& near = add(1.2f, 0.0f, 0.0f);
    TestCharacter& far = add(8.0f, 0.0f, 0.0f);
    TestCharacter& cow = add(-1.2f, 0.0f, 0.0f, false);
    CObjeto_colision_LOD swing(kTagHitVolume);
    swing.makeSphere(1.5f);
    swing.setPosition(0.0f, 1.0f, 0.0f);

    std::vector<CObjeto_colision*> hit = world.queryCharactersTouching(&swing, &bodyOf(attacker));
    EXPECT_EQ(hit, std::vector<CObjeto_colision*>{&bodyOf(near)});
    // The attacker is back in the hit scene, the cow never enters it, even
    // when it is the one left out.
    hit = world.queryCharactersTouching(&swing, &bodyOf(cow));
    EXPECT_EQ(hit.size(), 2u);
    hit = world.queryCharactersTouching(&swing, nullptr);
    EXPECT_EQ(hit.size(), 2u);
    EXPECT_TRUE(std::find(hit.begin(), hit.end(), &bodyOf(cow)) == hit.end());

    // Bodies are placed at their owners' feet first.
    far.position = Vec3(0.0f, 0.0f, 1.0f);
    hit = world.queryCharactersInSphere(0.0f, 1.0f, 1.6f, 0.2f);
    EXPECT_EQ(hit, std::vector<CObjeto_colision*>{&bodyOf(far)});
    EXPECT_TRUE(world.touchesAnyCharacter(&swing));
    swing.setPosition(20.0f, 1.0f, 0.0f);
    EXPECT_FALSE(world.touchesAnyCharacter(&swing));
    EXPECT_TRUE(world.queryCharactersTouching(&swing, nullptr).empty());
}

TEST_F(CollisionWorldTest, TouchTestLeavesTheContactsOfAnEarlierQuery) {
    add(0.0f, 0.0f, 0.0f);
    add(1.2f, 0.0f, 0.0f);
    CObjeto_colision_LOD swing(kTagHitVolume);
    swing.makeSphere(1.5f);
    swing.setPosition(0.0f, 1.0f, 0.0f);
    ASSERT_EQ(world.queryCharactersTouching(&swing, nullptr).size(), 2u);
    std::vector<const TCollisionContact*> before;
    for (const auto& contact : world.getContacts()) {
        before.push_back(contact.get());
    }
    ASSERT_FALSE(before.empty());

    for (float x : {0.0f, 20.0f}) {
        SCOPED_TRACE(x);
        CObjeto_colision_LOD barrelSensor(kTagHitVolume);
        barrelSensor.makeSphere(0.5f);
        barrelSensor.setPosition(x, 1.0f, 0.0f);
        world.touchesAnyCharacter(&barrelSensor);
        ASSERT_GE(world.getContacts().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(world.getContacts()[i].get(), before[i]) << "record " << i << " dropped";
        }
    }
}

TEST_F(CollisionWorldTest, TriggersListThePlayersBodyWhileItIsInside) {
    auto* box = new CObjeto_colision_LOD(kTagTrigger, CObjeto_colision_LOD::kBox);
    box->makeBox(4.0f, 4.0f, 4.0f);
    box->setPosition(10.0f, 2.0f, 0.0f);
    world.addTrigger(box);
    TestCharacter& alien = add(10.0f, 0.0f, 0.0f);
    TestPlayer& player = add<TestPlayer>(0.0f, 0.0f, 0.0f);
    world.update();
    EXPECT_TRUE(world.testTriggers().empty()) << "only the player's body counts";

    player.position = Vec3(10.5f, 0.0f, 0.5f);
    world.update();
    EXPECT_EQ(world.testTriggers(), std::vector<CObjeto_colision*>{box});
    EXPECT_EQ(world.testTriggers(), std::vector<CObjeto_colision*>{box});

    player.position = Vec3(20.0f, 0.0f, 0.0f);
    world.update();
    EXPECT_TRUE(world.testTriggers().empty());
    (void)alien;

    player.position = Vec3(10.5f, 0.0f, 0.5f);
    world.update();
    world.removeTrigger(box);
    EXPECT_TRUE(world.testTriggers().empty());
    delete box;
}

// ---- removal -------------------------------------------------------------------

TEST_F(CollisionWorldTest, RemovingACharacterMakesThePlayerForgetItFirst) {
    TestPlayer& player = add<TestPlayer>(0.0f, 0.0f, 0.0f);
    TestCharacter& alien = add(5.0f, 0.0f, 0.0f);
    CObjeto_colision* body = &bodyOf(alien);
    player.hitList.push_back(body);
    bool registeredWhenForgotten = false;
    player.onForget = [&](CObjeto_colision* gone) {
        const auto& group = world.getCharacters();
        registeredWhenForgotten = std::find(group.begin(), group.end(), gone) != group.end();
    };
    destroy(alien);
    EXPECT_TRUE(registeredWhenForgotten) << "the player must be told first";
    player.onForget = nullptr;
    EXPECT_EQ(player.forgotten, std::vector<CObjeto_colision*>{body});
    EXPECT_TRUE(player.hitList.empty());
    EXPECT_EQ(world.getCharacters().size(), 1u);
    // The player's own body leaving ends the world's hold on the player.
    destroy(player);
    TestCharacter& other = add(9.0f, 0.0f, 0.0f);
    destroy(other);
    world.update();
}

// A player rebuilding its collision objects may register the new body
// before the old one leaves: it must still hear of the characters that go.
TEST_F(CollisionWorldTest, PlayerWithARebuiltBodyIsStillToldToForget) {
    TestPlayer& player = add<TestPlayer>(0.0f, 0.0f, 0.0f);
    CObjeto_colision_LOD rebuilt(kTagCharacterBody);
    rebuilt.makeCapsule(kRadius, kLength);
    rebuilt.setOwner(&player);
    world.addCharacter(&rebuilt);
    world.removeCharacter(&bodyOf(player));
    TestCharacter& alien = add(5.0f, 0.0f, 0.0f);
    CObjeto_colision* gone = &bodyOf(alien);
    player.hitList.push_back(gone);
    destroy(alien);
    EXPECT_TRUE(player.hitList.empty());
    world.removeCharacter(&rebuilt);
}

// A dash hit that makes characters leave the world (and be deleted) in the
// middle of the push-apart: the step must not touch them afterwards.
TEST_F(CollisionWorldTest, CharactersRemovedDuringThePushApartAreNotTouchedAgain) {
    TestPlayer& player = add<TestPlayer>(0.0f, 0.0f, 0.0f);
    TestCharacter& first = add(0.9f, 0.0f, 0.0f);
    TestCharacter& second = add(-0.9f, 0.0f, 0.0f);
    TestCharacter& third = add(0.0f, 0.0f, 0.9f);
    player.dashWindow = true;
    player.speed = 3.0f;
    // The first one hit runs a query of its own, then deletes another
    // character and itself.
    bool done = false;
    auto killTwo = [this, &done](TestCharacter& victim, TestCharacter& other) {
        return [this, &done, victim = &victim, other = &other] {
            if (!done) {
                done = true;
                world.queryCharactersInSphere(0.0f, 1.0f, 0.0f, 3.0f);
                destroy(*other);
                destroy(*victim);
            }
        };
    };
    first.onHit = killTwo(first, second);
    second.onHit = killTwo(second, third);
    third.onHit = killTwo(third, first);
    world.update();
    EXPECT_TRUE(done);
    EXPECT_EQ(world.getCharacters().size(), 2u);
    // And the frames after it.
    world.update();
    world.queryCharactersInSphere(0.0f, 1.0f, 0.0f, 3.0f);
    world.update();
}

TEST_F(CollisionWorldTest, ClearingTheLevelDropsGroundAndSceneryOnly) {
    addGround(CObjeto_colision_suelo::kFloor, Vec3(0, 1, 0), Vec3(10, 2, 10), false);
    addWall(3.0f, 1.0f, 0.0f, 1.0f, 2.0f, 4.0f);
    TestCharacter& a = add(0.0f, 0.5f, 0.0f);
    TestCharacter& b = add(0.5f, 0.5f, 0.0f);
    world.clearLevel();
    EXPECT_TRUE(world.getGround().empty());
    EXPECT_TRUE(world.getScenery().empty());
    EXPECT_FALSE(world.rayCast(0, 1, 0, 10, 1, 0));
    world.update();
    EXPECT_EQ(a.position.y, 0.5f);
    EXPECT_GE(b.position.x - a.position.x, 2.0f * kRadius - 1e-4f);
}

TEST_F(CollisionWorldTest, BodiesWithoutACharacterOwnerAreRefused) {
    CLogCapture log;
    TEntity prop;
    CObjeto_colision_LOD ownerless(kTagCharacterBody), propBody(kTagCharacterBody),
        shapeless(kTagCharacterBody);
    ownerless.makeCapsule(kRadius, kLength);
    propBody.makeCapsule(kRadius, kLength);
    propBody.setOwner(&prop);
    TestCharacter owner;
    shapeless.setOwner(&owner);
    for (CObjeto_colision_LOD* body : {&ownerless, &propBody, &shapeless}) {
        world.addCharacter(body);
    }
    EXPECT_TRUE(world.getCharacters().empty());
    EXPECT_TRUE(log.contains("without a character owner", LogLevel::Warning));
    EXPECT_TRUE(log.contains("without a shape", LogLevel::Warning));
    world.update();
}

}  // namespace

// The entity manager tells the world about an entity it is deleting: the
// bodies it owns leave every scene, and a deleted player is never told to
// forget anything again.
TEST_F(CollisionWorldTest, ForgottenEntitiesLeaveTheWorldAndAreNeverCalledAgain) {
    TestPlayer& player = add<TestPlayer>(0.0f, 0.0f, 0.0f);
    TestCharacter& alien = add(0.5f, 0.0f, 0.0f);
    TestCharacter& other = add(5.0f, 0.0f, 0.0f);
    CObjeto_colision_LOD* alienBody = &bodyOf(alien);

    world.forgetEntity(&alien);
    const auto& left = world.getCharacters();
    EXPECT_EQ(std::count(left.begin(), left.end(), alienBody), 0);
    EXPECT_EQ(player.forgotten, (std::vector<CObjeto_colision*>{alienBody}));
    world.update();
    for (const auto& contact : world.getContacts()) {
        EXPECT_NE(contact->first, alienBody);
        EXPECT_NE(contact->second, alienBody);
    }
    std::vector<CObjeto_colision*> near = world.queryCharactersInSphere(0.5f, 1.0f, 0.0f, 0.2f);
    EXPECT_EQ(std::count(near.begin(), near.end(), alienBody), 0);

    world.forgetEntity(&player);
    player.onForget = [](CObjeto_colision*) { ADD_FAILURE() << "a forgotten player was called"; };
    destroy(other);
    world.forgetEntity(nullptr);
}

/*
 * Checks that the skeletal model cache runs its loader once per set name and keeps returning that
 * set. It checks that a name it cannot load is still cached, as an empty set, and that sets naming
 * one mesh file get that file's bone palette whatever order they are asked in. SetUp writes two
 * one-triangle meshes into a per-test folder and points the mesh manager at it. It then installs a
 * loader that builds a 12-bone core model per set and asks the shared mesh manager for the set's
 * skinned mesh.
 */
#include "render/MeshManager.h"
#include "tests/render/SkinFixtures.h"
#include "world/AnimationSet.h"
#include "world/SkeletalModelCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

// Each set has its own core model, as the animation file loader builds them,
// and loads its skinned mesh through one shared mesh manager.
class SkeletalModelCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the running test's name, so each test writes and deletes its
        // own mesh files.
        folder_ = std::string(DROVANTA_BINARY_DIR) + "/skeletal_cache_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(folder_);
        meshes_.setFolder(folder_);
        saveMesh("hero.xmf", {4, 9, 9});
        saveMesh("alien.xmf", {1, 2, 3});
        // The loader counts its calls in loads_, which is how EachNameLoadsOnce sees repeated gets
        // skip it. The core model's raw pointer goes to the mesh manager, and the model is then
        // moved into models_ so it outlives the lambda.
        cache_.setLoader([this](const std::string& name, CAnimationSet& set) {
            ++loads_;
            auto model = std::make_unique<CalCoreModel>("my_core_model");
            addFlatSkeleton(*model, 12);
            // at() throws for a name missing from meshOfSet_, so only the three mapped set names
            // may be asked of this cache.
            set.meshName = meshOfSet_.at(name);
            set.meshId =
                meshes_.getSkinnedMesh(set.meshName, model.get(), set.meshData.bonePalette);
            models_.push_back(std::move(model));
        });
    }
    void TearDown() override {
        cache_.clear();
        meshes_.clear();
        std::filesystem::remove_all(folder_);
    }

    void saveMesh(const std::string& file, const std::vector<int>& bones) {
        std::vector<FixtureVertex> vertices = triangleOnBone(0, 0);
        for (int i = 0; i < 3; ++i) {
            // Each vertex of the triangle is weighted fully on one bone, so the bones listed here
            // are the only ones the mesh uses.
            vertices[i].influences = {{bones[i], 1.0f}};
        }
        cal3d::RefPtr<CalCoreMesh> mesh = new CalCoreMesh;
        mesh->addCoreSubmesh(makeSubmesh(vertices, {0, 1, 2}));
        ASSERT_TRUE(CalSaver::saveCoreMesh(folder_ + file, mesh.get()));
    }

    std::string folder_;
    CMeshManager meshes_;
    CSkeletalModelCache cache_;
    std::vector<std::unique_ptr<CalCoreModel>> models_;
    int loads_ = 0;
    const std::map<std::string, std::string> meshOfSet_ = {
        {"alien.xml", "alien.xmf"}, {"hero.xml", "hero.xmf"}, {"hero_red.xml", "hero.xmf"}};
};

}  // namespace

TEST_F(SkeletalModelCacheTest, SetsSharingAMeshGetItsPaletteByName) {
    // In map order the alien comes first, and every set's mesh id is 0: a
    // match by id would hand the red hero the alien's palette.
    const char* orders[][3] = {{"hero.xml", "alien.xml", "hero_red.xml"},
                               {"hero_red.xml", "alien.xml", "hero.xml"},
                               {"alien.xml", "hero_red.xml", "hero.xml"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::string(order[0]) + " first");
        // Both caches are emptied so each order loads every set and its mesh again from scratch.
        cache_.clear();
        meshes_.clear();
        for (const char* name : order) {
            cache_.get(name);
        }
        CAnimationSet* hero = cache_.get("hero.xml");
        CAnimationSet* red = cache_.get("hero_red.xml");
        CAnimationSet* alien = cache_.get("alien.xml");
        EXPECT_EQ(hero->meshId, 0);
        EXPECT_EQ(red->meshId, 0);
        EXPECT_EQ(alien->meshId, 0);
        // hero.xmf's vertices use bones 4, 9 and 9, so its palette lists bone 9 once: {4, 9}.
        EXPECT_EQ(hero->meshData.bonePalette, (std::vector<int>{4, 9}));
        EXPECT_EQ(red->meshData.bonePalette, (std::vector<int>{4, 9}));
        EXPECT_EQ(alien->meshData.bonePalette, (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(SkeletalModelCacheTest, EachNameLoadsOnce) {
    CAnimationSet* first = cache_.get("hero.xml");
    EXPECT_EQ(cache_.get("hero.xml"), first);
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(cache_.size(), 1u);
}

// Without a loader, get still returns a set, with mesh id -1, and the second get hands back that
// same pointer instead of trying again.
TEST(SkeletalModelCacheNoLoaderTest, UnloadableSetIsCachedEmpty) {
    CSkeletalModelCache cache;
    CAnimationSet* set = cache.get("missing.xml");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->meshId, -1);
    EXPECT_EQ(cache.get("missing.xml"), set);
}

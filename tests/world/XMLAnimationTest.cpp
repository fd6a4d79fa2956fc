/*
 * Checks that XMLAnimation reads an animation file into a CAnimationSet and that the set's
 * transitions then drive the model's CAnimationMixer. The fixture writes a skeleton and eight
 * animation files into a temporary folder, and each test loads a description from text against
 * that folder. A test then creates a model from the set and applies transitions between named
 * animations. It checks the mixer's cycles and actions, the shared random sequence that picks
 * variants, and the file, line and text of each reported load issue.
 */
#include "base/Random.h"
#include "tests/TempDir.h"
#include "tests/world/AnimFixtures.h"
#include "world/AnimationMixer.h"
#include "world/XMLAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

// Skeleton and animation files of a small character in a temporary folder.
class XMLAnimationTest : public testing::Test {
protected:
    // Every test loads its description against these files, so they must exist before any loader
    // runs; a failed save stops the test here instead of surfacing later as a confusing load
    // issue.
    void SetUp() override {
        FixtureCoreModel core = makeFixtureCoreModel();
        ASSERT_TRUE(CalSaver::saveCoreSkeleton(dir_.file("hero.csf"), core->getCoreSkeleton()));
        const char* files[] = {"idle.caf", "walk.caf", "run.caf",   "hit1.caf",
                               "hit2.caf", "hit3.caf", "pose1.caf", "pose2.caf"};
        // Durations step by 0.5 from 1.0, so idle lasts 1.0 s and pose2 lasts 4.5 s, and no two
        // saved files hold the same animation.
        float duration = 1.0f;
        for (const char* file : files) {
            int id = addStillAnimation(*core, duration);
            duration += 0.5f;
            ASSERT_TRUE(CalSaver::saveCoreAnimation(dir_.file(file), core->getCoreAnimation(id)));
        }
        // The loader resolves skeleton and animation file names against this folder, which is the
        // temporary folder holding the saved files.
        folders_.skeletons = dir_.file("");
    }

    // The fixed name "anim_test.xml" is the file name that every reported issue must carry.
    bool load(const std::string& text, CAnimationSet& set, XMLAnimation& loader) {
        return loader.loadText(text, "anim_test.xml", set, nullptr);
    }

    TempDir dir_;
    XMLAnimation::Folders folders_;
};

// Shared description: "stroll" reuses walk.caf, "hit" and "pose" have several variants, and the
// configs cover a target's defaults, one pair with its own operations, an execute and a clear
// followed by a remove.
const char* const kHero = R"(<animaciones skeleton_name="hero.csf">
  <animacion name="idle"><file name="idle.caf"/></animacion>
  <animacion name="walk"><file name="walk.caf"/></animacion>
  <animacion name="run"><file name="run.caf"/></animacion>
  <animacion name="stroll"><file name="walk.caf"/></animacion>
  <animacion name="hit"><file name="hit1.caf"/><file name="hit2.caf"/><file name="hit3.caf"/></animacion>
  <animacion name="pose"><file name="pose1.caf"/><file name="pose2.caf"/></animacion>
  <config destiny="walk">
    <clear name="idle" delay="15"/>
    <blend name="walk" weight="1" delay="15"/>
  </config>
  <config source="run" destiny="walk">
    <clear name="run" delay="3"/>
    <blend name="walk" weight="0.5" delay="3"/>
  </config>
  <config destiny="hit">
    <execute name="hit" delayIn="3" delayOut="6" weightTarget="0.9" autoLock="true"/>
  </config>
  <config destiny="pose">
    <blend name="pose" weight="1" delay="0"/>
  </config>
  <config source="" destiny="run">
    <clear name="pose" delay="0"/>
    <remove name="hit" delay="0"/>
    <blend name="run" weight="1" delay="0"/>
  </config>
</animaciones>
)";

}  // namespace

TEST_F(XMLAnimationTest, VariantsAndSharedFilesGetTheirIds) {
    CAnimationSet set;
    XMLAnimation loader(folders_);
    // On failure, this prints the first load issue so a broken fixture shows its reason.
    ASSERT_TRUE(load(kHero, set, loader)) << loader.loadIssues().front().text;
    EXPECT_EQ(set.animIds.at("stroll"), set.animIds.at("walk"));
    std::vector<int> hit = set.animIds.at("hit");
    ASSERT_EQ(hit.size(), 3u);
    // The three hit variants must get three distinct ids, not one id repeated.
    EXPECT_EQ(std::set<int>(hit.begin(), hit.end()).size(), 3u);
    // Eight files, one of them named twice.
    EXPECT_EQ(set.getCoreModel()->getCoreAnimationCount(), 8);
}

TEST_F(XMLAnimationTest, TransitionsRunTheirOwnOperationsOrTheTargetsDefaults) {
    CAnimationSet set;
    XMLAnimation loader(folders_);
    ASSERT_TRUE(load(kHero, set, loader));
    // Only the first id of each name is needed, because idle, walk and run each have a single
    // file.
    const int idle = set.firstId("idle"), walk = set.firstId("walk"), run = set.firstId("run");
    using Check = std::function<void(const CAnimationMixer&)>;
    struct Case {
        const char* fault;
        std::vector<std::pair<const char*, const char*>> changes;
        Check check;
    };
    // The expectations imply that delays are divided by 30: delay 15 gives 0.5, delay 3 gives 0.1
    // and delayOut 6 gives 0.2.
    const Case cases[] = {
        {"defaults run when the pair has no operations of its own",
         {{"idle", "walk"}},
         [&](const CAnimationMixer& m) {
             // There is no config for the pair idle to walk, so walk's default config runs: it
             // clears idle and blends walk at weight 1 with delay 15, which gives 0.5.
             EXPECT_EQ(m.cycle(idle), nullptr);
             ASSERT_NE(m.cycle(walk), nullptr);
             EXPECT_FLOAT_EQ(m.cycle(walk)->targetWeight, 1.0f);
             EXPECT_FLOAT_EQ(m.cycle(walk)->targetDelay, 0.5f);
         }},
        {"the pair's own operations beat the target's defaults",
         {{"idle", "run"}, {"run", "walk"}},
         [&](const CAnimationMixer& m) {
             // After idle to run, the pair run to walk has its own config, which blends walk at
             // 0.5 with delay 3 (0.1) and clears run; walk's defaults are not used.
             ASSERT_NE(m.cycle(walk), nullptr);
             EXPECT_FLOAT_EQ(m.cycle(walk)->targetWeight, 0.5f);
             EXPECT_FLOAT_EQ(m.cycle(walk)->targetDelay, 0.1f);
             EXPECT_EQ(m.cycle(run), nullptr);
         }},
        {"a target without operations changes nothing",
         {{"walk", "idle"}},
         [&](const CAnimationMixer& m) {
             // No config names idle as its target, so idle stays the only cycle.
             ASSERT_NE(m.cycle(idle), nullptr);
             EXPECT_EQ(m.cycles().size(), 1u);
         }},
        {"names outside the set change nothing",
         {{"idle", "fly"}, {"fly", "idle"}},
         [&](const CAnimationMixer& m) {
             // "fly" is in neither the animations nor the configs, so both transitions leave only
             // the starting idle cycle and start no action.
             EXPECT_EQ(m.cycles().size(), 1u);
             EXPECT_TRUE(m.actions().empty());
         }},
        {"execute starts one variant with the file's parameters",
         {{"idle", "hit"}},
         [&](const CAnimationMixer& m) {
             ASSERT_EQ(m.actions().size(), 1u);
             const TAnimationAction& a = *m.actions().front();
             EXPECT_FLOAT_EQ(a.delayIn, 0.1f);
             EXPECT_FLOAT_EQ(a.delayOut, 0.2f);
             EXPECT_FLOAT_EQ(a.weightTarget, 0.9f);
             EXPECT_TRUE(a.autoLock);
         }},
    };
    // Each case starts from a new model, so earlier cases leave nothing in the mixer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TCalModelPtr model = set.createModel();
        ASSERT_NE(model, nullptr);
        CAnimationMixer* mixer = CAnimationMixer::of(model.get());
        ASSERT_NE(mixer, nullptr);
        // A new model must already be cycling idle at full weight; the transitions build on that
        // state.
        ASSERT_NE(mixer->cycle(idle), nullptr);
        EXPECT_FLOAT_EQ(mixer->cycle(idle)->targetWeight, 1.0f);
        for (const auto& change : c.changes) {
            set.applyTransition(model.get(), change.first, change.second);
        }
        c.check(*mixer);
    }
}

TEST_F(XMLAnimationTest, BlendPicksAVariantEachTimeWhileClearAndRemoveTakeThemAll) {
    CAnimationSet set;
    XMLAnimation loader(folders_);
    ASSERT_TRUE(load(kHero, set, loader));
    TCalModelPtr model = set.createModel();
    CAnimationMixer& mixer = *CAnimationMixer::of(model.get());
    // Seeding first makes the 40 draws repeat the same way on every run, so the all-variants
    // expectations cannot fail by chance.
    randomSeed(7);
    std::set<const CalCoreAnimation*> hits;
    for (int i = 0; i < 40; ++i) {
        set.applyTransition(model.get(), "idle", "pose");
        set.applyTransition(model.get(), "idle", "hit");
        // The test takes front() as the action just started by the transition to "hit".
        hits.insert(mixer.actions().front()->coreAnimation);
    }
    // With three hit variants, 40 executes must have used each of them at least once.
    EXPECT_EQ(hits.size(), 3u);
    for (int id : set.animIds.at("pose")) {
        ASSERT_NE(mixer.cycle(id), nullptr) << "forty blends never picked variant " << id;
    }
    // No config covers pose to run, so run's config applies: its clear drops every pose variant
    // and its remove drops hit actions.
    set.applyTransition(model.get(), "pose", "run");
    for (int id : set.animIds.at("pose")) {
        EXPECT_EQ(mixer.cycle(id), nullptr);
    }
    // Remove takes the newest action of each variant per application.
    std::size_t before = mixer.actions().size();
    // A second application removes exactly one action per hit variant, which is three in all.
    set.applyTransition(model.get(), "pose", "run");
    EXPECT_EQ(mixer.actions().size(), before - 3);
}

TEST_F(XMLAnimationTest, VariantChoicesFollowTheGamesRandomSequence) {
    // A run replays from the game's own seed only when every draw comes from
    // that one sequence.
    CAnimationSet set;
    XMLAnimation loader(folders_);
    ASSERT_TRUE(load(kHero, set, loader));
    TCalModelPtr model = set.createModel();
    CAnimationMixer& mixer = *CAnimationMixer::of(model.get());
    const std::vector<int>& variants = set.animIds.at("hit");
    ASSERT_EQ(variants.size(), 3u);

    // The expected picks come from randomNext() % 3 over the hit ids, with a fresh seed of 11.
    randomSeed(11);
    std::vector<const CalCoreAnimation*> expected;
    for (int i = 0; i < 12; ++i) {
        int id = variants[static_cast<std::size_t>(randomNext() % 3)];
        expected.push_back(set.getCoreModel()->getCoreAnimation(id));
    }
    // std::rand is seeded too, so a picker that drew from std::rand would give the same wrong
    // sequence on every run instead of failing by chance.
    std::srand(11);
    randomSeed(11);
    std::vector<const CalCoreAnimation*> picked;
    for (int i = 0; i < 12; ++i) {
        set.applyTransition(model.get(), "idle", "hit");
        picked.push_back(mixer.actions().front()->coreAnimation);
    }
    EXPECT_EQ(picked, expected);
}

TEST_F(XMLAnimationTest, BadFilesAreReportedWithTheirLines) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"file before any animation",
         "<animaciones skeleton_name='hero.csf'>\n<file name='idle.caf'/>\n"
         "<animacion name='idle'><file name='idle.caf'/></animacion>\n</animaciones>",
         2, "<file>"},
        {"operation before any config",
         "<animaciones skeleton_name='hero.csf'>\n"
         "<animacion name='idle'><file name='idle.caf'/></animacion>\n"
         "<blend name='idle'/>\n</animaciones>",
         3, "<blend>"},
        {"config for an animation the file lacks",
         "<animaciones skeleton_name='hero.csf'>\n"
         "<animacion name='idle'><file name='idle.caf'/></animacion>\n\n"
         "<config destiny='fly'/>\n</animaciones>",
         4, "'fly'"},
        {"operation on an animation the file lacks",
         "<animaciones skeleton_name='hero.csf'>\n"
         "<animacion name='idle'><file name='idle.caf'/></animacion>\n"
         "<config destiny='idle'>\n<clear name='walk'/>\n</config>\n</animaciones>",
         4, "'walk'"},
        {"animation file missing",
         "<animaciones skeleton_name='hero.csf'>\n<animacion name='idle'>\n"
         "<file name='idle.caf'/>\n<file name='nope.caf'/>\n</animacion>\n</animaciones>",
         4, "nope.caf"},
        {"no idle animation",
         "<animaciones skeleton_name='hero.csf'>\n"
         "<animacion name='walk'><file name='walk.caf'/></animacion>\n</animaciones>",
         1, "idle"},
        {"skeleton missing",
         "<animaciones skeleton_name='ghost.csf'>\n"
         "<animacion name='idle'><file name='idle.caf'/></animacion>\n</animaciones>",
         1, "ghost.csf"},
        {"malformed XML", "<animaciones skeleton_name='hero.csf'>\n\n<animacion>\n</animaciones>",
         4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CAnimationSet set;
        XMLAnimation loader(folders_);
        EXPECT_FALSE(load(c.xml, set, loader));
        ASSERT_FALSE(loader.loadIssues().empty());
        // Only the first issue is checked, because one fault can lead to more issues after it.
        EXPECT_EQ(loader.loadIssues()[0].line, c.line);
        EXPECT_NE(loader.loadIssues()[0].text.find(c.mentions), std::string::npos)
            << loader.loadIssues()[0].text;
        EXPECT_EQ(loader.loadIssues()[0].file, "anim_test.xml");
    }
}

// A file that does not exist must fail with exactly one issue and leave the set with no core
// model, so createModel returns nullptr.
TEST_F(XMLAnimationTest, MissingFileFailsAndLeavesNoModel) {
    CAnimationSet set;
    XMLAnimation::Folders folders = folders_;
    folders.xml = dir_.file("");
    XMLAnimation loader(folders);
    EXPECT_FALSE(loader.load("absent.xml", set, nullptr));
    ASSERT_EQ(loader.loadIssues().size(), 1u);
    EXPECT_EQ(set.createModel(), nullptr);
}

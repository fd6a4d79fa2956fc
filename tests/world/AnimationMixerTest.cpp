/*
 * Tests the mixer that CAnimationMixer::install attaches to a CalModel, using the fixture skeleton
 * and five animations added in SetUp. Each test drives the mixer through blendCycle, clearCycle,
 * executeAction, removeAction and endBlends, and advances time only through CalModel::update,
 * which the first test shows runs the installed mixer. Checks read cycle and action weights, times
 * and states, and the absolute bone positions after setRootOffset places the entity. They also
 * read the horizontal travel that takeRootMotion hands back. A callback registered on a core
 * animation is removed before it goes out of scope, because core_ lives until TearDown.
 */
#include "tests/world/AnimFixtures.h"
#include "world/AnimationMixer.h"

#include <cal3d/animcallback.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

Vec3 toVec3(const CalVector& v) {
    return Vec3(v.x, v.y, v.z);
}

// Compares each axis on its own within the tolerance, so a failure names the axis that is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts only AnimationComplete calls. The tests register it with a 10 s interval, longer than any
// animation here.
struct CountingCallback : CalAnimationCallback {
    void AnimationUpdate(float, CalModel*, void*) override {}
    void AnimationComplete(CalModel*, void*) override { ++completions; }
    int completions = 0;
};

class AnimationMixerTest : public testing::Test {
protected:
    // The three still animations differ only in duration (1, 2 and 3 s), which the fade-length and
    // phase tests rely on.
    void SetUp() override {
        core_ = makeFixtureCoreModel();
        still_ = addStillAnimation(*core_, 1.0f);
        other_ = addStillAnimation(*core_, 2.0f);
        long_ = addStillAnimation(*core_, 3.0f);
        // The root travels 1.2 forward and keeps its height.
        lunge_ = addRootAnimation(*core_, 1.0f, {{0.0f, 0, 1, 0}, {1.0f, 0, 1, 1.2f}});
        // A cycle swaying the root sideways.
        sway_ =
            addRootAnimation(*core_, 1.0f, {{0.0f, 0, 1, 0}, {0.5f, 0.5f, 1, 0}, {1.0f, 0, 1, 0}});
        // The model and mixer are built after every animation is added. Tests that add an
        // animation later build a new CalModel and install a new mixer before using it.
        model_ = std::make_unique<CalModel>(core_.get());
        mixer_ = &CAnimationMixer::install(model_.get());
    }
    // The model is released before the core model it was built from.
    void TearDown() override {
        model_.reset();
        core_.reset();
    }

    // The front of actions() is the newest action, as RemoveActsOnTheNewestActionOfTheAnimation
    // checks.
    const TAnimationAction& newestAction() const { return *mixer_->actions().front(); }
    CalBone* bone(int id) const { return model_->getSkeleton()->getVectorBone()[id]; }

    FixtureCoreModel core_;
    std::unique_ptr<CalModel> model_;
    CAnimationMixer* mixer_ = nullptr;
    int still_ = -1, other_ = -1, long_ = -1, lunge_ = -1, sway_ = -1;
};

}  // namespace

TEST_F(AnimationMixerTest, ModelUpdatesRunThroughTheInstalledMixer) {
    EXPECT_EQ(CAnimationMixer::of(model_.get()), mixer_);
    mixer_->setRootOffset(Vec3(1, 0, 2), 0.0f);
    model_->update(0.1f);
    // The root rests 1 above its origin: placement adds the entity position.
    expectNear(toVec3(bone(0)->getTranslationAbsolute()), Vec3(1, 1, 2));
}

TEST_F(AnimationMixerTest, CycleCrossFadeMovesWeightsLinearlyAndDropsTheClearedCycle) {
    // A zero delay gives still_ full weight at once; the update settles it before the cross-fade
    // starts.
    ASSERT_TRUE(mixer_->blendCycle(still_, 1.0f, 0.0f));
    model_->update(0.1f);
    ASSERT_TRUE(mixer_->blendCycle(other_, 1.0f, 0.5f));
    // After clearCycle the id no longer finds the fading cycle, so the outgoing one is found by
    // scanning for the entry that is not the incoming one.
    ASSERT_TRUE(mixer_->clearCycle(still_, 0.5f));
    const TAnimationCycle* incoming = mixer_->cycle(other_);
    ASSERT_NE(incoming, nullptr);
    EXPECT_EQ(mixer_->cycle(still_), nullptr);
    const TAnimationCycle* outgoing = nullptr;
    for (const auto& c : mixer_->cycles()) {
        if (c.get() != incoming) {
            outgoing = c.get();
        }
    }
    ASSERT_NE(outgoing, nullptr);
    struct Step {
        float dt, incoming, outgoing;
    };
    // Both fades last 0.5 s, so each 0.125 s step moves a quarter: the incoming cycle goes 0.25,
    // 0.5, 0.75 and the outgoing one goes 0.75, 0.5, 0.25.
    const Step steps[] = {{0.125f, 0.25f, 0.75f}, {0.125f, 0.5f, 0.5f}, {0.125f, 0.75f, 0.25f}};
    for (const Step& s : steps) {
        model_->update(s.dt);
        EXPECT_NEAR(incoming->weight, s.incoming, 1e-5f);
        EXPECT_NEAR(outgoing->weight, s.outgoing, 1e-5f);
    }
    // The fourth step reaches 0.5 s. The outgoing weight hits 0 and its cycle is dropped, leaving
    // one cycle at weight 1.
    model_->update(0.125f);
    EXPECT_EQ(mixer_->cycles().size(), 1u);
    EXPECT_FLOAT_EQ(incoming->weight, 1.0f);
}

TEST_F(AnimationMixerTest, CycleBlendedToZeroWeightFreesItsSlot) {
    ASSERT_TRUE(mixer_->blendCycle(still_, 1.0f, 0.0f));
    model_->update(0.1f);
    ASSERT_TRUE(mixer_->blendCycle(still_, 0.0f, 0.0f));
    model_->update(0.1f);
    EXPECT_TRUE(mixer_->cycles().empty());
    EXPECT_EQ(mixer_->cycle(still_), nullptr);
    // A stale slot would blend into a freed cycle here.
    EXPECT_TRUE(mixer_->blendCycle(still_, 1.0f, 0.0f));
    model_->update(0.1f);
    EXPECT_EQ(mixer_->cycles().size(), 1u);
}

TEST_F(AnimationMixerTest, BadIdsFail) {
    // 99 lies past the five fixture animations and -1 is no id, so each call returns false.
    EXPECT_FALSE(mixer_->blendCycle(99, 1.0f, 0.0f));
    EXPECT_FALSE(mixer_->clearCycle(-1, 0.0f));
    EXPECT_FALSE(mixer_->executeAction(99, 0, 0, 1, false));
    EXPECT_FALSE(mixer_->removeAction(99, 0.0f));
    // No action plays it: nothing to remove, nothing changes.
    EXPECT_FALSE(mixer_->removeAction(still_, 0.5f));
}

TEST_F(AnimationMixerTest, RemovingAnActionFadesItFromItsWeightWithinItsEnd) {
    struct Case {
        const char* fault;
        float delay;
        float endTime, delayOut;
    };
    const Case cases[] = {
        {"fade shorter than the time left keeps its delay", 0.25f, 1.25f, 0.25f},
        {"fade longer than the time left is cut at the end", 5.0f, 3.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case starts the 3 s animation at weight 0.8 and advances it to 1 s, leaving 2 s
        // before its end.
        ASSERT_TRUE(mixer_->executeAction(long_, 0.0f, 0.0f, 0.8f, false));
        model_->update(1.0f);
        const TAnimationAction& action = newestAction();
        ASSERT_FLOAT_EQ(action.time, 1.0f);
        ASSERT_FLOAT_EQ(action.weight, 0.8f);
        // In case one the fade is 0.25, so the end is 1 + 0.25 = 1.25. In case two the 5 s fade is
        // cut to the 2 s left, so the end is 3. The target weight stays 0.8.
        ASSERT_TRUE(mixer_->removeAction(long_, c.delay));
        EXPECT_FLOAT_EQ(action.weightTarget, 0.8f);
        EXPECT_FLOAT_EQ(action.delayOut, c.delayOut);
        EXPECT_FLOAT_EQ(action.m_endTime, c.endTime);
        EXPECT_EQ(action.state, TAnimationInstance::kOut);
        // Half the fade leaves half the weight, 0.8 to 0.4; the second half ends the action and
        // removes it.
        model_->update(c.delayOut / 2.0f);
        EXPECT_NEAR(action.weight, 0.4f, 1e-5f);
        model_->update(c.delayOut / 2.0f);
        EXPECT_TRUE(mixer_->actions().empty());
    }
}

TEST_F(AnimationMixerTest, RemovingWithoutDelayEndsAtOnceWithCallbacks) {
    CountingCallback callback;
    core_->getCoreAnimation(long_)->registerCallback(&callback, 10.0f);
    ASSERT_TRUE(mixer_->executeAction(long_, 0.0f, 0.0f, 1.0f, false));
    model_->update(0.5f);
    // A zero delay removes the action inside removeAction itself and fires AnimationComplete once,
    // before any further update.
    ASSERT_TRUE(mixer_->removeAction(long_, 0.0f));
    EXPECT_TRUE(mixer_->actions().empty());
    EXPECT_EQ(callback.completions, 1);
    core_->getCoreAnimation(long_)->removeCallback(&callback);
}

TEST_F(AnimationMixerTest, StoppedAutoLockedActionEndsAtTheNextUpdateWhenRemoved) {
    // The last argument locks the 1 s action, so after 1.5 s it stops at time 1.0 and stays
    // listed.
    ASSERT_TRUE(mixer_->executeAction(still_, 0.0f, 0.0f, 1.0f, true));
    model_->update(1.5f);
    ASSERT_EQ(newestAction().state, TAnimationInstance::kStopped);
    EXPECT_FLOAT_EQ(newestAction().time, 1.0f);
    model_->update(1.0f);
    ASSERT_EQ(mixer_->actions().size(), 1u) << "a locked action holds its last pose";
    // A 0.5 s delay is given, yet the stopped action is gone after a 0.01 s update.
    ASSERT_TRUE(mixer_->removeAction(still_, 0.5f));
    model_->update(0.01f);
    EXPECT_TRUE(mixer_->actions().empty());
}

TEST_F(AnimationMixerTest, RemoveActsOnTheNewestActionOfTheAnimation) {
    // The older action reaches 0.5 + 0.25 = 0.75 and the newer one reaches 0.25. Removing takes
    // the newer one.
    ASSERT_TRUE(mixer_->executeAction(long_, 0.0f, 0.0f, 1.0f, false));
    model_->update(0.5f);
    ASSERT_TRUE(mixer_->executeAction(long_, 0.0f, 0.0f, 1.0f, false));
    model_->update(0.25f);
    ASSERT_TRUE(mixer_->removeAction(long_, 0.0f));
    ASSERT_EQ(mixer_->actions().size(), 1u);
    EXPECT_FLOAT_EQ(newestAction().time, 0.75f);
}

TEST_F(AnimationMixerTest, ActionRootMotionCarriesTheEntityWhileTheRootStaysOnIt) {
    struct Case {
        const char* fault;
        float yaw;
        float weight;
        float expectedForward;
    };
    const Case cases[] = {
        {"yaw 0 moves along +Z", 0.0f, 1.0f, 1.2f},
        {"quarter turn moves along +X", kHalfPi, 1.0f, 1.2f},
        {"odd heading follows the yaw", 2.5f, 1.0f, 1.2f},
        {"half weight takes half the movement", 0.7f, 0.5f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case rebuilds the core model, model and mixer so that no pose or root motion
        // carries over.
        TearDown();
        SetUp();
        const Vec3 start(3.0f, 0.5f, -2.0f);
        Vec3 position = start;
        // forward and side are the entity's local +Z and +X turned by the yaw. At yaw pi/2,
        // forward is (1, 0, 0) and side is (0, 0, -1).
        const Vec3 forward(std::sin(c.yaw), 0.0f, std::cos(c.yaw));
        const Vec3 side(std::sin(c.yaw + kHalfPi), 0.0f, std::cos(c.yaw + kHalfPi));
        ASSERT_TRUE(mixer_->executeAction(lunge_, 0.0f, 0.0f, c.weight, true));
        // Thirty frames of 0.05 s run 1.5 s, past the 1 s lunge, which is locked and holds its
        // last pose.
        for (int frame = 0; frame < 30; ++frame) {
            mixer_->setRootOffset(position, c.yaw);
            model_->update(0.05f);
            // Where the entity stood this frame: the pose holds no travel.
            expectNear(toVec3(bone(0)->getTranslationAbsolute()), position + Vec3(0, 1, 0));
            // The child rests 1 ahead of the root, so it sits one unit along the yaw's forward.
            expectNear(toVec3(bone(1)->getTranslationAbsolute()),
                       position + Vec3(0, 1, 0) + forward);
            Vec3 motion;
            // The motion is in the entity's frame: x along side, z along forward, with no vertical
            // part.
            mixer_->takeRootMotion(motion);
            EXPECT_FLOAT_EQ(motion.y, 0.0f);
            position += motion.x * side + motion.z * forward;
        }
        // The lunge's 1.2 along +Z is scaled by the action weight: 1.2 at weight 1, 0.6 at weight
        // 0.5.
        expectNear(position - start, forward * c.expectedForward);
        Vec3 again;
        // Motion once taken is not handed back again, so a second call gives zero.
        expectNear(mixer_->takeRootMotion(again), Vec3(0.0f));
    }
}

TEST_F(AnimationMixerTest, FirstFrameMeasuresTheRootFromTheOrigin) {
    int offset = addRootAnimation(*core_, 1.0f, {{0.0f, 0.3f, 2, 0.4f}, {1.0f, 0.3f, 2, 0.4f}});
    model_ = std::make_unique<CalModel>(core_.get());
    mixer_ = &CAnimationMixer::install(model_.get());
    ASSERT_TRUE(mixer_->executeAction(offset, 0.0f, 0.0f, 0.5f, false));
    model_->update(0.1f);
    Vec3 motion;
    // The first frame is measured from the origin, not from the rest pose. The horizontal part is
    // scaled by the 0.5 weight, so (0.3, 0.4) gives (0.15, 0.2).
    expectNear(mixer_->takeRootMotion(motion), Vec3(0.15f, 0.0f, 0.2f));
    // The height stays in the pose.
    EXPECT_NEAR(bone(0)->getTranslationAbsolute().y, 2.0f, 1e-4f);
}

TEST_F(AnimationMixerTest, CyclesKeepTheirRootMovementInThePose) {
    ASSERT_TRUE(mixer_->blendCycle(sway_, 1.0f, 0.0f));
    // A quarter turn maps the root's local +X to world -Z, so a sway of 0.5 shows as z = -0.5.
    mixer_->setRootOffset(Vec3(0.0f), kHalfPi);
    model_->update(0.0f);  // sets the global duration; time stays 0
    model_->update(0.5f);
    Vec3 motion;
    // A cycle hands nothing to takeRootMotion.
    expectNear(mixer_->takeRootMotion(motion), Vec3(0.0f));
    // The sideways sway at half the cycle, turned by the quarter-turn heading.
    expectNear(toVec3(bone(0)->getTranslationAbsolute()), Vec3(0.0f, 1.0f, -0.5f));
}

// A cut ends every blend under way: what is drawn next is the last change
// of animation's destination alone. Root heights tell the poses apart: the
// hanging loop 3, the standing loop 1, the landing (an action) 0.6.
TEST_F(AnimationMixerTest, EndingTheBlendsLeavesOnlyWhatTheLastChangeAskedFor) {
    const int hanging = addRootAnimation(*core_, 1.0f, {{0.0f, 0, 3, 0}, {1.0f, 0, 3, 0}});
    const int standing = addRootAnimation(*core_, 1.0f, {{0.0f, 0, 1, 0}, {1.0f, 0, 1, 0}});
    const int landing = addRootAnimation(*core_, 1.0f, {{0.0f, 0, 0.6f, 0}, {1.0f, 0, 0.6f, 0}});
    struct Row {
        const char* fault;
        bool toAction;  // the change plays the landing over the standing loop
        float height;
    } const kRows[] = {
        {"a continue draws him getting up from where he fell", false, 1.0f},
        {"the black lifts on the hanging pose easing down", true, 0.6f},
    };
    // Each row builds a fresh model and mixer on the same core model and registers its own counter
    // on the hanging loop.
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CountingCallback gone;
        core_->getCoreAnimation(hanging)->registerCallback(&gone, 10.0f);
        model_ = std::make_unique<CalModel>(core_.get());
        mixer_ = &CAnimationMixer::install(model_.get());
        ASSERT_TRUE(mixer_->blendCycle(hanging, 1.0f, 0.0f));
        model_->update(0.25f);
        // The change of animation, with its fades.
        ASSERT_TRUE(mixer_->clearCycle(hanging, 0.2f));
        ASSERT_TRUE(mixer_->blendCycle(standing, 1.0f, 0.2f));
        if (row.toAction) {
            // With a 0.1 s fade in, the landing is far from full weight after the 1/60 s frame.
            ASSERT_TRUE(mixer_->executeAction(landing, 0.1f, 0.2f, 1.0f, false));
        }
        model_->update(1.0f / 60.0f);
        ASSERT_GT(bone(0)->getTranslationAbsolute().y, 2.0f) << "the fade had not begun";

        // endBlends completes every fade at once. The hanging loop is dropped with its completion
        // callback, the standing loop reaches weight 1, and the landing becomes kSteady at weight
        // 1 and keeps its time.
        mixer_->endBlends();
        model_->update(0.0f);
        // With the landing at full weight, the root shows the landing's 0.6 rather than the
        // standing loop's 1.
        EXPECT_NEAR(bone(0)->getTranslationAbsolute().y, row.height, 1e-4f);
        ASSERT_EQ(mixer_->cycles().size(), 1u);
        EXPECT_EQ(mixer_->cycle(standing), mixer_->cycles().front().get());
        EXPECT_FLOAT_EQ(mixer_->cycles().front()->weight, 1.0f);
        EXPECT_EQ(gone.completions, 1) << "the loop let go ends as a fade's end would";
        if (row.toAction) {
            ASSERT_EQ(mixer_->actions().size(), 1u);
            EXPECT_EQ(newestAction().state, TAnimationInstance::kSteady);
            EXPECT_FLOAT_EQ(newestAction().weight, 1.0f);
            EXPECT_NEAR(newestAction().time, 1.0f / 60.0f, 1e-6f) << "it goes on from where it is";
        }
        // Nothing left to fade: later frames hold the same pose.
        model_->update(0.05f);
        EXPECT_NEAR(bone(0)->getTranslationAbsolute().y, row.height, 1e-4f);
        model_.reset();
        core_->getCoreAnimation(hanging)->removeCallback(&gone);
    }
}

TEST_F(AnimationMixerTest, EndingTheBlendsDropsAnActionFadingOutAndKeepsTheLoopsPhase) {
    ASSERT_TRUE(mixer_->blendCycle(still_, 1.0f, 0.0f));
    ASSERT_TRUE(mixer_->executeAction(lunge_, 0.0f, 0.0f, 1.0f, false));
    model_->update(0.25f);
    // The lunge starts a 0.5 s fade out and is still fading when endBlends runs.
    ASSERT_TRUE(mixer_->removeAction(lunge_, 0.5f));
    // The one-second loop hands over to the two-second one, both in step.
    ASSERT_TRUE(mixer_->blendCycle(still_, 0.0f, 1.0f));
    ASSERT_TRUE(mixer_->blendCycle(other_, 1.0f, 1.0f));
    // Each 1 s fade is now half done, so both loops sit at weight 0.5. The synced duration is then
    // 0.5 * 1 + 0.5 * 2 = 1.5, and share is the phase within it.
    model_->update(0.5f);
    const float share = mixer_->animationTime() / 1.5f;  // weights 1/2 and 1/2
    mixer_->endBlends();
    EXPECT_TRUE(mixer_->actions().empty());
    ASSERT_EQ(mixer_->cycles().size(), 1u);
    EXPECT_EQ(mixer_->cycle(still_), nullptr);
    // Only the 2 s loop is left, and its time is rescaled so that the phase fraction stays the
    // same.
    EXPECT_NEAR(mixer_->animationTime() / 2.0f, share, 1e-5f);
}

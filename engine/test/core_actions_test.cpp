/*
 * Drives actions on a node in a running scene with simulated time and checks the values they leave
 * behind. Each test starts actions, advances the app by seconds or by single frames, then reads
 * position, opacity, scale, rotation or the count of running actions. Values on the way are
 * compared with a tolerance, while most end values must match exactly, which shows that a finished
 * action lands on its target and not on a rounded sum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/test/CoreTestNodes.h"
#include "tests/support/TestApp.h"

using namespace engine;
using engine::test::FrameRecorder;

namespace {

class ActionsTest : public ::testing::Test {
protected:
    // The node joins the running scene because actions on a node outside the tree do not advance,
    // as the last test shows.
    void SetUp() override {
        scene = Scene::create();
        app.run(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void setFrame(double seconds) { app.director()->setAnimationInterval(seconds); }
    size_t running() const { return node->getNumberOfRunningActions(); }

    // Declared first and so destroyed last, after node and scene have let go of their references.
    test::TestApp app;
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

TEST_F(ActionsTest, MoveEndsExactlyAtItsDuration) {
    node->runAction(MoveBy::create(0.2f, {0, 100}));
    app.advance(0.1);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01);
    EXPECT_EQ(running(), 1u);
    app.advance(0.1);
    EXPECT_EQ(node->getPositionY(), 100);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, OvershootingFrameClampsAndSequenceCarriesIt) {
    // One frame covers 0.15 of 0.2 s, so x is 75; the second would reach 0.3 s, or 150, and has to
    // stop at 100.
    setFrame(0.15);
    node->runAction(MoveBy::create(0.2f, {100, 0}));
    app.step();
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
    app.step();
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(running(), 0u);

    node->setPosition(0, 0);
    node->runAction(
        Sequence::create({MoveBy::create(0.2f, {100, 0}), MoveBy::create(0.2f, {0, 100})}));
    app.step(2);  // 0.3 s: the second move already has 0.1 s
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    // 0.45 s against a total of 0.4 s: the sequence clamps at its own end as well.
    app.step();
    EXPECT_EQ(node->getPositionY(), 100);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, SequenceCallbacksFireAtTheirTimes) {
    std::vector<double> at;
    // Records the director's clock, so the test sees the moment of each callback and not just
    // their number.
    auto mark = [&] { at.push_back(app.director()->getTotalTime()); };
    node->runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create(mark), DelayTime::create(1.5f),
                          CallFunc::create(mark), CallFunc::create(mark)}));
    app.advance(3);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.5, 1e-4);
    // 0.5 + 1.5 s. The last callback follows with no delay between, so it must fire at the same
    // time and not a frame later.
    EXPECT_NEAR(at[1], 2.0, 1e-4);
    EXPECT_NEAR(at[2], 2.0, 1e-4);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestPart) {
    node->runAction(Spawn::create({MoveBy::create(0.2f, {40, 0}), FadeOut::create(0.4f)}));
    app.advance(0.2);
    EXPECT_EQ(node->getPositionX(), 40);
    // Half of the 0.4 s fade leaves 127.5 of 255; the tolerance accepts rounding either way. The
    // move is over, but the spawn still counts as one running action.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_EQ(running(), 1u);
    app.advance(0.2);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, RepeatCountsAndRepeatForeverKeepsOvershoot) {
    int ticks = 0;
    auto tick = [&] { ++ticks; };
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(1), CallFunc::create(tick)}), 3));
    // 2.5 s hold two full passes of 1 s. The next 5 s would hold more than one further pass, but
    // the count of 3 ends it.
    app.advance(2.5);
    EXPECT_EQ(ticks, 2);
    app.advance(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(running(), 0u);

    // 0.4 s frames against a 1 s loop: losing the overshoot would give 3 ticks in 4 s.
    setFrame(0.4);
    ticks = 0;
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(1), CallFunc::create(tick)})));
    // Ten frames make 4 s. A loop restarted from zero would need three frames, or 1.2 s, for each
    // pass and so fit only three.
    app.step(10);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(running(), 1u);

    node->stopAllActions();
    node->setPosition(0, 0);
    node->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    app.advance(1);
    // Each pass moves on from where the last one ended, so three times 10 adds up to 30.
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionsTest, BezierEndsOnItsEndPoint) {
    node->setPosition(100, 100);
    node->runAction(BezierBy::create(1, {{50, 100}, {150, 100}, {200, 0}}));
    app.advance(0.5);
    // Midpoint of the cubic: (0 + 3*50 + 3*150 + 200) / 8, (3*100 + 3*100) / 8.
    EXPECT_NEAR(node->getPositionX(), 100 + 100, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 100 + 75, 1e-2);
    app.advance(0.5);
    // BezierBy takes its points relative to the start: (100, 100) plus (200, 0).
    EXPECT_EQ(node->getPosition(), Vec2(300, 100));

    node->setPosition(0.1f, 0.3f);
    // BezierTo takes absolute points. The fractional values would expose an end computed as start
    // plus difference, which can be off in the last bit.
    node->runAction(BezierTo::create(0.7f, {{-40, 500}, {600, -20}, {123.4f, 56.7f}}));
    app.advance(0.7);
    EXPECT_EQ(node->getPosition(), Vec2(123.4f, 56.7f));
}

// One easing curve: wrap puts it around a linear action, and the name becomes part of the test's
// name.
struct EaseCase {
    const char* name;
    std::function<RefPtr<ActionInterval>(ActionInterval*)> wrap;
    float atHalf;  // eased progress at t = 0.5
};

// Joins the scene fixture with the parameter, so each curve runs in a fresh app.
class EaseTest : public ActionsTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTest, EndsExactlyAndFollowsItsCurve) {
    node->setPosition(0.1f, 0);
    auto eased = GetParam().wrap(MoveTo::create(1, {100.3f, 0}));
    node->runAction(eased);
    app.advance(0.5);
    // The start is 0.1 and the distance 100.2, so a progress of 0.25 expects 25.15.
    EXPECT_NEAR(node->getPositionX(), 0.1f + 100.2f * GetParam().atHalf, 1e-2);
    app.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 100.3f);
    EXPECT_EQ(running(), 0u);
}

// The sine of 45 degrees, about 0.7071, which is SineOut at half time. Out2 gives the same number
// by another way, as 0.5 to the power 1/2.
const float kHalfSqrt2 = std::sqrt(2.f) / 2;

// The other midpoints follow from the formulas: SineIn is 1 - cos(45 degrees), In2 is 0.5 squared,
// and ExponentialOut is 1 - 2^(-10 * 0.5) = 1 - 1/32. The last lambda names the tests; GoogleTest
// wants these names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(
        EaseCase{"SineOut",
                 [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseSineOut::create(a)); },
                 kHalfSqrt2},
        EaseCase{"SineIn",
                 [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseSineIn::create(a)); },
                 1 - kHalfSqrt2},
        EaseCase{"SineInOut",
                 [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseSineInOut::create(a)); },
                 0.5f},
        EaseCase{"In2",
                 [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseIn::create(a, 2)); },
                 0.25f},
        EaseCase{"Out2",
                 [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseOut::create(a, 2)); },
                 kHalfSqrt2},
        EaseCase{
            "ExponentialOut",
            [](ActionInterval* a) { return RefPtr<ActionInterval>(EaseExponentialOut::create(a)); },
            1 - 1.f / 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, ReversedScaleBreathesBackAndRotateToTakesTheShortWay) {
    auto breathe = ScaleBy::create(0.5f, 1.01f);
    // The reverse has to scale by 1/1.01, not by 0.99, to come back to 1 within the tolerance.
    node->runAction(Sequence::create({breathe, breathe->reverse()}));
    app.advance(0.5);
    EXPECT_FLOAT_EQ(node->getScale(), 1.01f);
    app.advance(0.5);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-6);

    node->runAction(ScaleTo::create(0.2f, 1.5f, 0.5f));
    app.advance(0.2);
    EXPECT_EQ(node->getScaleX(), 1.5f);
    EXPECT_EQ(node->getScaleY(), 0.5f);

    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    app.advance(0.5);
    // The short way from 350 to 10 is 20 degrees forward, so half time is at 360, which fmod turns
    // into 0. The long way back would be at 180.
    EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360), 0, 1e-3);
    app.advance(0.5);
    // Ends on the 10 that was asked for, not on the equivalent 370.
    EXPECT_EQ(node->getRotation(), 10);

    node->runAction(RotateBy::create(1, -90));
    app.advance(1);
    // 10 - 90 stays -80; the angle is not wrapped to 280.
    EXPECT_EQ(node->getRotation(), -80);
}

TEST_F(ActionsTest, FadesVisibilityAndPlace) {
    node->setOpacity(225);
    node->runAction(
        Sequence::create({FadeOut::create(1), Hide::create(), Place::create({-10000, 5}),
                          Show::create(), FadeTo::create(0.5f, 100)}));
    app.advance(0.5);
    // Fading starts from the current 225, so half is about 112.5; a fade that assumed 255 would
    // show about 128.
    EXPECT_NEAR(node->getOpacity(), 113, 1);
    app.advance(0.5);
    // Hide, Place and Show take no time, so all three have run by the moment the fade ends, and
    // the node is visible again while its opacity is still 0.
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(-10000, 5));
    EXPECT_TRUE(node->isVisible());
    app.advance(0.5);
    EXPECT_EQ(node->getOpacity(), 100);

    node->runAction(Hide::create());
    app.step();
    EXPECT_FALSE(node->isVisible());
    node->runAction(FadeOut::create(0.3f)->reverse());
    app.advance(0.3);
    // Reversing a fade-out fades in to 255. The node is still hidden, so opacity does not depend
    // on visibility.
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, StopByTagStopAllAndRunningCount) {
    auto a = MoveBy::create(1, {100, 0});
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(running(), 2u);
    EXPECT_EQ(node->getActionByTag(7), a.get());
    app.advance(0.5);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(running(), 1u);
    // The stopped move leaves the node where it was, while the untagged rotation goes on to its
    // end.
    float x = node->getPositionX();
    app.advance(1);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getRotation(), 90);

    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    node->runAction(MoveBy::create(1, {1, 1}));
    node->stopAllActions();
    EXPECT_EQ(running(), 0u);
    // An action stopped mid-way can run again from a fresh start.
    node->setPosition(0, 0);
    // The local reference kept the action alive after it was stopped. It needs its whole second
    // again and covers the full 100, not just the half that was left.
    node->runAction(a);
    app.advance(1);
    EXPECT_EQ(node->getPositionX(), 100);
}

// The second move starts at y = 25, halfway through the first. If each wrote positions from its
// own start, the second would end at 25 + 20 = 45; adding only their own steps brings both to 70.
TEST_F(ActionsTest, ConcurrentMovesAddUp) {
    node->runAction(MoveBy::create(0.2f, {0, 50}));
    app.advance(0.1);
    node->runAction(MoveBy::create(0.2f, {0, 20}));
    app.advance(0.3);
    EXPECT_FLOAT_EQ(node->getPositionY(), 70);
}

TEST_F(ActionsTest, AnimateShowsEachFrameAtItsTimeAndRestores) {
    RefPtr<FrameRecorder> sprite = FrameRecorder::create("idle.png");
    scene->addChild(sprite);
    sprite->runAction(Animate::create({"fx_01.png", "fx_02.png", "fx_03.png"}, 0.1f, true));
    EXPECT_EQ(sprite->getDisplayFrameName(), "fx_01.png") << "first frame shows at once";
    // The checks fall at 0.09, 0.11, 0.21 and 0.30 s, around the changes at 0.1 and 0.2 s and the
    // restore at 0.3 s.
    app.advance(0.09);
    EXPECT_EQ(sprite->getDisplayFrameName(), "fx_01.png");
    app.advance(0.02);
    EXPECT_EQ(sprite->getDisplayFrameName(), "fx_02.png");
    app.advance(0.1);
    EXPECT_EQ(sprite->getDisplayFrameName(), "fx_03.png");
    app.advance(0.09);
    EXPECT_EQ(sprite->getDisplayFrameName(), "idle.png");
    // The recorder logs every call, so this also shows that a frame is set once and not again on
    // each tick.
    EXPECT_EQ(sprite->shown,
              (std::vector<std::string>{"fx_01.png", "fx_02.png", "fx_03.png", "idle.png"}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnimateLoopsWithoutRestoreAndIgnoresPlainNodes) {
    RefPtr<FrameRecorder> sprite = FrameRecorder::create("idle.png");
    scene->addChild(sprite);
    setFrame(0.05);
    sprite->runAction(RepeatForever::create(Animate::create({"a", "b"}, 0.1f)));
    // Changes at 0, 0.1, 0.2, 0.3 and 0.4 s make five entries, and 0.45 s stays clear of the next
    // one.
    app.advance(0.45);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"a", "b", "a", "b", "a"}));

    sprite->stopAllActions();
    sprite->shown.clear();
    sprite->runAction(Repeat::create(Animate::create({"x", "y"}, 0.1f), 2));
    app.advance(1);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"x", "y", "x", "y"}));

    // A plain Node is no FrameDisplay; the animation has nothing to show there but must still run
    // out and be removed.
    node->runAction(Animate::create({"a"}, 0.1f));
    app.advance(0.2);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsOutOfTheTree) {
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.2f, {10, 0}));
    app.advance(1);
    // A full second has passed, but none of it counts: once added, the move still takes its whole
    // 0.2 s.
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    app.advance(0.2);
    EXPECT_EQ(loose->getPositionX(), 10);
}

}  // namespace

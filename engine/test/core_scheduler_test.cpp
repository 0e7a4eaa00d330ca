/*
 * Checks when timers, per-frame updates and work posted from other threads run within the
 * director's frames. The fixture runs a scene, so timers tied to it are live at once, while timers
 * with a null target belong to no node. Time moves only when a test steps or advances the app, so
 * long waits cost nothing. In each frame the posted queue is drained first and the timers follow.
 * The last tests cover the director's clock, its ending and its first scene.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/core/UserDefault.h"
#include "engine/test/CoreTestNodes.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        app.run(scene);
    }
    Scheduler& scheduler() { return app.director()->getScheduler(); }
    double now() { return app.director()->getTotalTime(); }

    test::TestApp app;
    RefPtr<Scene> scene;
};

TEST_F(SchedulerTest, DelayIntervalAndRepeatCount) {
    std::vector<double> at;
    // The arguments are interval 1, repeat count 2 and delay 0.5. The first call comes after the
    // delay and two repeats follow, so it fires at 0.5, 1.5 and 2.5 and is then dropped from the
    // scheduler.
    TimerHandle h = scene->schedule([&](float) { at.push_back(now()); }, 1.0f, 2, 0.5f);
    app.advance(10);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.5, 1e-4);
    EXPECT_NEAR(at[1], 1.5, 1e-4);
    EXPECT_NEAR(at[2], 2.5, 1e-4);
    EXPECT_FALSE(scheduler().isScheduled(h));
}

TEST_F(SchedulerTest, SixtySecondTimerOnTheFakeClock) {
    int fired = 0;
    scene->schedule(
        [&](float dt) {
            ++fired;
            // The callback receives the timer's interval, not the length of the frame it fired in.
            EXPECT_FLOAT_EQ(dt, 60);
        },
        60.f);
    app.advance(59.9);
    EXPECT_EQ(fired, 0);
    app.advance(0.1);
    EXPECT_EQ(fired, 1);
    app.advance(120);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, LongFrameCatchesUpAndEveryFrameTimerGetsTheDelta) {
    int fired = 0;
    std::vector<float> deltas;
    scene->schedule([&](float) { ++fired; }, 0.1f);
    scene->schedule([&](float dt) { deltas.push_back(dt); }, 0.f);
    // One single frame of 0.35 s. The 0.1 timer is due at 0.1, 0.2 and 0.3 and fires three times
    // within it, while the every-frame timer fires once with the full delta.
    app.director()->mainLoop(0.35f);
    EXPECT_EQ(fired, 3);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_FLOAT_EQ(deltas[0], 0.35f);
}

TEST_F(SchedulerTest, CancelByHandleFromInsideAndBetweenTimers) {
    int a = 0, b = 0, c = 0;
    // Declared before the callbacks because they are captured by reference: hb gets its value only
    // after the first timer is made, and is read when that timer fires.
    TimerHandle hb = 0, ha = 0;
    ha = scene->schedule(
        [&](float) {
            ++a;
            scheduler().unschedule(ha);
            scheduler().unschedule(hb);  // due in this same frame, later in the list
        },
        1.f);
    hb = scene->schedule([&](float) { ++b; }, 1.f);
    // With no target there is no node whose removal or pause could stop this timer; it runs until
    // its handle is cancelled.
    TimerHandle hc = scheduler().schedule([&](float) { ++c; }, nullptr, 1.f);
    app.advance(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 3) << "a global timer needs no node";
    scheduler().unschedule(hc);
    app.advance(2);
    EXPECT_EQ(c, 3);
}

TEST_F(SchedulerTest, TimerMadeInsideACallbackStartsNextFrame) {
    int inner = 0;
    // If the inner timer could run in the frame that created it, zero-interval timers making
    // further timers might keep that frame from ending.
    scheduler().scheduleOnce([&] { scheduler().schedule([&](float) { ++inner; }, nullptr, 0.f); },
                             nullptr, 0.f);
    app.step();
    EXPECT_EQ(inner, 0);
    app.step();
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, PausedTargetHoldsTimersAndActions) {
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, 0.5f);
    // Two seconds would be four firings of this timer. None happen during the pause, and none are
    // made up after it: a further 0.5 s gives exactly one.
    scene->pause();
    app.advance(2);
    EXPECT_EQ(fired, 0);
    scene->resume();
    app.advance(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, QueueIsDrainedAtFrameStartInPostingOrder) {
    std::vector<int> order;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThreadQueue::instance().post([&order, i] { order.push_back(i); });
        done = true;
    });
    // Joining first fixes the posting order and makes sure the worker has finished before the test
    // posts its own job. The posted functions capture i by value, since they run long after the
    // loop has ended.
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(order.empty()) << "nothing runs off the frame";
    // Something posted while draining waits for the following frame.
    MainThreadQueue::instance().post(
        [&] { MainThreadQueue::instance().post([&] { order.push_back(99); }); });
    int seenByTimer = -1;
    scheduler().scheduleOnce([&] { seenByTimer = static_cast<int>(order.size()); }, nullptr, 0);
    app.step();
    // The outer job has run by now, but the 99 it posted is not here yet.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seenByTimer, 3) << "timers run after the queue";
    app.step();
    EXPECT_EQ(order.back(), 99);
}

TEST_F(SchedulerTest, UpdateRunsForRunningNodesOnly) {
    struct Ticker : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    RefPtr<Ticker> t(new Ticker());
    // Asked for before the node is in the tree. The request is kept, and updates begin once the
    // node joins the running scene.
    t->scheduleUpdate();
    app.step(2);
    EXPECT_EQ(t->total, 0);
    scene->addChild(t);
    app.advance(0.5);
    EXPECT_NEAR(t->total, 0.5, 1e-5);
    t->unscheduleUpdate();
    app.step();
    EXPECT_NEAR(t->total, 0.5, 1e-5);
}

TEST_F(SchedulerTest, DirectorDefaultsClockAndEnd) {
    EXPECT_DOUBLE_EQ(app.director()->getAnimationInterval(), 1.0 / 30);
    app.setEpoch(1'000'000);
    app.advance(2.5);
    // The epoch clock follows the frame clock: 1,000,000 plus the 2.5 s just advanced.
    EXPECT_NEAR(app.director()->getEpochSeconds(), 1'000'002.5, 1e-4);
    app.director()->setEpochSource([] { return 42.0; });
    EXPECT_EQ(app.director()->getEpochSeconds(), 42.0);
    // Clearing the source goes back to the system clock, which is far above both values set
    // earlier.
    app.director()->setEpochSource(nullptr);
    EXPECT_GT(app.director()->getEpochSeconds(), 1.6e9) << "real time by default";

    int ended = 0;
    UserDefault::getInstance()->setIntegerForKey("lastServer", 3);
    app.director()->setEndHandler([&] { ++ended; });
    app.director()->end();
    // Ending twice must call the handler only once.
    app.director()->end();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(app.director()->isEnded());
    // Throws away the values in memory, so the 3 read next can only come from the file, though
    // this test never calls flush.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("lastServer", 0), 3)
        << "ending flushes the settings";
}

TEST_F(SchedulerTest, ReplaceSceneWhenNoneRunsStartsIt) {
    // Leaves no running scene. There is nothing to switch away from, so the new scene starts at
    // once instead of waiting for the next frame.
    Director::destroyInstance();
    RefPtr<Scene> s = Scene::create();
    Director::getInstance()->replaceScene(s);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), s.get());
    EXPECT_TRUE(s->isRunning());
}

}  // namespace

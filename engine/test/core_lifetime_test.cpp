/*
 * Checks what becomes of nodes, timers, actions and listeners when a node leaves the tree or is
 * destroyed, often from inside one of its own callbacks. The fixture runs a scene in a TestApp,
 * and each test drives the frames, touches and keys itself. Strong references are RefPtr, and
 * WeakPtr shows when an object is really gone. Leaving the tree stops a node's activity at once,
 * while destruction waits for the last strong reference.
 */
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/test/CoreTestNodes.h"
#include "tests/support/TestApp.h"

using namespace engine;
using engine::test::LifeNode;
using engine::test::makeBox;

namespace {

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        app.run(scene);
    }
    EventDispatcher& events() { return app.director()->getEventDispatcher(); }

    test::TestApp app;
    // Declared after app, so this reference is released before the app is torn down. A test that
    // wants to see the scene destroyed has to reset it first.
    RefPtr<Scene> scene;
};

struct RemovalOrder {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* label;
    bool parentFirst;
};

class SelfRemovalTest : public LifetimeTest, public ::testing::WithParamInterface<RemovalOrder> {};

TEST_P(SelfRemovalTest, NodeRemovesItselfAndItsParentFromItsOwnTouchHandler) {
    RefPtr<Node> panel = makeBox("panel", {0, 0}, {400, 400});
    RefPtr<Node> button = makeBox("button", {100, 100}, {80, 40});
    scene->addChild(panel);
    panel->addChild(button);
    WeakPtr<Node> weakPanel(panel.get()), weakButton(button.get());

    // The handler captures raw pointers, because a captured RefPtr would keep the nodes alive and
    // hide the destruction checked at the end.
    Node* p = panel.get();
    Node* b = button.get();
    bool parentFirst = GetParam().parentFirst;
    int ended = 0;
    TouchListener l;
    l.onBegan = [b](Touch& t) { return b->hitTest(t.location); };
    l.onEnded = [&, p, b](Touch&) {
        ++ended;
        // In one order the button leaves a panel that is already out of the scene; in the other
        // the panel goes after the button has been detached. Both must work.
        if (parentFirst) {
            p->removeFromParent();
            b->removeFromParent();
        } else {
            b->removeFromParent();
            p->removeFromParent();
        }
        // Both are still usable for the rest of the handler.
        b->setVisible(false);
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_FALSE(p->isRunning());
    };
    events().addTouchListener(b, std::move(l));
    // The test gives up its own references, so after the removal nothing here keeps the nodes
    // alive while the handler is still using them.
    panel.reset();
    button.reset();

    ASSERT_TRUE(app.tap("button"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(app.find("panel"), nullptr);
    EXPECT_TRUE(weakPanel) << "destroyed inside the callback that removed it";
    EXPECT_TRUE(weakButton);

    // One frame later the objects that outlived the handler must be released.
    app.step();
    EXPECT_FALSE(weakPanel);
    EXPECT_FALSE(weakButton);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, SelfRemovalTest,
                         ::testing::Values(RemovalOrder{"ChildFirst", false},
                                           RemovalOrder{"ParentFirst", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LifetimeTest, TimerOfRemovedNodeNeverFiresAndResumesWhenBack) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    int fired = 0;
    // Needs one second in the tree: 0.5 before the removal, then 0.4 and 0.1 after the return. The
    // 3 seconds spent outside add nothing. The local n keeps the node, and with it the timer,
    // alive meanwhile.
    n->schedule([&](float) { ++fired; }, 1.0f);

    app.advance(0.5);
    n->removeFromParent();
    app.advance(3);
    EXPECT_EQ(fired, 0);

    // Time spent out of the tree does not count: half a second was left.
    scene->addChild(n);
    app.advance(0.4);
    EXPECT_EQ(fired, 0);
    app.advance(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(LifetimeTest, TimerDueInTheFrameItsNodeClosedDoesNotFire) {
    RefPtr<Node> closer = Node::create();
    RefPtr<Node> victim = Node::create();
    scene->addChild(closer);
    scene->addChild(victim);
    int victimFired = 0;
    Node* v = victim.get();
    // Both timers fall due at 1.0 and this one was scheduled first, so it removes victim before
    // victim's turn comes. The repeat count of 0 makes it fire once, so v is not used again after
    // its node is gone.
    closer->schedule([v](float) { v->removeFromParent(); }, 1.0f, 0);
    victim->schedule([&](float) { ++victimFired; }, 1.0f);
    victim.reset();

    app.advance(1.0);
    EXPECT_EQ(victimFired, 0);
    app.advance(5);
    EXPECT_EQ(victimFired, 0);
}

TEST_F(LifetimeTest, HolderKeepsRemovedNodeAliveAndItStopsReceiving) {
    RefPtr<Node> held = makeBox("held", {0, 0}, {200, 200});
    scene->addChild(held);
    int touches = 0, keys = 0, timer = 0;
    TouchListener l;
    // Counts the call and accepts the touch in one expression, as the incremented value is above
    // zero.
    l.onBegan = [&](Touch&) { return ++touches > 0; };
    ListenerHandle touch = events().addTouchListener(held, std::move(l));
    ListenerHandle key = events().addKeyListener(held, [&](KeyCode, bool) { ++keys; });
    // An interval of 0 means every frame, so the three steps below would show up in the count if
    // the timer still ran.
    TimerHandle t = held->schedule([&](float) { ++timer; }, 0.f);
    // A strong reference to the action lets the test look at it after its node has been destroyed.
    RefPtr<Action> action = RefPtr<Action>(held->runAction(MoveBy::create(1, {10, 0})));

    held->removeFromParent();
    app.step(3);
    WeakPtr<Node> weak(held.get());
    EXPECT_TRUE(weak);
    EXPECT_FALSE(held->isRunning());
    EXPECT_EQ(held->getParent(), nullptr);

    // The point lies inside the 200 by 200 box, so a node that was still listening would have
    // received this touch.
    app.touchAt({10, 10});
    app.back();
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(held->getPositionX(), 0);

    // This was the last reference. Destroying the node must unregister its listeners, timer and
    // action, and clear the target of the action the test still holds, which would otherwise point
    // at freed memory.
    held.reset();
    EXPECT_FALSE(weak);
    EXPECT_FALSE(events().hasListener(touch));
    EXPECT_FALSE(events().hasListener(key));
    EXPECT_FALSE(app.director()->getScheduler().isScheduled(t));
    EXPECT_FALSE(app.director()->getActionManager().isRunning(action.get()));
    EXPECT_EQ(action->getTarget(), nullptr);
}

TEST_F(LifetimeTest, CallbackAfterRemoveSelfInSequenceNeverRuns) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    bool ran = false;
    // RemoveSelf takes the node out of the tree at about 0.1 s, which stops the action it is part
    // of, so the step after it is not reached.
    n->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ran = true; })}));
    WeakPtr<Node> weak(n.get());
    n.reset();
    app.advance(1);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(weak);
}

TEST_F(LifetimeTest, RemoveAllChildrenFromAChildsTimer) {
    Node* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        RefPtr<Node> c = Node::create();
        scene->addChild(c);
        if (!first) first = c.get();
    }
    int fired = 0;
    Scene* s = scene.get();
    // The child list is emptied while a timer of one of those children is running. The timer is
    // due every frame, so a count of 1 after three steps shows that it ended with its node.
    first->schedule(
        [&, s](float) {
            ++fired;
            s->removeAllChildren();
        },
        0.f);
    app.step(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LifetimeTest, SceneReplacesItselfFromItsOwnKeyListener) {
    RefPtr<LifeNode> child = LifeNode::create();
    scene->addChild(child);
    EXPECT_EQ(child->enters, 1);
    RefPtr<Scene> next = Scene::create();
    Scene* n = next.get();
    events().addKeyListener(scene, [n](KeyCode k, bool pressed) {
        // Acts on the release and ignores the press, so one push of the key asks for one switch.
        if (k == KeyCode::Back && !pressed) Director::getInstance()->replaceScene(n);
    });
    WeakPtr<Scene> old(scene.get());
    // With the fixture's reference gone, the switch is free to destroy the old scene. The child
    // survives through its own RefPtr, so its exit count can still be read.
    scene.reset();

    app.back();
    EXPECT_EQ(app.scene(), old.get()) << "the switch waits for the next frame";
    app.step();
    EXPECT_EQ(app.scene(), n);
    EXPECT_EQ(child->exits, 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(n->isRunning());
}

TEST_F(LifetimeTest, DirectorTeardownLeavesHeldNodesSafe) {
    RefPtr<LifeNode> held = LifeNode::create();
    scene->addChild(held);
    held->schedule([](float) {}, 0.f);
    held->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // The director goes away while the node still has a timer and an endless action registered
    // with it.
    Director::destroyInstance();
    EXPECT_FALSE(held->isRunning());
    EXPECT_EQ(held->exits, 1);
    // Destroying the node afterwards must not touch the old director.
    scene.reset();
    held.reset();
    // Reaching this line is the result; a node that used the old director in its destructor could
    // crash before it.
    SUCCEED();
}

}  // namespace

/*
 * Plays a simulated pointer and the back and menu keys over small node trees and checks which
 * listeners are called, in what order and until when. The fixture runs an empty scene first; a
 * test then adds boxes to it, registers listeners through listenLikeButton or the dispatcher, and
 * sends input through app. The button-like listeners append entries such as a:began to the shared
 * journal, so comparing it with a literal list checks calls, order and the absence of extras at
 * once. A press decides who claims the touch, and later moves, release or cancel go to the
 * claimers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/test/CoreTestNodes.h"
#include "tests/support/TestApp.h"

using namespace engine;
using engine::test::listenLikeButton;
using engine::test::makeBox;

namespace {

using Journal = std::vector<std::string>;

class TouchTest : public ::testing::Test {
protected:
    // The scene is already running when a test adds nodes, so they join a live tree; a node that
    // is left out of it counts as detached.
    void SetUp() override {
        scene = Scene::create();
        app.run(scene);
    }
    EventDispatcher& events() { return app.director()->getEventDispatcher(); }

    test::TestApp app;
    RefPtr<Scene> scene;
    Journal journal;
};

// The tolerance of 0.001 absorbs float rounding from chained rotation and scaling, where exact
// equality could fail.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST_F(TouchTest, WorldSpaceThroughScaledRotatedAnchoredParents) {
    RefPtr<Node> parent = makeBox("parent", {500, 300}, {100, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setScale(2);
    parent->setRotation(90);  // clockwise
    RefPtr<Node> child = makeBox("child", {10, 20}, {30, 10});
    scene->addChild(parent);
    parent->addChild(child);

    // Child centre (15, 5) -> parent (25, 25) -> about the anchor (-25, -25) -> scaled
    // (-50, -50) -> turned clockwise (-50, 50) -> placed (450, 350).
    expectNear(child->convertToWorldSpace({15, 5}), {450, 350});
    expectNear(test::TestApp::centreOf(child), {450, 350});
    expectNear(child->convertToNodeSpace({450, 350}), {15, 5});
    Rect box = parent->getBoundingBox();
    // The anchor is the centre, so the 100 point box scaled by 2 spans 400 to 600 across and 200
    // to 400 up; a quarter turn leaves the bounds of a square alone.
    EXPECT_NEAR(box.minX(), 400, 1e-3);
    EXPECT_NEAR(box.maxY(), 400, 1e-3);
    EXPECT_NEAR(box.size.width, 200, 1e-3);

    listenLikeButton(child, journal);
    // The turned child covers x 440 to 460 and y 320 to 380, so this point misses it.
    app.touchAt({450, 250});  // where the child would be without the rotation
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(app.tap("child"));
    EXPECT_EQ(journal, (Journal{"child:began", "child:ended"}));
}

TEST_F(TouchTest, TopmostFirstAndSwallowStopsOffers) {
    RefPtr<Node> low = makeBox("low", {0, 0}, {100, 100});
    RefPtr<Node> high = makeBox("high", {0, 0}, {100, 100});
    scene->addChild(high, 1);
    scene->addChild(low, 0);  // added later but drawn below
    listenLikeButton(low, journal);
    ListenerHandle h = listenLikeButton(high, journal, true);
    app.touchAt({50, 50});
    EXPECT_EQ(journal, (Journal{"high:began", "high:ended"}));

    // The swallowing listener has to go first: left in place beside the new one, it would still
    // keep the touch from low.
    events().removeListener(h);
    journal.clear();
    listenLikeButton(high, journal, false);
    app.touchAt({50, 50});
    // Both claim the touch now, and the release reaches them in the order in which they claimed
    // it.
    EXPECT_EQ(journal, (Journal{"high:began", "low:began", "high:ended", "low:ended"}));
}

TEST_F(TouchTest, OrderFollowsDrawingOrderIncludingNegativeZAndArrival) {
    RefPtr<Node> parent = makeBox("parent", {0, 0}, {100, 100});
    RefPtr<Node> behind = makeBox("behind", {0, 0}, {100, 100});
    RefPtr<Node> first = makeBox("first", {0, 0}, {100, 100});
    RefPtr<Node> second = makeBox("second", {0, 0}, {100, 100});
    scene->addChild(parent);
    // At z -1 this child is drawn before its own parent, so it is offered the touch after the
    // parent.
    parent->addChild(behind, -1);
    parent->addChild(first);
    parent->addChild(second);
    // Listeners that do not swallow let one press run down the whole stack, which exposes the full
    // order.
    for (Node* n : {parent.get(), behind.get(), first.get(), second.get()})
        listenLikeButton(n, journal, false);
    app.pressAt({50, 50});
    EXPECT_EQ(journal, (Journal{"second:began", "first:began", "parent:began", "behind:began"}));

    // Moving a sibling's z re-sorts it.
    app.release();
    // Drops the began entries and whatever the release appended, so front() below belongs to the
    // second press.
    journal.clear();
    first->setLocalZOrder(5);
    app.pressAt({50, 50});
    EXPECT_EQ(journal.front(), "first:began");
}

TEST_F(TouchTest, HiddenAndDetachedNodesAreNotOffered) {
    RefPtr<Node> panel = makeBox("panel", {0, 0}, {100, 100});
    RefPtr<Node> inside = makeBox("inside", {0, 0}, {100, 100});
    RefPtr<Node> detached = makeBox("detached", {0, 0}, {100, 100});
    scene->addChild(panel, 1);
    panel->addChild(inside);
    RefPtr<Node> below = makeBox("below", {0, 0}, {100, 100});
    scene->addChild(below);
    for (Node* n : {inside.get(), detached.get(), below.get()}) listenLikeButton(n, journal);

    // Hiding the parent must silence its child, whose own flag is untouched. The panel has z 1, so
    // inside would be offered the touch before below if it still counted.
    panel->setVisible(false);
    app.touchAt({50, 50});
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended"}));
}

TEST_F(TouchTest, ClaimedTouchFollowsMovesAndAccumulatesDistance) {
    RefPtr<Node> a = makeBox("a", {0, 0}, {100, 100});
    scene->addChild(a);
    std::vector<float> distances;
    TouchListener l;
    // Returning true claims the touch; without the claim neither of the callbacks below would run.
    l.onBegan = [&](Touch& t) { return a->hitTest(t.location); };
    l.onMoved = [&](Touch& t) { distances.push_back(t.movedDistance); };
    l.onEnded = [&](Touch& t) {
        distances.push_back(t.movedDistance);
        expectNear(t.startLocation, {10, 10});
        // At release the previous point is where the last move ended, (13, 19), not the (500, 19)
        // it came from.
        expectNear(t.previousLocation, {13, 19});
    };
    events().addTouchListener(a, std::move(l));
    app.pressAt({10, 10});
    app.moveBy({3, 4});
    app.moveBy({0, 5});
    // Leaving the node's rect keeps the claim.
    app.moveTo({500, 19});
    app.moveTo({13, 19});
    app.release();
    // Four moves and one release. The size is asserted before indexing, and it also proves that
    // onEnded and the checks in it ran.
    ASSERT_EQ(distances.size(), 5u);
    EXPECT_FLOAT_EQ(distances[0], 5);
    EXPECT_FLOAT_EQ(distances[1], 10);
    // Distance is path length, not displacement: 5 + 5, then 487 out to x 500 and 487 back, gives
    // 984 although the pointer ends near its start.
    EXPECT_FLOAT_EQ(distances[4], 10 + 487 * 2);
}

TEST_F(TouchTest, UnclaimedAndRemovedListenersGetNothingMore) {
    RefPtr<Node> a = makeBox("a", {0, 0}, {100, 100});
    RefPtr<Node> b = makeBox("b", {0, 0}, {100, 100});
    scene->addChild(a);
    scene->addChild(b);
    ListenerHandle ha = listenLikeButton(a, journal);
    TouchListener decline;
    decline.onBegan = [&](Touch&) {
        journal.push_back("b:declined");
        events().removeListener(ha);  // the node below closes before it is offered
        return false;
    };
    // A refused touch is not claimed, so this must stay silent when the touch is released.
    decline.onEnded = [&](Touch&) { journal.push_back("b:ended"); };
    // b was added after a at the same z, so it is asked first, and its onBegan runs while a is
    // still waiting for its turn.
    events().addTouchListener(b, std::move(decline));
    app.touchAt({50, 50});
    EXPECT_EQ(journal, (Journal{"b:declined"}));
}

TEST_F(TouchTest, NodeRemovedMidTouchGetsNoRelease) {
    RefPtr<Node> a = makeBox("a", {0, 0}, {100, 100});
    scene->addChild(a);
    listenLikeButton(a, journal);
    app.pressAt({50, 50});
    // The local RefPtr keeps the node alive, so it is leaving the scene, not being destroyed, that
    // must end the claim.
    a->removeFromParent();
    app.moveBy({1, 1});
    app.release();
    EXPECT_EQ(journal, (Journal{"a:began"}));
}

TEST_F(TouchTest, CancelReachesClaimer) {
    RefPtr<Node> a = makeBox("a", {0, 0}, {100, 100});
    scene->addChild(a);
    listenLikeButton(a, journal);
    app.pressAt({50, 50});
    app.cancel();
    // The cancel closes the touch in place of a release, so there is no ended entry.
    EXPECT_EQ(journal, (Journal{"a:began", "a:cancelled"}));
}

TEST_F(TouchTest, BackAndMenuKeysReachRunningNodeListenersOnly) {
    RefPtr<Node> screen = Node::create();
    RefPtr<Node> closed = Node::create();
    scene->addChild(screen);
    std::vector<std::pair<KeyCode, bool>> got;
    int closedCalls = 0;
    events().addKeyListener(screen, [&](KeyCode k, bool pressed) { got.emplace_back(k, pressed); });
    events().addKeyListener(closed, [&](KeyCode, bool) { ++closedCalls; });
    app.back();
    app.menu();
    // A key gives a press and a release, so two keys make four entries.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(KeyCode::Back, true));
    EXPECT_EQ(got[1], std::make_pair(KeyCode::Back, false));
    EXPECT_EQ(got[3], std::make_pair(KeyCode::Menu, false));
    EXPECT_EQ(closedCalls, 0);

    // screen is still held here, so the unchanged count shows that leaving the scene is enough to
    // silence its key listener.
    screen->removeFromParent();
    app.back();
    EXPECT_EQ(got.size(), 4u);
}

}  // namespace

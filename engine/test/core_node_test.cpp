/*
 * Checks the rules of the node tree: child order, lookup, single parent, enter and exit, cascading
 * colour and opacity, visibility, and bounding boxes. Each test builds a small tree by hand and
 * reads the results straight from the nodes. Only the enter and exit test runs a scene; the others
 * show that these rules hold for a tree that is not running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/test/CoreTestNodes.h"
#include "tests/support/TestApp.h"

using namespace engine;
using engine::test::LifeNode;
using engine::test::makeBox;

namespace {

class NodeTest : public ::testing::Test {
protected:
    test::TestApp app;
};

// Lists direct children only, in the order getChildren gives them, which the test below takes as
// the drawing order.
std::vector<std::string> names(const Node* n) {
    std::vector<std::string> out;
    for (auto& c : n->getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, DrawingOrderIsZThenAddition) {
    RefPtr<Node> root = Node::create();
    root->addChild(makeBox("a", {}, {}), 0);
    root->addChild(makeBox("b", {}, {}), -1);
    root->addChild(makeBox("c", {}, {}), 2);
    root->addChild(makeBox("d", {}, {}), 0);
    root->addChild(makeBox("e", {}, {}), -1);
    // z -1 gives b and e, 0 gives a and d, 2 gives c. Nodes with equal z keep the order in which
    // they were added.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    // Changing z on a child already in the tree must sort it again: -5 is below -1, so c moves
    // from last to first.
    root->getChildByName("c")->setLocalZOrder(-5);
    EXPECT_EQ(names(root).front(), "c");
}

TEST_F(NodeTest, LookupByNameTagAndDeep) {
    RefPtr<Node> root = Node::create();
    RefPtr<Node> panel = makeBox("panel", {}, {});
    RefPtr<Node> inner = makeBox("inner", {}, {});
    RefPtr<Node> cell = makeBox("cell", {}, {});
    root->addChild(panel, 0, 10);
    panel->addChild(inner, 0, 20);
    // This overload takes a name in place of a tag and overwrites the one from makeBox, so "cell"
    // can no longer be found below.
    inner->addChild(cell, 1, "renamed");
    EXPECT_EQ(root->getChildByTag(10), panel.get());
    EXPECT_EQ(root->getChildByTag(20), nullptr) << "tags are direct children only";
    EXPECT_EQ(root->getChildByTag(10)->getChildByTag(20), inner.get());
    // Lookup by name stops at direct children, as it does for tags; findDeep goes down through all
    // levels.
    EXPECT_EQ(root->getChildByName("inner"), nullptr);
    EXPECT_EQ(root->findDeep("inner"), inner.get());
    EXPECT_EQ(root->findDeep("renamed"), cell.get());
    EXPECT_EQ(root->findDeep("cell"), nullptr);
    EXPECT_EQ(root->findDeep(""), nullptr);
    // The typed form also checks the class: inner exists but is not a LifeNode, so the result is
    // null.
    EXPECT_EQ(root->findDeep<LifeNode>("inner"), nullptr);

    root->removeChildByTag(10);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(c);
    // The second add does not move the node. It stays with a, b remains empty, and the refusal is
    // logged.
    b->addChild(c);
    EXPECT_EQ(c->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(app.logs().contains("already has a parent"));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningTree) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<LifeNode> parent = LifeNode::create();
    RefPtr<LifeNode> child = LifeNode::create();
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(child->enters, 0) << "not running yet";
    app.run(scene);
    EXPECT_EQ(parent->enters, 1);
    EXPECT_EQ(child->enters, 1);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene.get());
    // Removing the parent takes the whole subtree out of the running scene. The local references
    // keep both nodes alive, so their counters can still be read.
    parent->removeFromParent();
    EXPECT_EQ(child->exits, 1);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getScene(), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    RefPtr<Node> box = Node::create();
    RefPtr<Node> label = Node::create();
    RefPtr<Node> icon = Node::create();
    box->addChild(label);
    label->addChild(icon);
    box->setOpacity(128);
    label->setOpacity(255);
    // Cascading is off at first, so the label shows its own 255 although its parent is at 128.
    EXPECT_EQ(label->getDisplayedOpacity(), 255);
    box->setCascadeOpacityEnabled(true);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(icon->getDisplayedOpacity(), 255) << "the label does not cascade";
    label->setCascadeOpacityEnabled(true);
    icon->setOpacity(128);
    // The box passes 128 to the label, and the icon multiplies that by its own share: 128 * 128 /
    // 255 is 64.25, shown as 64.
    EXPECT_EQ(icon->getDisplayedOpacity(), 64);

    box->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(label->getDisplayedColor(), Color3B::white());
    // Colour has its own switch, apart from opacity. A white label takes on exactly the colour of
    // the box.
    box->setCascadeColorEnabled(true);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, InvisibleAncestorHidesTheSubtree) {
    RefPtr<Node> a = Node::create(), b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    // The node's own flag is untouched; only the check through the ancestors sees the hidden
    // parent.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

TEST_F(NodeTest, AnchorScaleAndFlipInBoundingBox) {
    RefPtr<Node> n = makeBox("n", {100, 100}, {40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    // The width becomes 40 * 2 = 80 around the centre at 100, so x runs from 60 to 140, and y from
    // 90 to 110. If the minus sign were carried through, the left and right edges would change
    // places.
    n->setScaleX(-2);  // a mirrored figure keeps its box
    Rect r = n->getBoundingBox();
    EXPECT_FLOAT_EQ(r.minX(), 60);
    EXPECT_FLOAT_EQ(r.maxX(), 140);
    EXPECT_FLOAT_EQ(r.minY(), 90);
    EXPECT_FLOAT_EQ(r.maxY(), 110);
    EXPECT_TRUE(n->hitTest({139, 109}));
    // One unit past the right edge at 140.
    EXPECT_FALSE(n->hitTest({141, 100}));
}

}  // namespace

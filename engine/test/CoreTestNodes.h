#pragma once
// Small nodes the core tests drive: a frame display that records what it was shown, a
// node that counts its life-cycle calls, and a touch probe that hit-tests like a button.
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameDisplay.h"
#include "engine/core/Node.h"

namespace engine::test {

class FrameRecorder : public Node, public FrameDisplay {
public:
    static RefPtr<FrameRecorder> create(std::string initial) {
        RefPtr<FrameRecorder> r(new FrameRecorder());
        r->current_ = std::move(initial);
        return r;
    }
    void setDisplayFrameName(const std::string& name) override {
        current_ = name;
        shown.push_back(name);
    }
    std::string getDisplayFrameName() const override { return current_; }
    std::vector<std::string> shown;

private:
    std::string current_;
};

class LifeNode : public Node {
public:
    static RefPtr<LifeNode> create() { return RefPtr<LifeNode>(new LifeNode()); }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        ++exits;
        Node::onExit();
    }
    int enters = 0, exits = 0;
};

// Claims touches inside the node and writes "<name>:<phase>" to a shared journal.
inline ListenerHandle listenLikeButton(Node* node, std::vector<std::string>& journal,
                                       bool swallow = true) {
    TouchListener l;
    std::string name = node->getName();
    l.onBegan = [node, &journal, name](Touch& t) {
        if (!node->hitTest(t.location)) return false;
        journal.push_back(name + ":began");
        return true;
    };
    l.onMoved = [&journal, name](Touch&) { journal.push_back(name + ":moved"); };
    l.onEnded = [&journal, name](Touch&) { journal.push_back(name + ":ended"); };
    l.onCancelled = [&journal, name](Touch&) { journal.push_back(name + ":cancelled"); };
    l.swallow = swallow;
    return Director::getInstance()->getEventDispatcher().addTouchListener(node, std::move(l));
}

inline RefPtr<Node> makeBox(const std::string& name, Vec2 pos, Size size) {
    RefPtr<Node> n = Node::create();
    n->setName(name);
    n->setPosition(pos);
    n->setContentSize(size);
    return n;
}

}  // namespace engine::test

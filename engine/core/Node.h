#pragma once
// The scene-graph node. Children are kept alive by their parent (RefPtr). A node removed
// from the tree while a callback runs is destroyed at the end of the frame at the earliest
// (the director keeps it in its release pool), and nothing scheduled on it runs again.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Renderer;
class Action;
class Scene;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    ~Node() override;

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    void removeChildByTag(int tag);
    void removeChildByName(const std::string& name);
    Node* getParent() const { return parent_; }
    // Children in drawing order (z, then order of addition). Removing children while
    // iterating this list invalidates it: iterate a copy to remove as you go.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search through the whole subtree (not this node itself).
    Node* findDeep(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    template <class T>
    T* findDeep(const std::string& name) const {
        return dynamic_cast<T*>(findDeep(name));
    }
    // The scene this node is in, or null.
    Scene* getScene() const;
    // True while the node is attached to the running scene (callbacks may run).
    bool isRunning() const { return running_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Geometry (points; y up, origin lower left, like the design space).
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(Vec2 a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    const Size& getContentSize() const { return contentSize_; }
    // Box in the parent's space after scale and rotation (axis-aligned).
    Rect getBoundingBox() const;
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise like the engines phones use.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setFlippedX(bool f) { flippedX_ = f; }
    virtual void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    // Opacity and colour; with cascade on, children multiply by this node's displayed value.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    // Touch hit test: world point inside this node's content rect.
    virtual bool hitTest(Vec2 worldPoint) const;

    // Actions (run by the director's action manager; paused while not running).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers bound to this node; returns a handle for Scheduler::unschedule.
    uint64_t schedule(std::function<void(float)> fn, float interval, unsigned repeat = 0xffffffffu,
                      float delay = 0.f);
    uint64_t scheduleOnce(std::function<void()> fn, float delay);
    void unschedule(uint64_t handle);
    void unscheduleAll();
    // Explicit pause of this node's timers, actions and update() (independent of the tree).
    void pause();
    void resume();

    // Life cycle (called by the tree); overrides must call the base. onEnter runs once the
    // node and its children are running; onExit runs while they still are.
    virtual void onEnter();
    virtual void onExit();
    // Called once per frame before drawing for nodes that asked for it.
    virtual void update(float) {}
    void scheduleUpdate();
    void unscheduleUpdate();

    // Drawing: visit() walks the subtree in order; draw() paints this node only.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer&, const AffineTransform&) {}

    // Arbitrary per-node user value (cells keep their index, widgets their data).
    void setUserValue(long v) { userValue_ = v; }
    long getUserValue() const { return userValue_; }
    // Order of addition among siblings, used to break z ties.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

protected:
    Node();
    void sortChildrenIfNeeded() const;
    virtual void onContentSizeChanged() {}

private:
    friend class Director;
    void setParent(Node* p) { parent_ = p; }
    void enterTree();
    void exitTree();

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool flippedX_ = false, flippedY_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool running_ = false;
    bool updateScheduled_ = false;
    long userValue_ = 0;
    uint64_t orderOfArrival_ = 0;
};

// A full-screen container; the director runs one at a time.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene();
};

// A plain full-screen layer (screens derive from it).
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    Layer();
};

}  // namespace engine

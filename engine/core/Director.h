#pragma once
// Runs the scene, owns the clock, the scheduler, the action manager and the event
// dispatcher, and drives one frame at a time. Tests step frames with a fake clock.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;

class Director {
public:
    static Director* getInstance();
    // Tears the director down (tests); the next getInstance starts fresh.
    static void destroyInstance();
    // The director if one exists, without creating it (destructors, teardown paths).
    static Director* instanceIfAny();

    // Starts the first scene at once (it is running when this returns); with a scene
    // already running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Replaces the running scene, or runs it first when none runs. Takes effect at the start
    // of the next frame, so a scene may replace itself from its own callbacks.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Ends the client: the platform loop stops after this frame, settings are flushed.
    void end();
    bool isEnded() const { return ended_; }
    void setEndHandler(std::function<void()> fn) { endHandler_ = std::move(fn); }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // One frame: drain the main-thread queue, switch scene if asked, advance timers and
    // actions by dt, call update() of nodes that asked, draw when a renderer is set,
    // release what was removed during the frame, and now and then let idle pictures go.
    void mainLoop(float dt);
    // Time accumulated by mainLoop since start (the engine clock).
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frames_; }
    // Every kIdleSweepFrames frames, pictures from files that no frame drew for kIdleFrames
    // (half a minute at 30 frames a second) let go of their memory, and every kIdleFrames
    // frames the allocator hands what it keeps unused back to the system.
    static constexpr uint64_t kIdleSweepFrames = 150;
    static constexpr uint64_t kIdleFrames = 900;

    // Wall clock ("device epoch seconds"); injectable for tests.
    void setEpochSource(std::function<double()> source);
    double getEpochSeconds() const;

    // Geometry set by the view (design size, visible size, visible origin).
    void setFrameGeometry(Size design, Size visible, Vec2 origin);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Installed by the render layer: begins the frame, visits the scene, presents. Called at
    // the end of each mainLoop with the running scene, only while a renderer is set, so
    // the core never includes render headers.
    void setFrameRenderer(std::function<void(Scene*)> fn) { frameRenderer_ = std::move(fn); }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *dispatcher_; }

    // Keeps an object alive until the end of the current frame.
    void deferRelease(Ref* object);
    // Nodes whose update() runs every frame.
    void addUpdateNode(Node* node);
    void removeUpdateNode(Node* node);

    ~Director();

private:
    void releaseIdleMemory();
    Director();
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool ended_ = false;
    std::function<void()> endHandler_;
    double animationInterval_ = 1.0 / 30.0;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    std::function<double()> epochSource_;
    std::function<void(Scene*)> frameRenderer_;
    bool endHandled_ = false;
    bool updatingNodes_ = false;
    void switchScene();
    void drainReleasePool();
    Size designSize_{1152, 768}, visibleSize_{1152, 768};
    Vec2 visibleOrigin_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::vector<RefPtr<Ref>> releasePool_;
    std::vector<Node*> updateNodes_;
};

}  // namespace engine

#include "engine/core/Director.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/core/UserDefault.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

Director* s_instance = nullptr;

double realEpochSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Director* Director::getInstance() {
    if (!s_instance) s_instance = new Director();
    return s_instance;
}

Director* Director::instanceIfAny() {
    return s_instance;
}

void Director::destroyInstance() {
    // The pointer stays valid while the tree is torn down: node destructors unregister
    // themselves from the director's subsystems.
    delete s_instance;
    s_instance = nullptr;
}

Director::Director()
    : epochSource_(realEpochSeconds),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    if (runningScene_ && runningScene_->isRunning()) runningScene_->exitTree();
    runningScene_.reset();
    nextScene_.reset();
    drainReleasePool();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    dispatcher_->removeAllListeners();
    drainReleasePool();
    updateNodes_.clear();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    runningScene_->enterTree();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    nextScene_ = scene;
}

void Director::switchScene() {
    RefPtr<Scene> next = std::move(nextScene_);
    if (!next || next == runningScene_) return;
    RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        deferRelease(old.get());
        if (old->isRunning()) old->exitTree();
    }
    runningScene_ = next;
    runningScene_->enterTree();
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    if (UserDefault* ud = UserDefault::instanceIfAny()) ud->flush();
    if (endHandler_ && !endHandled_) {
        endHandled_ = true;
        endHandler_();
    }
}

void Director::mainLoop(float dt) {
    MainThreadQueue::instance().drain();
    if (nextScene_) switchScene();

    totalTime_ += dt;
    ++frames_;
    scheduler_->update(dt);
    actionManager_->update(dt);

    // Nodes added while updating start next frame; removed ones are nulled, then compacted.
    updatingNodes_ = true;
    size_t count = updateNodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* n = updateNodes_[i];
        if (!n || !n->isRunning() || scheduler_->isTargetPaused(n)) continue;
        RefPtr<Node> keep(n);
        n->update(dt);
    }
    updatingNodes_ = false;
    std::erase(updateNodes_, nullptr);

    if (renderer_ && frameRenderer_ && runningScene_) frameRenderer_(runningScene_.get());
    drainReleasePool();
    if (frames_ % kIdleSweepFrames == 0) releaseIdleMemory();
}

void Director::releaseIdleMemory() {
    // Pictures of screens not open give their memory back; drawn again, they are decoded
    // from their files again.
    TextureCache* cache = TextureCache::existing();
    const bool went = cache && cache->letGoIdle(frames_, kIdleFrames) > 0;
#ifdef __GLIBC__
    // The allocator keeps freed blocks, pictures' and the churn of texts and answers alike,
    // to itself until asked: give them back after a sweep that freed pictures, and now and
    // then anyway, so a long session's footprint stays where it was.
    if (went || frames_ % kIdleFrames == 0) malloc_trim(0);
#else
    (void)went;
#endif
}

void Director::drainReleasePool() {
    // Destructors may hand more objects to the pool; keep going until it stays empty.
    while (!releasePool_.empty()) {
        std::vector<RefPtr<Ref>> batch;
        batch.swap(releasePool_);
        batch.clear();
    }
}

void Director::setEpochSource(std::function<double()> source) {
    epochSource_ = source ? std::move(source) : std::function<double()>(realEpochSeconds);
}

double Director::getEpochSeconds() const {
    return epochSource_();
}

void Director::setFrameGeometry(Size design, Size visible, Vec2 origin) {
    designSize_ = design;
    visibleSize_ = visible;
    visibleOrigin_ = origin;
}

void Director::deferRelease(Ref* object) {
    if (object) releasePool_.emplace_back(object);
}

void Director::addUpdateNode(Node* node) {
    if (!node || std::find(updateNodes_.begin(), updateNodes_.end(), node) != updateNodes_.end())
        return;
    updateNodes_.push_back(node);
}

void Director::removeUpdateNode(Node* node) {
    auto it = std::find(updateNodes_.begin(), updateNodes_.end(), node);
    if (it == updateNodes_.end()) return;
    if (updatingNodes_) {
        *it = nullptr;
    } else {
        updateNodes_.erase(it);
    }
}

}  // namespace engine

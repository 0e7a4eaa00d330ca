#pragma once
// Headless harness for tests: a fresh director with a fake clock and no window, settings
// and data directories in a temporary folder, and input driven through the real
// dispatcher. A GoogleTest fixture holds one TestApp per test.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace engine::test {

// Collects log lines, debug lines included, while alive (and restores stderr logging and
// the level afterwards).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // True when some captured line contains the text.
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogLevel savedLevel_;
};

class TestApp {
public:
    TestApp();
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    Director* director() const { return Director::getInstance(); }
    // Runs (or replaces) the scene and steps one frame so a replacement takes effect.
    void run(Scene* scene);
    Scene* scene() const { return Director::getInstance()->getRunningScene(); }

    // Frames at the director's frame interval.
    void step(int frames = 1);
    // Whole frames until exactly `seconds` have passed (the last frame may be shorter).
    void advance(double seconds);
    // Steps frames (each drains the main-thread queue) until pred holds; false when the
    // wall-clock limit passes first.
    bool runUntil(const std::function<bool()>& pred, double wallSecondsLimit = 10);

    // The first child of the running scene that is a T (a screen opened on it); null when none.
    template <class T>
    T* sceneChild() const {
        Scene* s = scene();
        if (!s) return nullptr;
        for (const auto& child : s->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    // Deep search from the running scene; null when absent.
    Node* find(const std::string& name) const;
    template <class T>
    T* find(const std::string& name) const {
        return dynamic_cast<T*>(find(name));
    }
    // The node's centre in world space.
    static Vec2 centreOf(const Node* node);

    // Input through the real dispatcher. tap/press fail the test when the node is missing.
    bool tap(const std::string& name);
    // The same for the node of that name at or below root (names repeat across screens).
    bool tapIn(const Node* root, const std::string& name);
    bool press(const std::string& name);
    void pressAt(Vec2 worldPoint);
    void moveBy(Vec2 delta);
    void moveTo(Vec2 worldPoint);
    void release();
    void cancel();
    void touchAt(Vec2 worldPoint);
    bool isTouching() const { return touching_; }
    void back();
    void menu();

    // The device clock: starts at a fixed date and advances with the stepped frames.
    void setEpoch(double seconds);
    double epoch() const;

    LogCapture& logs() { return logs_; }
    // Per-test temporary folder (settings under config/, writable data under data/).
    const std::string& tempDir() const { return tempDir_; }
    std::string configDir() const { return tempDir_ + "/config"; }
    std::string dataDir() const { return tempDir_ + "/data"; }

    // Extra resets other libraries need between tests (caches, singletons); run when a
    // TestApp is made and when it goes.
    static void addGlobalReset(std::function<void()> reset);

private:
    void resetGlobals();

    LogCapture logs_;
    std::string tempDir_;
    std::string savedConfigHome_, savedDataHome_;
    bool hadConfigHome_ = false, hadDataHome_ = false;
    double epochBase_ = 1700000000.0;
    double epochSetAt_ = 0;
    Vec2 touchPoint_;
    bool touching_ = false;
};

}  // namespace engine::test

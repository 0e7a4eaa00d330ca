/*
 * Runs the engine for one test without real time or input devices: frames come from calling
 * mainLoop directly, and the epoch clock is computed from the director's total time, so it moves
 * with the stepped frames. Construction points the config and data variables at a temporary folder
 * and then clears the singletons, so nothing from an earlier test carries over; destruction clears
 * them again before the environment is put back. The touch calls share one simulated finger, whose
 * state lives in touching_ and touchPoint_.
 */
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/UserDefault.h"

namespace engine::test {
namespace {

std::vector<std::function<void()>>& globalResets() {
    // A function-local static is built on first use, so other source files can register resets
    // during static initialisation whatever the order.
    static std::vector<std::function<void()>> resets;
    return resets;
}

std::string makeTempDir() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string templ = base + "/mora-test-XXXXXX";
    // mkdtemp rewrites the six X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot create a temporary directory under " << base;
        return base;
    }
    return buf.data();
}

void saveEnv(const char* name, std::string& saved, bool& had) {
    const char* v = getenv(name);
    // Tells an unset variable from one set to an empty string, so that restoreEnv() can unset it
    // again instead of leaving it empty.
    had = v != nullptr;
    saved = v ? v : "";
}

void restoreEnv(const char* name, const std::string& saved, bool had) {
    if (had)
        setenv(name, saved.c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

LogCapture::LogCapture() : savedLevel_(logLevel()) {
    setLogLevel(LogLevel::Debug);
    setLogSink([this](const std::string& line) {
        // Lines may be logged from other threads, so the readers below take the same lock.
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink captures this, so it has to be detached before lines_ and mutex_ are destroyed.
    setLogSink(nullptr);
    setLogLevel(savedLevel_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogCapture::count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const auto& l : lines_) n += l.find(text) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void TestApp::addGlobalReset(std::function<void()> reset) {
    // An empty function is dropped here because calling it in resetGlobals() would throw.
    if (reset) globalResets().push_back(std::move(reset));
}

void TestApp::resetGlobals() {
    // The director goes before the queue is cleared, so work posted during its teardown is dropped
    // too. Registered resets run later, in the order they were added, when the engine's own
    // singletons are already gone.
    Director::destroyInstance();
    MainThreadQueue::instance().clear();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    for (auto& reset : globalResets()) reset();
    resetLogOnce();
}

TestApp::TestApp() {
    tempDir_ = makeTempDir();
    saveEnv("MORA_CONFIG_HOME", savedConfigHome_, hadConfigHome_);
    saveEnv("MORA_DATA_HOME", savedDataHome_, hadDataHome_);
    setenv("MORA_CONFIG_HOME", configDir().c_str(), 1);
    setenv("MORA_DATA_HOME", dataDir().c_str(), 1);
    resetGlobals();
    Director* d = Director::getInstance();
    // This has to follow resetGlobals(), which destroys the director that would hold the source.
    d->setEpochSource([this] { return epoch(); });
}

TestApp::~TestApp() {
    // The director's epoch source captures this, so the director must go before this object does.
    // The variables still name the temporary folder at this point, so teardown code that looks
    // them up does not see the user's own settings.
    resetGlobals();
    restoreEnv("MORA_CONFIG_HOME", savedConfigHome_, hadConfigHome_);
    restoreEnv("MORA_DATA_HOME", savedDataHome_, hadDataHome_);
    std::error_code ec;
    // When makeTempDir() fails it returns the shared base directory; the prefix check is what
    // stops that from being deleted.
    if (tempDir_.find("/mora-test-") != std::string::npos)
        std::filesystem::remove_all(tempDir_, ec);
}

void TestApp::run(Scene* scene) {
    Director* d = director();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
        step();
    } else {
        // Unlike a replacement, the first scene is started without stepping a frame.
        d->runWithScene(scene);
    }
}

void TestApp::step(int frames) {
    Director* d = director();
    for (int i = 0; i < frames; ++i) d->mainLoop(static_cast<float>(d->getAnimationInterval()));
}

void TestApp::advance(double seconds) {
    Director* d = director();
    double frame = d->getAnimationInterval();
    double target = d->getTotalTime() + seconds;
    // A remainder below this is rounding, not a frame of its own.
    constexpr double kSlack = 1e-9;
    // With an interval of 1/60, advance(0.04) runs two full frames and then one of about 0.0067 s.
    // The break after the short frame ends the loop even if the cast to float leaves the total
    // slightly off the target.
    while (target - d->getTotalTime() > kSlack) {
        double left = target - d->getTotalTime();
        d->mainLoop(static_cast<float>(left < frame ? left : frame));
        if (left < frame) break;
    }
}

bool TestApp::runUntil(const std::function<bool()>& pred, double wallSecondsLimit) {
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::duration<double>(wallSecondsLimit);
    // Checked before the first step, so a condition that already holds costs no frame.
    if (pred()) return true;
    while (clock::now() < deadline) {
        step();
        if (pred()) return true;
        // Give network and loader threads a chance when nothing has arrived yet.
        if (MainThreadQueue::instance().pending() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, since another thread may have met the condition during the final sleep.
    return pred();
}

Node* TestApp::find(const std::string& name) const {
    Scene* s = scene();
    if (!s) return nullptr;
    if (s->getName() == name) return s;
    return s->findDeep(name);
}

Vec2 TestApp::centreOf(const Node* node) {
    Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

bool TestApp::tap(const std::string& name) {
    if (!press(name)) return false;
    release();
    return true;
}

bool TestApp::tapIn(const Node* root, const std::string& name) {
    const Node* n = !root ? nullptr : root->getName() == name ? root : root->findDeep(name);
    if (!n) {
        ADD_FAILURE() << "no node named '" << name << "' below '" << (root ? root->getName() : "")
                      << "'";
        return false;
    }
    touchAt(centreOf(n));
    return true;
}

bool TestApp::press(const std::string& name) {
    Node* n = find(name);
    if (!n) {
        ADD_FAILURE() << "no node named '" << name << "' in the running scene";
        return false;
    }
    // Only a world point is sent, so the dispatcher decides which node receives the touch; the
    // named node just supplies the position.
    pressAt(centreOf(n));
    return true;
}

void TestApp::pressAt(Vec2 worldPoint) {
    // Every touch uses id 0, so an unfinished one is ended first to keep each Began paired with an
    // end.
    if (touching_) release();
    touching_ = true;
    touchPoint_ = worldPoint;
    director()->getEventDispatcher().dispatchTouch(TouchPhase::Began, 0, worldPoint);
}

void TestApp::moveBy(Vec2 delta) {
    // Relative to the last point, so two moves by (10, 0) end 20 to the right of the press.
    moveTo(touchPoint_ + delta);
}

void TestApp::moveTo(Vec2 worldPoint) {
    if (!touching_) {
        ADD_FAILURE() << "move without a press";
        return;
    }
    touchPoint_ = worldPoint;
    director()->getEventDispatcher().dispatchTouch(TouchPhase::Moved, 0, worldPoint);
}

void TestApp::release() {
    if (!touching_) return;
    // Cleared before dispatching, so a handler that calls release() or cancel() cannot end the
    // same touch twice.
    touching_ = false;
    director()->getEventDispatcher().dispatchTouch(TouchPhase::Ended, 0, touchPoint_);
}

void TestApp::cancel() {
    if (!touching_) return;
    touching_ = false;
    director()->getEventDispatcher().dispatchTouch(TouchPhase::Cancelled, 0, touchPoint_);
}

void TestApp::touchAt(Vec2 worldPoint) {
    pressAt(worldPoint);
    release();
}

void TestApp::back() {
    auto& events = director()->getEventDispatcher();
    events.dispatchKey(KeyCode::Back, true);
    events.dispatchKey(KeyCode::Back, false);
}

void TestApp::menu() {
    auto& events = director()->getEventDispatcher();
    events.dispatchKey(KeyCode::Menu, true);
    events.dispatchKey(KeyCode::Menu, false);
}

void TestApp::setEpoch(double seconds) {
    epochBase_ = seconds;
    epochSetAt_ = director()->getTotalTime();
}

double TestApp::epoch() const {
    // After setEpoch(1000) at total time 5, a total time of 7.5 gives 1002.5.
    return epochBase_ + (Director::getInstance()->getTotalTime() - epochSetAt_);
}

}  // namespace engine::test

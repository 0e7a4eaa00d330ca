/*
 * Carries a screen through its life: it loads the layout, binds buttons, listens for events and
 * runs timers. Closing removes the listeners and detaches the screen, while the destructor takes
 * its remaining timers out of LogoutSequence's care. A tracked timer is known to the node, to
 * LogoutSequence and to trackedTimers_, and repeatTracked and stopTracked keep the three in step.
 */
#include "src/ScreenLayer.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "src/LogoutSequence.h"

namespace mora {

template <class Base>
ScreenLayer<Base>::~ScreenLayer() {
    // The node's own teardown cancels the timers; log-out only has to stop minding them.
    for (engine::TimerHandle handle : trackedTimers_) LogoutSequence::forgetTimer(handle);
}

template <class Base>
void ScreenLayer<Base>::close() {
    listeners_.removeAll();
    // This comes last because detaching may release the last reference and destroy the screen; no
    // member may be touched after it.
    this->removeFromParent();
}

template <class Base>
void ScreenLayer<Base>::replaceWith(engine::Node* screen) {
    engine::RefPtr<engine::Node> parent(this->getParent());
    // The listeners go before the new screen is added, so an event sent while it is being added no
    // longer reaches this one. Without a parent or a new screen, this one still closes.
    listeners_.removeAll();
    if (parent && screen) parent->addChild(screen, this->getLocalZOrder());
    close();
}

template <class Base>
engine::Node* ScreenLayer<Base>::loadLayout(const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    auto root = engine::ui::LayoutReader::load(name, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    this->addChild(root);
    // root_ is a plain pointer and does not keep the layout alive; the child list has to do that.
    root_ = root.get();
    return root_;
}

template <class Base>
engine::ui::Button* ScreenLayer<Base>::onClick(const std::string& name, std::function<void()> fn) {
    auto* button = seek<engine::ui::Button>(name);
    button->addClickEventListener([fn = std::move(fn)](engine::ui::Widget*) { fn(); });
    return button;
}

template <class Base>
void ScreenLayer<Base>::listen(const std::string& event, std::function<void()> fn) {
    listeners_.add(event, [this, fn = std::move(fn)] {
        engine::RefPtr<engine::Node> keep(this);
        fn();
    });
}

template <class Base>
void ScreenLayer<Base>::listen(const std::string& event,
                               std::function<void(std::optional<int>)> fn) {
    listeners_.add(event, [this, fn = std::move(fn)](std::optional<int> tag) {
        engine::RefPtr<engine::Node> keep(this);
        fn(tag);
    });
}

template <class Base>
engine::TimerHandle ScreenLayer<Base>::repeatTracked(std::function<void(float)> fn, float interval,
                                                     float delay) {
    engine::TimerHandle handle =
        this->schedule(std::move(fn), interval, engine::kRepeatForever, delay);
    LogoutSequence::trackTimer(handle);
    trackedTimers_.push_back(handle);
    return handle;
}

template <class Base>
void ScreenLayer<Base>::stopTracked(engine::TimerHandle& handle) {
    if (!handle) return;
    this->unschedule(handle);
    LogoutSequence::forgetTimer(handle);
    std::erase(trackedTimers_, handle);
    // Cleared last, because the calls above need the value; a second call then returns at the top.
    handle = 0;
}

// The member definitions are in this source file, so a screen on another base needs its own line
// here and an extern one in the header, or it will not link.
template class ScreenLayer<engine::Layer>;
template class ScreenLayer<engine::Scene>;

}  // namespace mora

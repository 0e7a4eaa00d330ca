#pragma once
// The skeleton of a screen built from a layout file. A screen derives from it (a layer by
// default; ScreenLayer<engine::Scene> for one the director runs as a scene), keeps its
// constructor protected and is built by its create():
//
//   class GoldLayer : public ScreenLayer<> {
//   public:
//       static constexpr const char* kLayout = "ui/gold/GoldLayer";
//       static engine::RefPtr<GoldLayer> create() {
//           engine::RefPtr<GoldLayer> layer(new GoldLayer());
//           layer->build();
//           return layer;
//       }
//   private:
//       void build() {
//           loadLayout(kLayout);                           // visible size, at the origin
//           gold_ = seek<engine::ui::Text>("Gold_Label");  // bound once, by name
//           onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
//           listen("Update_Main", [this] { refresh(); });
//       }
//       ...
//   };
//
// Lookups go through engine::ui::seek, so a missing or wrongly typed widget stops tests and
// debug builds with the layout and widget names (a placeholder in release builds); what a
// screen binds is also listed in res/ui/bindings/<feature>.json, which the layout check
// holds against every layout file. Every named-event listener goes into the screen's own
// ListenerList: close(), stopListening() and the destructor remove exactly those, never
// another owner's listeners of the same event. A listener runs with the screen kept alive,
// so it may close the screen.
//
// A repeating timer that log-out must stop (countdowns, polls, retries) is started with
// repeatTracked(), which puts it in LogoutSequence's care; stopTracked() ends it and takes
// it out again, and the destructor forgets those still running.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/WidgetLookup.h"
#include "src/ListenerList.h"

namespace engine::ui {
class Button;
}

namespace mora {

template <class Base = engine::Layer>
class ScreenLayer : public Base {
public:
    ~ScreenLayer() override;

    // Removes this screen's listeners, then the screen from its parent.
    virtual void close();
    // Another screen in this one's place: this screen's listeners go, the other is added to
    // the same parent at the same z-order, then this one closes.
    void replaceWith(engine::Node* screen);

protected:
    ScreenLayer() = default;

    // Loads the layout for the visible size, places it at the visible origin and adds it to
    // the screen. Its root is where seek() looks from then on; a screen that builds a
    // second layout later (a dialog over itself, a board built again) calls it again.
    engine::Node* loadLayout(const std::string& name);
    // The root of the last layout loaded; null before the first.
    engine::Node* layoutRoot() const { return root_; }

    // The widget of that name and kind in the layout.
    template <class T>
    T* seek(const std::string& name) const {
        return engine::ui::seek<T>(root_, name);
    }
    // The same below a part of it (a panel, a cell's own layout).
    template <class T>
    static T* seek(engine::Node* under, const std::string& name) {
        return engine::ui::seek<T>(under, name);
    }
    // The layout's button of that name, running fn on every click.
    engine::ui::Button* onClick(const std::string& name, std::function<void()> fn);

    void listen(const std::string& event, std::function<void()> fn);
    // For the events that carry a tag.
    void listen(const std::string& event, std::function<void(std::optional<int>)> fn);
    void stopListening() { listeners_.removeAll(); }

    engine::TimerHandle repeatTracked(std::function<void(float)> fn, float interval,
                                      float delay = 0.f);
    // A delay that the next frame meets: a timer that starts with it runs first on the
    // screen's first frame, then every interval (a delay of 0 waits one interval).
    static constexpr float kFirstFrame = 1e-3f;
    // Does nothing for 0; the handle reads 0 afterwards.
    void stopTracked(engine::TimerHandle& handle);

private:
    engine::Node* root_ = nullptr;
    ListenerList listeners_;
    std::vector<engine::TimerHandle> trackedTimers_;
};

extern template class ScreenLayer<engine::Layer>;
extern template class ScreenLayer<engine::Scene>;

}  // namespace mora

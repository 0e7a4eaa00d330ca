#pragma once
// A tick box: a tap toggles it and reports Selected or Unselected; setSelected changes the
// state quietly (screens set the initial state without hearing about it).
#include <functional>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using EventCallback = std::function<void(CheckBox* sender, EventType type)>;

    static RefPtr<CheckBox> create();
    // The box, and the tick drawn over it while selected.
    static RefPtr<CheckBox> create(const std::string& background, const std::string& cross);
    ~CheckBox() override;

    void loadTextures(const std::string& background, const std::string& cross,
                      const std::string& backgroundDisabled = {},
                      const std::string& crossDisabled = {});
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    bool hasTouchHandler() const override { return eventCallback_ || Widget::hasTouchHandler(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    CheckBox();
    void onClicked() override;

private:
    RefPtr<Scale9Sprite> background_, cross_, backgroundDisabled_, crossDisabled_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui

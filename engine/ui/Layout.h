#pragma once
// A plain container widget (the layout files' Layout and Panel): a size, an optional
// background colour or image, and optional clipping of its children to its box. Touch is
// off by default, so a panel lets touches through unless a screen turns it on.
#include <optional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

class Scale9Sprite;

class Layout : public Widget, public ClippingArea {
public:
    static RefPtr<Layout> create();
    static RefPtr<Layout> create(Size size);
    ~Layout() override;

    void setBackgroundColor(Color3B color, uint8_t opacity = 255);
    void clearBackgroundColor() { background_.reset(); }
    std::optional<Color4B> getBackgroundColor() const { return background_; }
    // An atlas frame name, or a file when no frame of that name is loaded; stretched over
    // the box (nine-sliced when cap insets are given).
    void setBackgroundImage(const std::string& frameOrFile);
    void setBackgroundImageCapInsets(const Rect& insets);
    void clearBackgroundImage();
    const std::string& getBackgroundImageName() const { return backgroundName_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    bool clipContains(Vec2 worldPoint) const override;
    bool isClippingActive() const override { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Layout();
    void onContentSizeChanged() override;

private:
    std::optional<Color4B> background_;
    std::string backgroundName_;
    RefPtr<Scale9Sprite> backgroundImage_;
    bool clipping_ = false;
};

using Panel = Layout;

}  // namespace engine::ui

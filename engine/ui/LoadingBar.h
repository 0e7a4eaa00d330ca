#pragma once
// A progress bar: the picture shown over the first `percent` of its width, growing from
// the left or from the right. Percent is clamped to 0..100.
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(const std::string& frameOrFile, float percent = 0);
    ~LoadingBar() override;

    void loadTexture(const std::string& frameOrFile);
    const std::string& getTextureName() const { return name_; }
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setContentSize(Size size) override;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    LoadingBar();

private:
    std::string name_;
    RefPtr<SpriteFrame> frame_;
    float percent_ = 0;
    Direction direction_ = Direction::Left;
    bool customSize_ = false;
};

}  // namespace engine::ui

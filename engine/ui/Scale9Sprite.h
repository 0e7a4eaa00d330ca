#pragma once
// A picture stretched to its content size; with nine-slicing on, the corners keep their
// size, the edges stretch along one axis and the centre along both. Cap insets name the
// centre part in the picture's pixels (origin top left); a zero rectangle takes the middle
// third. A picture that cannot be found is drawn as a labelled box.
#include <string>

#include "engine/core/FrameDisplay.h"
#include "engine/core/Node.h"
#include "engine/render/PlaceholderBox.h"
#include "engine/render/SpriteFrame.h"

namespace engine::ui {

class Scale9Sprite : public Node, public FrameDisplay {
public:
    static RefPtr<Scale9Sprite> create();
    // The content size starts as the picture's size.
    static RefPtr<Scale9Sprite> create(const std::string& frameOrFile, const Rect& capInsets = {});

    // Keeps the content size when one was set, else takes the picture's size.
    void setPicture(const std::string& frameOrFile);
    void setSpriteFrame(SpriteFrame* frame, const std::string& name = {});
    const std::string& getPictureName() const { return name_; }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isPlaceholder() const { return !frame_ || !frame_->getTexture(); }
    Size getOriginalSize() const;

    void setCapInsets(const Rect& insets) { insets_ = insets; }
    const Rect& getCapInsets() const { return insets_; }
    // Off: the whole picture is stretched.
    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }

    void setDisplayFrameName(const std::string& frameName) override { setPicture(frameName); }
    std::string getDisplayFrameName() const override { return name_; }

    void setContentSize(Size s) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Scale9Sprite();

private:
    RefPtr<SpriteFrame> frame_;
    std::string name_;
    Rect insets_;
    bool scale9_ = true;
    bool sizeSet_ = false;
    PlaceholderBox placeholder_;
};

}  // namespace engine::ui

#pragma once
// A picture widget (atlas frame or file); animations drive it by frame name. Its size is
// the picture's unless one is set, and nine-slicing may be turned on.
#include <string>

#include "engine/core/FrameDisplay.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget, public FrameDisplay {
public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& frameOrFile);
    ~ImageView() override;

    void loadTexture(const std::string& frameOrFile);
    const std::string& getTextureName() const { return image_->getPictureName(); }
    // True while the picture could not be found and a labelled box stands in.
    bool isPlaceholder() const { return image_->isPlaceholder(); }
    void setScale9Enabled(bool enabled) { image_->setScale9Enabled(enabled); }
    void setCapInsets(const Rect& insets) { image_->setCapInsets(insets); }
    void setContentSize(Size size) override;
    void ignoreContentAdaptWithSize(bool ignore);

    void setDisplayFrameName(const std::string& frameName) override { loadTexture(frameName); }
    std::string getDisplayFrameName() const override { return image_->getPictureName(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ImageView();

private:
    RefPtr<Scale9Sprite> image_;
    bool customSize_ = false;
};

}  // namespace engine::ui

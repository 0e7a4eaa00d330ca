#pragma once
// A node showing one picture: an atlas frame by name, or a whole image file. A frame or file
// that cannot be found is drawn as a labelled box and logged once; nothing is thrown.
#include <string>

#include "engine/core/FrameDisplay.h"
#include "engine/core/Node.h"
#include "engine/render/PlaceholderBox.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Sprite : public Node, public FrameDisplay {
public:
    static RefPtr<Sprite> create();
    // An image file through the texture cache ("ui/main/main_bg.jpg").
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture* texture);

    // Looks the name up in the sprite frame cache; the content size becomes the frame's size.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // True while a placeholder box is drawn in place of the art.
    bool isPlaceholder() const { return !frame_ || !frame_->getTexture(); }

    void setDisplayFrameName(const std::string& frameName) override { setSpriteFrame(frameName); }
    std::string getDisplayFrameName() const override { return displayName_; }

    // Where the frame's pixels land in node space: a frame trimmed by the packer sits inside
    // its untrimmed box, shifted by its offset; one stored downscaled covers its part at full
    // size. A content size other than the frame's stretches the whole box. Empty without a
    // frame.
    Rect getFrameDestRect() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Sprite();

private:
    void showMissing(const std::string& name, const char* what);

    RefPtr<SpriteFrame> frame_;
    std::string displayName_;
    PlaceholderBox placeholder_;
};

}  // namespace engine

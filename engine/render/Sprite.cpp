/*
 * Turns whatever picture a sprite is given into one SpriteFrame and draws that. The name setters
 * look the picture up in a cache and pass on what they find; a bare texture is wrapped in a frame
 * covering all of it, so frame_ is the single source for drawing. A failed lookup ends in
 * showMissing, which clears frame_ and makes draw take the placeholder path.
 */
#include "engine/render/Sprite.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s = create();
    s->setTexture(file);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    RefPtr<Sprite> s = create();
    s->setTexture(texture);
    return s;
}

void Sprite::showMissing(const std::string& name, const char* what) {
    // The texture cache has already named an image it could not load.
    if (std::string_view(what) == "frame")
        logOnce("missing frame " + name, "sprite: frame '%s' not found, drawing a placeholder",
                name.c_str());
    frame_ = nullptr;
    displayName_ = name;
    // A sprite that already has a size keeps it, so the box fills the area of the earlier picture;
    // kDefaultSize applies only when a side is zero or negative.
    if (getContentSize().width <= 0 || getContentSize().height <= 0)
        setContentSize(PlaceholderBox::kDefaultSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setSpriteFrame(f);
        // Must follow the call above, which stores the frame's own name: an alias would otherwise
        // be reported under its target's name.
        displayName_ = frameName;
        return;
    }
    showMissing(frameName, "frame");
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        showMissing("(none)", "frame");
        return;
    }
    frame_ = frame;
    displayName_ = frame->getName();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTexture(const std::string& file) {
    if (Texture* t = TextureCache::getInstance()->addImage(file)) {
        setTexture(t);
        displayName_ = file;
        return;
    }
    showMissing(file, "image");
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        showMissing("(none)", "image");
        return;
    }
    Size s = texture->getContentSize();
    RefPtr<SpriteFrame> f = SpriteFrame::create(texture, Rect(0, 0, s.width, s.height));
    // Set before setSpriteFrame, which copies the name into displayName_.
    f->setName(texture->getKey());
    setSpriteFrame(f.get());
}

// Works in the frame's untrimmed box first and scales last. For a 100x80 original, a 60x40 part
// and offset (5, -10), x is 20 + 5 = 25 and y is 20 - 10 = 10; flipped in x it becomes 100 - 25 -
// 60 = 15. A content width of 200 then doubles x and the width.
Rect Sprite::getFrameDestRect() const {
    if (!frame_) return Rect();
    const Size cs = getContentSize();
    const Size& orig = frame_->getOriginalSize();
    const Size part = frame_->getPartSize();
    const Vec2 off = frame_->getOffset();
    float sx = orig.width > 0 ? cs.width / orig.width : 1;
    float sy = orig.height > 0 ? cs.height / orig.height : 1;
    float x = (orig.width - part.width) / 2 + off.x;
    float y = (orig.height - part.height) / 2 + off.y;
    if (isFlippedX()) x = orig.width - x - part.width;
    if (isFlippedY()) y = orig.height - y - part.height;
    return Rect(x * sx, y * sy, part.width * sx, part.height * sy);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    uint8_t opacity = getDisplayedOpacity();
    if (isPlaceholder()) {
        placeholder_.draw(renderer, world, getContentSize(), displayName_, opacity);
        return;
    }
    renderer.drawTexture(*frame_->getTexture(), frame_->getRect(), frame_->isRotated(),
                         getFrameDestRect(), world, Color4B(getDisplayedColor(), opacity),
                         isFlippedX(), isFlippedY());
}

}  // namespace engine

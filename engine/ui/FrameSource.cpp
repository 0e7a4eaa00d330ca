#include "engine/ui/FrameSource.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {

RefPtr<SpriteFrame> resolveFrame(const std::string& name) {
    if (name.empty()) return nullptr;
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return f;
    Texture* cached = TextureCache::getInstance()->getTextureForKey(name);
    if (cached || FileUtils::getInstance()->isFileExist(name)) {
        if (Texture* t = cached ? cached : TextureCache::getInstance()->addImage(name)) {
            Size s = t->getContentSize();
            RefPtr<SpriteFrame> f = SpriteFrame::create(t, Rect(0, 0, s.width, s.height));
            f->setName(name);
            return f;
        }
    }
    logOnce("ui missing art " + name, "ui: frame or image '%s' not found, drawing a placeholder",
            name.c_str());
    return nullptr;
}

void drawFramePart(Renderer& renderer, const SpriteFrame& frame, const Rect& part, const Rect& dest,
                   const AffineTransform& world, Color4B tint) {
    Texture* tex = frame.getTexture();
    if (!tex || part.size.width <= 0 || part.size.height <= 0) return;
    if (dest.size.width <= 0 || dest.size.height <= 0) return;
    const Rect& r = frame.getRect();
    Rect region;
    if (frame.isRotated()) {
        // Stored turned a quarter clockwise: picture row y becomes stored column H - 1 - y.
        float h = r.size.height;
        region = Rect(r.origin.x + h - part.origin.y - part.size.height, r.origin.y + part.origin.x,
                      part.size.width, part.size.height);
    } else {
        region = Rect(r.origin.x + part.origin.x, r.origin.y + part.origin.y, part.size.width,
                      part.size.height);
    }
    renderer.drawTexture(*tex, region, frame.isRotated(), dest, world, tint);
}

}  // namespace engine::ui

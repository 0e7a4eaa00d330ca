#include "engine/ui/FrameSource.h"

#include <algorithm>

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
    // A trimmed frame stores only the drawn part of its picture, placed by its offset (y up);
    // of `part` only what overlaps that is drawn, into the matching share of dest. A frame
    // stored downscaled covers that part with fewer pixels: `stored` counts in those.
    const Size& full = frame.getOriginalSize();
    const Size kept = frame.getPartSize();
    const float left = (full.width - kept.width) / 2 + frame.getOffset().x;
    const float top = (full.height - kept.height) / 2 - frame.getOffset().y;
    const float x0 = std::max(part.minX(), left), x1 = std::min(part.maxX(), left + kept.width);
    const float y0 = std::max(part.minY(), top), y1 = std::min(part.maxY(), top + kept.height);
    if (x1 <= x0 || y1 <= y0) return;
    const float kx = dest.size.width / part.size.width, ky = dest.size.height / part.size.height;
    const Rect to(dest.origin.x + (x0 - part.minX()) * kx, dest.origin.y + (part.maxY() - y1) * ky,
                  (x1 - x0) * kx, (y1 - y0) * ky);
    const float k = 1 / frame.getScale();
    const Rect stored((x0 - left) * k, (y0 - top) * k, (x1 - x0) * k, (y1 - y0) * k);
    Rect region;
    if (frame.isRotated()) {
        // Stored turned a quarter clockwise: picture row y becomes stored column H - 1 - y.
        float h = r.size.height;
        region = Rect(r.origin.x + h - stored.origin.y - stored.size.height,
                      r.origin.y + stored.origin.x, stored.size.width, stored.size.height);
    } else {
        region = Rect(r.origin.x + stored.origin.x, r.origin.y + stored.origin.y, stored.size.width,
                      stored.size.height);
    }
    renderer.drawTexture(*tex, region, frame.isRotated(), to, world, tint);
}

}  // namespace engine::ui

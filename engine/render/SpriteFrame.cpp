/*
 * Builds a frame with its missing values filled in.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                        Size originalSize, float scale) {
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->scale_ = scale > 0 ? scale : 1;
    // getPartSize multiplies rect_ by scale_, so both must be set by now: a 32x16 rect at scale 2
    // gives 64x32.
    f->originalSize_ =
        (originalSize.width > 0 || originalSize.height > 0) ? originalSize : f->getPartSize();
    return f;
}

}  // namespace engine

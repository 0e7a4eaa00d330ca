/*
 * Draws a picture at the node's content size, either stretched whole or cut into a three by three
 * grid. The setters only store the frame, its name, the insets and the size, and the cutting is
 * worked out afresh on each draw. A private flag records whether a size was given through the
 * public setter, and it decides if a new picture may resize the node. Without a usable frame, draw
 * hands over to the placeholder before it touches the frame.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/FrameSource.h"

namespace engine::ui {

RefPtr<Scale9Sprite> Scale9Sprite::create() {
    return RefPtr<Scale9Sprite>(new Scale9Sprite());
}

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& frameOrFile, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    s->setCapInsets(capInsets);
    s->setPicture(frameOrFile);
    return s;
}

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Scale9Sprite::setPicture(const std::string& frameOrFile) {
    // The name is passed along even if no frame was found, so the placeholder has a label. The
    // temporary result lives until the call returns, by which time frame_ holds its own reference.
    setSpriteFrame(resolveFrame(frameOrFile).get(), frameOrFile);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const std::string& name) {
    frame_ = frame;
    name_ = name.empty() && frame ? frame->getName() : name;
    // Calls the base version on purpose: the override would set sizeSet_, and the next picture
    // could then no longer change the size.
    if (!sizeSet_) Node::setContentSize(getOriginalSize());
}

Size Scale9Sprite::getOriginalSize() const {
    return frame_ ? frameSize(*frame_) : PlaceholderBox::kDefaultSize;
}

void Scale9Sprite::setContentSize(Size s) {
    sizeSet_ = true;
    Node::setContentSize(s);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& worldIn) {
    Size cs = getContentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    AffineTransform world = worldIn;
    // Mirrors inside the box: negating an axis would throw the picture out of it, so the box's
    // size is added back. In a box 100 wide, x = 10 lands at -10 + 100 = 90.
    if (isFlippedX() || isFlippedY()) {
        AffineTransform m;
        m.a = isFlippedX() ? -1 : 1;
        m.d = isFlippedY() ? -1 : 1;
        m.tx = isFlippedX() ? cs.width : 0;
        m.ty = isFlippedY() ? cs.height : 0;
        world = world * m;
    }
    if (isPlaceholder()) {
        placeholder_.draw(renderer, world, cs, name_, opacity);
        return;
    }
    Color4B tint(getDisplayedColor(), opacity);
    Size src = frameSize(*frame_);
    if (!scale9_) {
        drawFramePart(renderer, *frame_, Rect(0, 0, src.width, src.height),
                      Rect(0, 0, cs.width, cs.height), world, tint);
        return;
    }
    Rect in = insets_;
    // One empty side is enough to discard the insets on both axes. A picture 32 pixels wide then
    // gets caps of 10 and a centre of 12.
    if (in.size.width <= 0 || in.size.height <= 0) {
        // Caps of whole pixels: a cap ending inside a pixel leaves a one-pixel seam where the
        // renderer rounds the neighbouring pieces' edges apart.
        const float capX = std::floor(src.width / 3), capY = std::floor(src.height / 3);
        in = Rect(capX, capY, src.width - 2 * capX, src.height - 2 * capY);
    }
    // Source columns (left, centre, right) and rows (top, middle, bottom) in pixels.
    float sl = std::clamp(in.minX(), 0.f, src.width),
          sr = std::clamp(src.width - in.maxX(), 0.f, src.width - sl);
    float st = std::clamp(in.minY(), 0.f, src.height),
          sb = std::clamp(src.height - in.maxY(), 0.f, src.height - st);
    // Cannot go negative, because the right and bottom caps were limited to what the left and top
    // ones left over. Insets reaching past the picture's edge just give a cap of 0 there.
    float scw = src.width - sl - sr, sch = src.height - st - sb;
    // A box smaller than its caps shrinks the caps in proportion.
    float kx = (sl + sr) > cs.width ? cs.width / (sl + sr) : 1.f;
    // Each axis shrinks on its own. With caps of 15 and 15 in a box 20 high, ky is 2/3, both caps
    // become 10 and the middle row gets no height.
    float ky = (st + sb) > cs.height ? cs.height / (st + sb) : 1.f;
    float dl = sl * kx, dr = sr * kx, dt = st * ky, db = sb * ky;
    float dcw = cs.width - dl - dr, dch = cs.height - dt - db;

    // Source offsets count from the picture's top left, destination offsets from the box's lower
    // left, so only the y tables run in opposite directions.
    const float sx[3] = {0, sl, sl + scw}, sw[3] = {sl, scw, sr};
    const float sy[3] = {0, st, st + sch}, sh[3] = {st, sch, sb};
    const float dx[3] = {0, dl, dl + dcw}, dw[3] = {dl, dcw, dr};
    // Destination rows bottom-up: the top source row goes to the top of the box.
    const float dy[3] = {cs.height - dt, db, 0}, dh[3] = {dt, dch, db};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawFramePart(renderer, *frame_, Rect(sx[col], sy[row], sw[col], sh[row]),
                          Rect(dx[col], dy[row], dw[col], dh[row]), world, tint);
}

}  // namespace engine::ui

/*
 * Turns a stencil into a list of rectangles, then draws the children once through each or tests a
 * point against them. shapePieces asks shapeOf for the rows of passing pixels and maps them into
 * node space; when it returns false, the stencil's bounding box is the mask. visit and
 * clipContains both start from that result, so drawing and touch follow the same mask. shapeOf
 * keeps one scanned shape in shape_, so pixels are read again only for another frame or cut.
 */
#include "engine/ui/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {
namespace {

// Far enough outside any screen to stand for "everything" around an inverted hole.
constexpr float kFar = 100000.f;

// Everything but the hole, as the four bands around it.
void around(const Rect& hole, std::vector<Rect>& out) {
    // The left and right bands run the full height and the other two span only the hole's width,
    // so corners are not covered twice. For a hole at (10, 20) sized 30 by 40 the last band starts
    // at y 60 and is 99940 high.
    const Rect bands[4] = {
        Rect(-kFar, -kFar, hole.minX() + kFar, 2 * kFar),
        Rect(hole.maxX(), -kFar, kFar - hole.maxX(), 2 * kFar),
        Rect(hole.minX(), -kFar, hole.size.width, hole.minY() + kFar),
        Rect(hole.minX(), hole.maxY(), hole.size.width, kFar - hole.maxY()),
    };
    for (const Rect& band : bands)
        if (band.size.width > 0 && band.size.height > 0) out.push_back(band);
}

}  // namespace

RefPtr<ClippingNode> ClippingNode::create() {
    return RefPtr<ClippingNode>(new ClippingNode());
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> n(new ClippingNode());
    n->setStencil(stencil);
    return n;
}

ClippingNode::~ClippingNode() = default;

Rect ClippingNode::getMaskRect() const {
    return stencil_ ? stencil_->getBoundingBox() : Rect();
}

const ClippingNode::Shape* ClippingNode::shapeOf(SpriteFrame* frame) const {
    // 0.5 gives 127, so alpha 128 passes and 127 does not; 0 passes any pixel that is not fully
    // transparent.
    const auto cut = static_cast<uint8_t>(std::clamp(alphaThreshold_, 0.f, 1.f) * 255.f);
    // The cached shape holds a reference to its frame, so the pointer compared here cannot be a
    // reused address of a freed frame.
    if (shape_.frame.get() == frame && shape_.cut == cut) return &shape_;
    const Image& image = frame->getTexture()->getImage();
    if (image.empty()) return nullptr;
    const Rect& r = frame->getRect();
    Shape shape;
    shape.frame = frame;
    shape.cut = cut;
    shape.width = static_cast<int>(r.size.width);
    shape.height = static_cast<int>(r.size.height);
    const int x0 = static_cast<int>(r.minX()), y0 = static_cast<int>(r.minY());
    // A rotated frame is stored turned a quarter clockwise: its pixel (i, j) sits at
    // (height - 1 - j, i) of its region.
    auto alpha = [&](int i, int j) -> int {
        const int x = frame->isRotated() ? x0 + shape.height - 1 - j : x0 + i;
        const int y = frame->isRotated() ? y0 + i : y0 + j;
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
        return image.at(x, y).a;
    };
    for (int j = 0; j < shape.height; ++j) {
        Band band{j, j + 1, {}};
        for (int i = 0; i < shape.width;) {
            if (alpha(i, j) <= cut) {
                ++i;
                continue;
            }
            const int first = i;
            while (i < shape.width && alpha(i, j) > cut) ++i;
            band.runs.emplace_back(first, i);
        }
        // Equal neighbouring rows merge to save clip passes: a solid 64 by 64 picture ends as one
        // band, rows 0 to 64, with the run [0, 64). A row without passing pixels still makes a
        // band, which shapePieces needs for its outside pieces.
        if (!shape.bands.empty() && shape.bands.back().runs == band.runs) {
            shape.bands.back().bottom = band.bottom;
        } else {
            shape.bands.push_back(std::move(band));
        }
    }
    shape_ = std::move(shape);
    return &shape_;
}

bool ClippingNode::shapePieces(Rect& hole, std::vector<Rect>& inside,
                               std::vector<Rect>& outside) const {
    auto* sprite = dynamic_cast<Sprite*>(stencil_.get());
    if (alphaThreshold_ >= 1.f || !sprite || sprite->isPlaceholder()) return false;
    const Shape* shape = shapeOf(sprite->getSpriteFrame());
    if (!shape || shape->width <= 0 || shape->height <= 0) return false;
    const Rect dest = sprite->getFrameDestRect();
    const AffineTransform toHere = sprite->getNodeToParentTransform();
    const float sx = dest.size.width / shape->width, sy = dest.size.height / shape->height;
    const bool flipX = sprite->isFlippedX(), flipY = sprite->isFlippedY();
    // Columns count from the left and rows from the top of the picture; node space runs up.
    auto piece = [&](int first, int past, const Band& band) {
        // A flip mirrors the span: in a width of 10, run [2, 5) moves to [5, 8), so its left edge
        // is 10 - 5 = 5.
        float left = flipX ? shape->width - past : first;
        float top = flipY ? shape->height - band.bottom : band.top;
        Rect local(dest.minX() + left * sx,
                   dest.maxY() - (top + float(band.bottom - band.top)) * sy,
                   float(past - first) * sx, float(band.bottom - band.top) * sy);
        return transformRect(toHere, local);
    };
    hole = transformRect(toHere, dest);
    for (const Band& band : shape->bands) {
        // Marks the end of the last run, so gaps become outside pieces: width 10 with runs [2, 5)
        // and [7, 9) gives [0, 2), [5, 7) and, after the loop, [9, 10).
        int from = 0;
        for (const auto& [first, past] : band.runs) {
            inside.push_back(piece(first, past, band));
            if (first > from) outside.push_back(piece(from, first, band));
            from = past;
        }
        if (from < shape->width) outside.push_back(piece(from, shape->width, band));
    }
    return true;
}

bool ClippingNode::clipContains(Vec2 worldPoint) const {
    // Without a stencil nothing is masked, even when inverted, which matches visit.
    if (!stencil_) return true;
    const Vec2 local = convertToNodeSpace(worldPoint);
    Rect hole;
    std::vector<Rect> inside, outside;
    bool in = false;
    if (shapePieces(hole, inside, outside)) {
        in = std::any_of(inside.begin(), inside.end(),
                         [&](const Rect& r) { return r.contains(local); });
    } else {
        in = getMaskRect().contains(local);
    }
    return inverted_ ? !in : in;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    Rect hole;
    std::vector<Rect> inside, outside;
    if (!shapePieces(hole, inside, outside)) {
        hole = getMaskRect();
        inside = {hole};
    }
    // The pieces never overlap, so what shows through is drawn exactly once.
    std::vector<Rect> pieces;
    if (inverted_) {
        around(hole, pieces);
        pieces.insert(pieces.end(), outside.begin(), outside.end());
    } else {
        pieces = std::move(inside);
    }
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    for (const Rect& piece : pieces) {
        // Each piece repeats the whole visit of the children, so a detailed picture costs many
        // passes. popClip runs even when the clip is not visible, to keep the pushes paired.
        renderer.pushClip(transformRect(world, piece));
        if (renderer.isClipVisible()) Node::visit(renderer, parentTransform);
        renderer.popClip();
    }
}

}  // namespace engine::ui

#pragma once
// The part of the output to draw again: a short list of rectangles, which grows to take in
// the whole of any draw that may only be drawn in one piece.
#include <vector>

#include "engine/platform/PixelRect.h"

namespace engine {

class DirtyRegion {
public:
    // Rectangles beyond this many are merged into their nearest neighbour.
    static constexpr size_t kMaxRects = 24;

    void clear() { rects_.clear(); }
    void add(const PixelRect& r);
    // A draw with these bounds must not be split: a rectangle that cuts into them grows to
    // hold them whole. Returns true when something grew.
    bool takeInWhole(const PixelRect& bounds);
    const std::vector<PixelRect>& rects() const { return rects_; }
    int64_t area() const;
    bool intersects(const PixelRect& r) const;

private:
    void settle();
    std::vector<PixelRect> rects_;
};

}  // namespace engine

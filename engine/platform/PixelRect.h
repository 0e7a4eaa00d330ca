/*
 * Value type for rectangle arithmetic with half-open edges: right() and bottom() lie one past the
 * last pixel. A width or height of zero or less makes a rectangle empty, and the operations below
 * treat that as covering nothing.
 */
#pragma once
// A rectangle of whole output pixels (origin top left), as the SDL back end clips and
// composes frames in.
#include <algorithm>
#include <cstdint>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    // Widened before multiplying, so large sides do not overflow an int.
    int64_t area() const { return empty() ? 0 : int64_t(w) * h; }
    bool operator==(const PixelRect&) const = default;

    PixelRect intersect(const PixelRect& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
        // Rectangles that only touch share nothing: x 0 to 10 and x 10 to 15 give x0 = x1 = 10.
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
    bool contains(const PixelRect& o) const {
        return o.empty() ||
               (o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
    }
    PixelRect unite(const PixelRect& o) const {
        // An empty side is ignored, so its position does not stretch the result.
        if (empty()) return o;
        if (o.empty()) return *this;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(right(), o.right()) - x0, std::max(bottom(), o.bottom()) - y0};
    }
};

}  // namespace engine

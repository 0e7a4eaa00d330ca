/*
 * Computes bounding boxes and overlaps of rectangles, keeping no state.
 */
#pragma once
// Small geometry helpers shared by the widgets.
#include <algorithm>

#include "engine/core/Types.h"

namespace engine::ui {

// Axis-aligned box of a node-space rectangle after a transform.
inline Rect transformRect(const AffineTransform& t, const Rect& r) {
    // All four corners are needed because a rotation can make any of them the extreme: the unit
    // square turned by 90 degrees about the origin spans x from -1 to 0.
    Vec2 c[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                 t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

inline Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that are apart or merely touch give a zero size, never a negative one.
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine::ui

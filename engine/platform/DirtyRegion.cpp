#include "engine/platform/DirtyRegion.h"

#include <limits>

namespace engine {

void DirtyRegion::add(const PixelRect& r) {
    if (r.empty()) return;
    for (const PixelRect& have : rects_)
        if (have.contains(r)) return;
    rects_.push_back(r);
    settle();
}

bool DirtyRegion::takeInWhole(const PixelRect& bounds) {
    if (bounds.empty()) return false;
    bool grew = false;
    for (PixelRect& r : rects_) {
        if (r.intersects(bounds) && !r.contains(bounds)) {
            r = r.unite(bounds);
            grew = true;
        }
    }
    if (grew) settle();
    return grew;
}

void DirtyRegion::settle() {
    // Overlapping rectangles become their union until none overlap; a long list is shortened
    // by merging the pair whose union wastes the least area.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                if (rects_[i].intersects(rects_[j])) {
                    rects_[i] = rects_[i].unite(rects_[j]);
                    rects_.erase(rects_.begin() + long(j));
                    merged = true;
                    break;
                }
            }
        }
        if (!merged && rects_.size() > kMaxRects) {
            size_t bi = 0, bj = 1;
            int64_t best = std::numeric_limits<int64_t>::max();
            for (size_t i = 0; i < rects_.size(); ++i) {
                for (size_t j = i + 1; j < rects_.size(); ++j) {
                    int64_t waste =
                        rects_[i].unite(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                    if (waste < best) best = waste, bi = i, bj = j;
                }
            }
            rects_[bi] = rects_[bi].unite(rects_[bj]);
            rects_.erase(rects_.begin() + long(bj));
            merged = true;
        }
    }
}

int64_t DirtyRegion::area() const {
    int64_t total = 0;
    for (const PixelRect& r : rects_) total += r.area();
    return total;
}

bool DirtyRegion::intersects(const PixelRect& r) const {
    for (const PixelRect& have : rects_)
        if (have.intersects(r)) return true;
    return false;
}

}  // namespace engine

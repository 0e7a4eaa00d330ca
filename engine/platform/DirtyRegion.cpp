#include "engine/platform/DirtyRegion.h"

#include <limits>

namespace engine {

void DirtyRegion::add(const PixelRect& r) {
    if (r.empty()) return;
    // Only what no rectangle holds yet is added, in pieces: the union of two overlapping
    // rectangles would draw again what neither of them needed.
    std::vector<PixelRect> pieces = {r};
    for (const PixelRect& have : rects_) {
        std::vector<PixelRect> left;
        for (const PixelRect& p : pieces) {
            const PixelRect cut = p.intersect(have);
            if (cut.empty()) {
                left.push_back(p);
                continue;
            }
            if (cut.y > p.y) left.push_back({p.x, p.y, p.w, cut.y - p.y});
            if (cut.bottom() < p.bottom())
                left.push_back({p.x, cut.bottom(), p.w, p.bottom() - cut.bottom()});
            if (cut.x > p.x) left.push_back({p.x, cut.y, cut.x - p.x, cut.h});
            if (cut.right() < p.right())
                left.push_back({cut.right(), cut.y, p.right() - cut.right(), cut.h});
        }
        pieces.swap(left);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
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
    // A rectangle inside another goes; a long list is shortened by merging the pair whose
    // union wastes the least area. Rectangles may overlap: each is drawn whole, so what two
    // of them share is only drawn twice.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = 0; j < rects_.size(); ++j) {
                if (i != j && rects_[i].contains(rects_[j])) {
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

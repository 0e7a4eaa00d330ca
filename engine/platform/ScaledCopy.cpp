/*
 * Scales a picture once by nearest sampling and then draws the result 1:1 as often as needed. The
 * constructor cuts each row into runs of no, full or partial alpha and stores pixels only for the
 * last two. drawOnto() clips those runs and picks a plain copy, over() or blendPartial() for each.
 * Pixels are 32 bits with alpha on top, then red, green and blue, and pitches count pixels, not
 * bytes.
 */
#include "engine/platform/ScaledCopy.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/PixelMath.h"

namespace engine {

// The target's width and height are divisors here and must be at least 1; source sides must stay
// below 65536 to fit the 16.16 steps.
ScaledCopy::ScaledCopy(const uint32_t* src, int srcPitch, int srcW, int srcH, int width, int height)
    : width_(width), height_(height) {
    // 16.16 steps starting half a step in, so each target pixel samples the source pixel
    // under its centre; SDL's nearest scaling steps the same way, which keeps the result
    // identical to what its scaled copy drew.
    const uint32_t stepY = (uint32_t(srcH) << 16) / uint32_t(height);
    // From 4 pixels to 2 the step is 2.0 and sampling starts at 1.0, taking pixels 1 and 3. The
    // step is rounded down, so the last sample stays inside the source.
    const uint32_t stepX = (uint32_t(srcW) << 16) / uint32_t(width);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    auto coverage = [](uint32_t p) -> uint8_t {
        uint32_t a = p >> 24;
        return a == 0 ? 0 : a == 255 ? 1 : 2;
    };
    rowRuns_.reserve(size_t(height) + 1);
    uint32_t posY = stepY / 2;
    for (int y = 0; y < height; ++y, posY += stepY) {
        const uint32_t* line = src + size_t(posY >> 16) * size_t(srcPitch);
        uint32_t posX = stepX / 2;
        for (int x = 0; x < width; ++x, posX += stepX) row[size_t(x)] = line[posX >> 16];
        rowRuns_.push_back(uint32_t(runs_.size()));
        for (int x = 0; x < width;) {
            const uint8_t c = coverage(row[size_t(x)]);
            int end = x + 1;
            while (end < width && coverage(row[size_t(end)]) == c) ++end;
            // For a transparent run `first` is just the current end of kept_, with no pixels of
            // its own behind it.
            runs_.push_back({x, end - x, uint32_t(kept_.size()), c});
            if (c) kept_.insert(kept_.end(), row.begin() + x, row.begin() + end);
            x = end;
        }
    }
    // A closing entry, so that the runs of row y lie between rowRuns_[y] and rowRuns_[y + 1] for
    // the last row as well.
    rowRuns_.push_back(uint32_t(runs_.size()));
    kept_.shrink_to_fit();
    runs_.shrink_to_fit();
}

std::vector<uint32_t> ScaledCopy::pixels() const {
    // Zero-filled, so pixels of transparent runs come back as 0 whatever colour they had in the
    // source.
    std::vector<uint32_t> out(size_t(width_) * size_t(height_), 0);
    for (int y = 0; y < height_; ++y)
        for (uint32_t i = rowRuns_[size_t(y)]; i < rowRuns_[size_t(y) + 1]; ++i)
            if (runs_[i].coverage)
                std::memcpy(&out[size_t(y) * size_t(width_) + size_t(runs_[i].start)],
                            &kept_[runs_[i].first], size_t(runs_[i].length) * 4);
    return out;
}

void ScaledCopy::drawOnto(uint32_t* target, int pitch, int x, int y, const PixelRect& clip,
                          Color4B mod, bool blend) const {
    // This is the only limit on what gets written, so the clip must itself lie inside the target.
    PixelRect area = PixelRect{x, y, width_, height_}.intersect(clip);
    if (area.empty()) return;
    const bool modColor = mod.r != 255 || mod.g != 255 || mod.b != 255;
    const bool modAlpha = mod.a != 255;
    const bool plain = !modColor && !modAlpha;
    // The visible columns counted from the copy's left edge, as the runs are. With x = 10 and a
    // clip from 14 to 20 they are 4 to 10; a run from 2 to 8 is then drawn from 4 to 8, skipping
    // its first two stored pixels.
    const int from = area.x - x, to = area.right() - x;
    for (int row = area.y; row < area.bottom(); ++row) {
        uint32_t* d = target + size_t(row) * size_t(pitch) + x;
        for (uint32_t i = rowRuns_[size_t(row - y)]; i < rowRuns_[size_t(row - y) + 1]; ++i) {
            const Run& run = runs_[i];
            const int a = std::max(run.start, from), b = std::min(run.start + run.length, to);
            if (a >= b || run.coverage == 0) continue;
            const uint32_t* s = &kept_[run.first] + (a - run.start);
            // Unmodulated: a full pixel replaces the target whatever the blend.
            if (plain && (run.coverage == 1 || !blend))
                std::memcpy(d + a, s, size_t(b - a) * 4);
            else if (plain)
                over(s, d + a, b - a);
            else
                blendPartial(s, d + a, b - a, mod, modColor, modAlpha, blend);
        }
    }
}

void ScaledCopy::over(const uint32_t* s, uint32_t* d, int n) {
    // The "over" below without branches, so the compiler can do several pixels at once; at
    // full or no alpha it gives the source or the target unchanged, like the general one.
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i], dp = d[i];
        // Half-transparent red 0x80FF0000 over opaque blue 0xFF0000FF has a = 128 and keep = 127,
        // giving 0xFF80007F. The two shares of a channel add up to at most 255, so nothing spills
        // into the next one.
        const uint32_t a = sp >> 24, keep = 255 - a;
        const uint32_t r = div255(((sp >> 16) & 255) * a) + div255(((dp >> 16) & 255) * keep);
        const uint32_t g = div255(((sp >> 8) & 255) * a) + div255(((dp >> 8) & 255) * keep);
        const uint32_t b = div255((sp & 255) * a) + div255((dp & 255) * keep);
        const uint32_t alpha = a + div255((dp >> 24) * keep);
        d[i] = (alpha << 24) | (r << 16) | (g << 8) | b;
    }
}

void ScaledCopy::blendPartial(const uint32_t* s, uint32_t* d, int n, Color4B mod, bool modColor,
                              bool modAlpha, bool blend) const {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        uint32_t sA = sp >> 24;
        uint32_t sR = (sp >> 16) & 255, sG = (sp >> 8) & 255, sB = sp & 255;
        // The order matters, since each division rounds down: colour is modulated first, then
        // alpha, and only then is the colour multiplied by the final alpha.
        if (modColor) {
            sR = sR * mod.r / 255;
            sG = sG * mod.g / 255;
            sB = sB * mod.b / 255;
        }
        if (modAlpha) sA = sA * mod.a / 255;
        if (!blend) {
            // Without blending the colour is stored as it is, not multiplied by alpha.
            d[i] = (sA << 24) | (sR << 16) | (sG << 8) | sB;
            continue;
        }
        // At full alpha the multiplication would change nothing.
        if (sA < 255) {
            sR = sR * sA / 255;
            sG = sG * sA / 255;
            sB = sB * sA / 255;
        }
        const uint32_t dp = d[i], keep = 255 - sA;
        // The product is formed before the division; dividing first would give 0 for any target
        // value below 255.
        const uint32_t dA = sA + keep * (dp >> 24) / 255;
        const uint32_t dR = sR + keep * ((dp >> 16) & 255) / 255;
        const uint32_t dG = sG + keep * ((dp >> 8) & 255) / 255;
        const uint32_t dB = sB + keep * (dp & 255) / 255;
        d[i] = (dA << 24) | (dR << 16) | (dG << 8) | dB;
    }
}

}  // namespace engine

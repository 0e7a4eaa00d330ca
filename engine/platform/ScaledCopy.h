#pragma once
// A picture scaled once to a whole-pixel size, and drawn 1:1 onto a 32-bit ARGB target with
// the same arithmetic as SDL's generic scaled blit (nearest sampling from the pixel centre,
// colour and alpha modulation, then the premultiplied "over"). Drawing the copy therefore
// gives the very pixels SDL's scaled copy gave, at the cost of a plain copy.
//
// Only pixels that cover something are kept: a fully transparent pixel leaves the target as
// it is under every blend this copy is drawn with (a picture with such pixels is never drawn
// without blending), so its colour never matters.
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"
#include "engine/platform/PixelRect.h"

namespace engine {

class ScaledCopy {
public:
    // `src` points at the region's top-left ARGB pixel, rows `srcPitch` pixels apart.
    ScaledCopy(const uint32_t* src, int srcPitch, int srcW, int srcH, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The whole copy, uncovered pixels as transparent black.
    std::vector<uint32_t> pixels() const;
    size_t bytes() const { return kept_.size() * 4 + runs_.size() * sizeof(Run); }

    // Draws the copy with its top-left pixel at (x, y) onto `target` (ARGB, rows `pitch`
    // pixels apart), writing only pixels inside `clip`. With `blend` off the modulated
    // source replaces the target, as SDL's blend mode "none" does.
    void drawOnto(uint32_t* target, int pitch, int x, int y, const PixelRect& clip, Color4B mod,
                  bool blend) const;

private:
    // Each row as runs of one coverage: nothing, full or partial (a figure is mostly the
    // first two, which are skipped or copied whole).
    struct Run {
        int start, length;
        uint32_t first;    // the run's first pixel in kept_ (covering runs)
        uint8_t coverage;  // 0 none, 1 full, 2 partial
    };
    void blendPartial(const uint32_t* s, uint32_t* d, int n, Color4B mod, bool modColor,
                      bool modAlpha, bool blend) const;
    static void over(const uint32_t* s, uint32_t* d, int n);

    int width_, height_;
    std::vector<uint32_t> kept_;
    std::vector<Run> runs_;
    std::vector<uint32_t> rowRuns_;  // index of each row's first run, and one past the last
};

}  // namespace engine

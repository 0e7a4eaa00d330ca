#pragma once
// A decoded picture in memory: 8-bit RGBA, straight alpha, top row first.
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B at(int x, int y) const;
    void set(int x, int y, Color4B c);
    void fill(Color4B c);
    void fillRect(int x, int y, int w, int h, Color4B c);
    // Composites `src` over this image at (x, y), clipped to the bounds.
    void blendOver(const Image& src, int x, int y);
    // Composites an alpha-coverage image (white text) in colour c.
    void blendCoverage(const Image& coverage, int x, int y, Color4B c);
};

}  // namespace engine

/*
 * Gives pixel access, filling and compositing on an RGBA buffer held in memory. Both blend methods
 * walk the source, skip pixels that land outside this image and pass the rest to one shared
 * per-pixel function.
 */
#include "engine/render/Image.h"

#include <algorithm>

namespace engine {

// Outside the bounds it reads as transparent black, so callers may sample past an edge.
Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color4B c) {
    fillRect(0, 0, width, height, c);
}

void Image::fillRect(int x, int y, int w, int h, Color4B c) {
    // Clips first: x = -2 with w = 5 fills columns 0 to 2, and a rectangle wholly outside leaves
    // the loops empty.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) set(xx, yy, c);
}

namespace {

// Straight-alpha "source over destination" for one pixel.
void over(uint8_t* d, int sr, int sg, int sb, int sa) {
    if (sa == 0) return;
    int da = d[3];
    int outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return;
    // Colours are weighted by alpha, then divided by outA to stay straight. White at alpha 128
    // over opaque black gives outA 255 and channels of 255 * 128 / 255 = 128.
    auto mix = [&](int s, int dc) { return (s * sa + dc * da * (255 - sa) / 255) / outA; };
    d[0] = uint8_t(mix(sr, d[0]));
    d[1] = uint8_t(mix(sg, d[1]));
    d[2] = uint8_t(mix(sb, d[2]));
    d[3] = uint8_t(outA);
}

}  // namespace

void Image::blendOver(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width) continue;
            const uint8_t* s = &src.pixels[(size_t(sy) * src.width + sx) * 4];
            over(&pixels[(size_t(dy) * width + dx) * 4], s[0], s[1], s[2], s[3]);
        }
    }
}

void Image::blendCoverage(const Image& coverage, int x, int y, Color4B c) {
    for (int sy = 0; sy < coverage.height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height) continue;
        for (int sx = 0; sx < coverage.width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width) continue;
            // Only the alpha byte of the coverage is used, scaled by the colour's alpha: 128 with
            // c.a 128 gives 64.
            int a = coverage.pixels[(size_t(sy) * coverage.width + sx) * 4 + 3] * c.a / 255;
            over(&pixels[(size_t(dy) * width + dx) * 4], c.r, c.g, c.b, a);
        }
    }
}

}  // namespace engine

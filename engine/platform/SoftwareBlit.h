#pragma once
// Blended copies and fills onto a 32-bit ARGB target with the very arithmetic of SDL's own
// software blits between those formats, in loops that go four pixels at a time.
//   copy: pixels with no or full alpha leave the target or replace it; the others mix each
//         channel as (s × a >> 8) + (d × (255 − a) >> 8), alpha taking 255 for s;
//   fill: each channel becomes c × a / 255 + d × (255 − a) / 255, alpha a + d × (255 − a) / 255.
#include <cstdint>

#include "engine/core/Types.h"
#include "engine/platform/PixelRect.h"

namespace engine {

class SoftwareBlit {
public:
    // Copies the picture whose top-left pixel is `src` (rows `srcPitch` pixels apart) to
    // `dst` on `target` (rows `pitch` pixels apart), only inside `clip`; without `blend`
    // the source replaces the target, as SDL's blend mode "none" does.
    static void copy(const uint32_t* src, int srcPitch, uint32_t* target, int pitch,
                     const PixelRect& dst, const PixelRect& clip, bool blend);
    // Blends `color` over `rect` of the target, only inside `clip`.
    static void fill(uint32_t* target, int pitch, const PixelRect& rect, const PixelRect& clip,
                     Color4B color);

private:
    static void blendRow(const uint32_t* s, uint32_t* d, int n);
    static void fillRow(uint32_t* d, int n, Color4B color);
};

}  // namespace engine

#pragma once
// One draw of a frame as the SDL back end will carry it out: everything that decides its
// pixels, resolved to output pixels. Two frames' lists are compared command by command to
// find what changed; the pointers are only used while their own frame is drawn.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/platform/PixelRect.h"

namespace engine {

class ScaledCopy;

struct DrawCommand {
    enum class Kind : uint8_t {
        Copy,         // SDL_RenderCopy of src into dst
        CopyFlipped,  // SDL_RenderCopyEx of src into dst, mirrored by flip (no turn)
        CopyRotated,  // SDL_RenderCopyExF of src into dstF, turned by angle
        Scaled,       // a ScaledCopy drawn 1:1 at dst by our own blend
        Geometry,     // textured (or plain) triangles from the frame's vertex list
        Fill,         // SDL_RenderFillRect
        Stroke,       // SDL_RenderDrawRect
        Lines,        // SDL_RenderDrawLinesF through the frame's points
    };
    Kind kind = Kind::Copy;
    // The pixels come out the same whatever clip the command is drawn under, inside that
    // clip; anything else is only drawn again with its whole bounds.
    bool exact = true;
    bool clipped = false;
    bool blend = true;
    bool viaSdl = false;  // Scaled: copied 1:1 through SDL, as SDL does off the output
    int flip = 0;
    uint64_t textureId = 0;  // 0: no texture
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_Rect src{};
    SDL_Rect dst{};
    SDL_FRect dstF{};
    double angle = 0;
    uint32_t first = 0, count = 0;  // vertices, points or indices of the frame
    PixelRect clip;                 // the clip in force, when clipped
    PixelRect bounds;               // every pixel it may touch, inside clip and output

    SDL_Texture* texture = nullptr;
    std::shared_ptr<const ScaledCopy> scaled;

    // Same pixels for the same frame lists (geometry compares its vertices separately).
    bool sameAs(const DrawCommand& o) const {
        return kind == o.kind && exact == o.exact && clipped == o.clipped && blend == o.blend &&
               viaSdl == o.viaSdl && flip == o.flip && textureId == o.textureId && r == o.r &&
               g == o.g && b == o.b && a == o.a && SDL_RectEquals(&src, &o.src) &&
               SDL_RectEquals(&dst, &o.dst) && dstF.x == o.dstF.x && dstF.y == o.dstF.y &&
               dstF.w == o.dstF.w && dstF.h == o.dstF.h && angle == o.angle && count == o.count &&
               (!clipped || clip == o.clip) && bounds == o.bounds;
    }
};

}  // namespace engine

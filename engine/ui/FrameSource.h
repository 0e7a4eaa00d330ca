#pragma once
// Widgets name their pictures by atlas frame or by image file. These helpers resolve a name
// (a loaded frame wins, then a file on the search path) and draw parts of a frame.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/SpriteFrame.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

// The frame of that name, or the whole image file as a frame; null when neither exists
// (logged once per name).
RefPtr<SpriteFrame> resolveFrame(const std::string& frameOrFile);

// Draws the part `part` of the frame's picture (pixels, origin top left, unrotated) into
// the node-space rectangle dest. Rotated atlas frames are handled; `part` counts in a
// trimmed frame's full picture, of which only the stored part shows, and in full-size pixels
// of a frame stored downscaled.
void drawFramePart(Renderer& renderer, const SpriteFrame& frame, const Rect& part, const Rect& dest,
                   const AffineTransform& world, Color4B tint);

// The picture size of a frame: a trimmed frame keeps the size it had before trimming.
inline Size frameSize(const SpriteFrame& frame) {
    return frame.getOriginalSize();
}

}  // namespace engine::ui

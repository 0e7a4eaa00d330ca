#pragma once
// How the design area maps onto a frame (window or surface) of a given pixel size.
#include "engine/core/Types.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT = 0,     // stretch to the frame, proportions lost
    NO_BORDER = 1,     // cover the frame keeping proportions, overflow cut off
    SHOW_ALL = 2,      // fit inside the frame keeping proportions, bars around
    FIXED_HEIGHT = 3,  // design height kept, design width follows the frame
    FIXED_WIDTH = 4,   // design width kept, design height follows the frame
};

struct ViewGeometry {
    Size frame{1152, 768};   // output pixels
    Size design{1152, 768};  // design size after the policy (FIXED_* change one side)
    Size visible{1152, 768};
    Vec2 origin;  // lower left of the visible part, design space
    float scaleX = 1, scaleY = 1;
    // Pixel position of the design origin, measured from the frame's lower left.
    Vec2 viewportOffset;

    static ViewGeometry compute(Size frame, Size design, ResolutionPolicy policy);

    // Design space (y up) to output pixels (y down from the top) and back.
    Vec2 designToPixel(Vec2 p) const {
        return {viewportOffset.x + p.x * scaleX, frame.height - (viewportOffset.y + p.y * scaleY)};
    }
    Vec2 pixelToDesign(Vec2 px) const {
        return {(px.x - viewportOffset.x) / scaleX,
                (frame.height - px.y - viewportOffset.y) / scaleY};
    }
};

}  // namespace engine

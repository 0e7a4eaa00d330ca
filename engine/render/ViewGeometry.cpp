/*
 * Works out scale, offset and visible area for showing a design area in a frame under a given
 * policy.
 */
#include "engine/render/ViewGeometry.h"

#include <algorithm>

namespace engine {

ViewGeometry ViewGeometry::compute(Size frame, Size design, ResolutionPolicy policy) {
    ViewGeometry g;
    g.frame = frame;
    // Without positive sizes there is no ratio to take; the scale stays 1 and the whole design
    // counts as visible.
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) {
        g.design = design;
        g.visible = design;
        return g;
    }
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    switch (policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            // Frame 1920x1080 with design 1152x768 gives ratios 1.667 and 1.406. Taking 1.667
            // makes the height 1280, so the offset is -100, 648 units are visible and origin.y is
            // 60.
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The same sizes take 1.406: 1620 pixels wide, with bars of 150 at each side.
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // Widens the design to 1365.3 in that example, so it fills the frame exactly.
            design.width = frame.width / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = frame.height / sy;
            break;
    }
    g.design = design;
    g.scaleX = sx;
    g.scaleY = sy;
    // The design area is centred in the frame; with NO_BORDER the offset is negative and the
    // overflow falls outside the frame.
    g.viewportOffset = {(frame.width - design.width * sx) / 2,
                        (frame.height - design.height * sy) / 2};
    g.visible = {std::min(design.width, frame.width / sx),
                 std::min(design.height, frame.height / sy)};
    g.origin = {(design.width - g.visible.width) / 2, (design.height - g.visible.height) / 2};
    return g;
}

}  // namespace engine

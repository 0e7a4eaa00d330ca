/*
 * Draws a translucent grey box with a border and a centred caption, keeping the caption's texture
 * between frames.
 */
#include "engine/render/PlaceholderBox.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

void PlaceholderBox::draw(Renderer& renderer, const AffineTransform& world, Size size,
                          const std::string& label, uint8_t opacity) {
    if (size.width <= 0 || size.height <= 0) return;
    Rect box(0, 0, size.width, size.height);
    // The fill is fainter than the border: opacity 255 gives 200, and 128 gives 100.
    renderer.fillRect(box, world, Color4B(96, 96, 96, uint8_t(opacity * 200 / 255)));
    renderer.strokeRect(box, world, Color4B(200, 200, 200, opacity));
    // A 60x30 box gives min(10, 15) = 10; the clamp keeps the result within 8 to 16.
    float fontSize = std::clamp(std::min(size.height / 3, size.width / 4), 8.f, 16.f);
    // Height matters only through the font size, since a height change otherwise just moves or
    // crops the finished texture.
    if (label != label_ || fontSize != fontSize_ || size.width != width_) {
        TextStyle style;
        style.fontSize = fontSize;
        style.dimensions = Size(std::max(size.width - 4, 1.f), 0);
        style.hAlign = TextHAlignment::CENTER;
        text_ = TextRenderer::render(label, style);
        label_ = label;
        fontSize_ = fontSize;
        width_ = size.width;
    }
    if (!text_) return;
    Size t = text_->getContentSize();
    float h = std::min(t.height, size.height);
    // Centred; a long name keeps its first lines.
    Rect region(0, 0, t.width, h);
    // The left inset of 2 is half of the 4 taken off the wrapping width.
    Rect dest(2, (size.height - h) / 2, t.width, h);
    renderer.drawTexture(*text_, region, false, dest, world, Color4B(255, 255, 255, opacity));
}

}  // namespace engine

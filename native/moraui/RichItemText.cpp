/*
 * Holds one run of styled text and turns it into an element for the engine's rich text. create
 * sets the basics, the enable methods add an outline or mark a link, and toElement copies the
 * state of that moment, so a later change does not reach an element already handed out.
 */
#include "native/moraui/RichItemText.h"

#include <algorithm>

namespace moraui {

engine::RefPtr<RichItemText> RichItemText::create(int tag, engine::Color4B color, uint8_t opacity,
                                                  std::string text, std::string fontName,
                                                  float fontSize) {
    engine::RefPtr<RichItemText> item(new RichItemText());
    item->tag_ = tag;
    item->color_ = color;
    item->opacity_ = opacity;
    item->text_ = std::move(text);
    item->fontName_ = std::move(fontName);
    item->fontSize_ = fontSize;
    return item;
}

void RichItemText::enableOutLine(engine::Color4B color, int width) {
    outlineColor_ = color;
    // A negative width becomes 0.
    outlineWidth_ = std::max(0, width);
}

void RichItemText::enableLinkLine(engine::Color4B color, int width) {
    link_ = true;
    linkColor_ = color;
    linkWidth_ = std::max(0, width);
}

engine::ui::RichElement RichItemText::toElement() const {
    engine::ui::RichElement e;
    e.tag = tag_;
    e.color = engine::Color3B(color_.r, color_.g, color_.b);
    // The element's colour has no alpha, so the alpha is folded into the opacity: 200 with an
    // alpha of 128 gives 200 * 128 / 255 = 100. The product is computed as int, so it does not
    // wrap at 255.
    e.opacity = static_cast<uint8_t>(opacity_ * color_.a / 255);
    e.text = text_;
    e.fontName = fontName_;
    e.fontSize = fontSize_;
    e.outlineSize = outlineWidth_;
    e.outlineColor = outlineColor_;
    e.underline = link_;
    return e;
}

}  // namespace moraui

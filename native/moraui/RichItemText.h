#pragma once
// One run of a chat line: tag, colour, opacity, text, font and size, with an optional outline
// and an optional link line. It is a description, not a scene node: the chat handler keeps
// one reference to each run it built, and every view that shows it holds its own, so the
// same run goes into the world and the system view and into every redraw of either.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/ui/RichText.h"

namespace moraui {

class RichItemText : public engine::Ref {
public:
    // color is RGBA; its alpha and the opacity multiply.
    static engine::RefPtr<RichItemText> create(int tag, engine::Color4B color, uint8_t opacity,
                                               std::string text, std::string fontName,
                                               float fontSize);

    void enableOutLine(engine::Color4B color, int width);
    // Underlines the run and makes it a link: a view reports taps on links only. The line is
    // drawn in the run's own colour, which is the colour every chat link asks for.
    void enableLinkLine(engine::Color4B color, int width);

    int getLabelTag() const { return tag_; }
    engine::Color4B getColor() const { return color_; }
    uint8_t getOpacity() const { return opacity_; }
    const std::string& getText() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    int getOutLineWidth() const { return outlineWidth_; }
    engine::Color4B getOutLineColor() const { return outlineColor_; }
    bool isLink() const { return link_; }
    engine::Color4B getLinkLineColor() const { return linkColor_; }
    int getLinkLineWidth() const { return linkWidth_; }

    // The run as the engine's rich text draws it.
    engine::ui::RichElement toElement() const;

private:
    RichItemText() = default;

    int tag_ = 0;
    engine::Color4B color_;
    uint8_t opacity_ = 255;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 22;
    int outlineWidth_ = 0;
    engine::Color4B outlineColor_{0, 0, 0, 255};
    bool link_ = false;
    engine::Color4B linkColor_;
    int linkWidth_ = 0;
};

}  // namespace moraui

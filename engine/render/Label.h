#pragma once
// A system-font text node. Its content size is the measured text (or the fixed box), kept up
// to date by every setter; the pixels are rasterized at the first draw after a change.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/TextRenderer.h"

namespace engine {

class Label : public Node {
public:
    static RefPtr<Label> create();
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                              float fontSize, Size dimensions = {},
                                              TextHAlignment hAlign = TextHAlignment::LEFT,
                                              TextVAlignment vAlign = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return style_.fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return style_.fontSize; }
    // Colour of the glyphs; the node colour and opacity tint on top of it.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return style_.color; }
    // A width of 0 means no wrapping, a height of 0 means as high as the text needs.
    void setDimensions(float width, float height);
    Size getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    void enableOutline(Color4B color, int size);
    void disableOutline();
    const TextStyle& getStyle() const { return style_; }

    int getStringNumLines() const { return lines_; }
    float getLineHeight() const { return lineHeight_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Label();

private:
    void relayout();

    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
    bool dirty_ = true;
    int lines_ = 0;
    float lineHeight_ = 0;
};

}  // namespace engine

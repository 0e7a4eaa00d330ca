#pragma once
// A system-font text widget. Its size is the measured text; with a text area it wraps
// inside that width (and takes that height when one is given).
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static RefPtr<Text> create();
    static RefPtr<Text> create(const std::string& text, const std::string& fontName,
                               float fontSize);
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getSystemFontSize(); }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return label_->getSystemFontName(); }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return label_->getTextColor(); }
    // Width 0: one line per paragraph; height 0: as high as the text needs.
    void setTextAreaSize(Size size);
    Size getTextAreaSize() const { return label_->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlignment a);
    void setTextVerticalAlignment(TextVAlignment a);
    void enableOutline(Color4B color, int size);
    void disableOutline();
    int getStringNumLines() const { return label_->getStringNumLines(); }
    // The measured size without any text area (one line per paragraph).
    Size getNaturalSize() const;
    Label* getVirtualRenderer() const { return label_.get(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Text();

private:
    void syncSize();
    RefPtr<Label> label_;
};

}  // namespace engine::ui

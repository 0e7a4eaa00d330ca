#pragma once
// Text in a bitmap font (a .fnt glyph file beside its image), e.g. level labels.
#include <string>

#include "engine/render/LabelBMFont.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextBMFont : public Widget {
public:
    static RefPtr<TextBMFont> create();
    static RefPtr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    ~TextBMFont() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Null until a font or a text has been given.
    LabelBMFont* getVirtualRenderer() const { return label_.get(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    TextBMFont();

private:
    void rebuild();
    std::string fntFile_, text_;
    RefPtr<LabelBMFont> label_;
};

}  // namespace engine::ui

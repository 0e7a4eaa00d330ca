#pragma once
// Text drawn with a bitmap font (.fnt glyph file beside its image). A font that cannot be
// read is logged once and the text is shown in the system font instead.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/BMFont.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

class LabelBMFont : public Node {
public:
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile,
                                      TextHAlignment alignment = TextHAlignment::LEFT);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setAlignment(TextHAlignment a);
    // True while the system font stands in for a font that cannot be read.
    bool isFallback() const { return !font_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    LabelBMFont();

private:
    struct Quad {
        int page;
        Rect region;
        Rect dest;
    };
    void relayout();

    std::string text_;
    std::string fntFile_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    RefPtr<BMFont> font_;
    std::vector<RefPtr<Texture>> pages_;
    std::vector<Quad> quads_;
    RefPtr<Texture> fallback_;
};

}  // namespace engine

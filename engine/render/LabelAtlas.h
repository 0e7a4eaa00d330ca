#pragma once
// Text from a strip of fixed-size glyph cells in one image (digit labels such as "12/30").
// The cell of character c is (c - startChar), counted left to right, then top to bottom.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

class LabelAtlas : public Node {
public:
    static RefPtr<LabelAtlas> create(const std::string& text, const std::string& charMapFile,
                                     int itemWidth, int itemHeight, char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // True while the system font stands in for a char map that cannot be loaded.
    bool isFallback() const { return !texture_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    LabelAtlas();

private:
    void relayout();

    std::string text_;
    std::string charMapFile_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = '0';
    RefPtr<Texture> texture_;
    RefPtr<Texture> fallback_;
};

}  // namespace engine

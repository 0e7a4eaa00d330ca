#pragma once
// Text from a digit atlas: one image of equal cells, the first cell showing startChar.
#include <string>

#include "engine/render/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static RefPtr<TextAtlas> create();
    static RefPtr<TextAtlas> create(const std::string& text, const std::string& charMapFile,
                                    int itemWidth, int itemHeight, char startChar);
    ~TextAtlas() override;

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                     int itemHeight, char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMap_; }
    // Null until setProperty.
    LabelAtlas* getVirtualRenderer() const { return label_.get(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    TextAtlas();

private:
    std::string text_, charMap_;
    RefPtr<LabelAtlas> label_;
};

}  // namespace engine::ui

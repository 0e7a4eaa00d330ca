#pragma once
// Text made of runs (elements), each with its own colour, opacity, font, size, outline and
// underline, laid out left to right and top to bottom. With content adapt on (the default)
// the runs sit on one line ("\n" starts another) and the size is what they need; with it
// off the size is fixed and the runs wrap inside its width. Layout happens when the runs
// or the size change, so the size is always current. A tap reports the run under it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

struct RichElement {
    int tag = 0;
    Color3B color = Color3B::white();
    uint8_t opacity = 255;
    std::string text;
    std::string fontName;
    float fontSize = 20;
    int outlineSize = 0;  // 0: no outline
    Color4B outlineColor{0, 0, 0, 255};
    bool underline = false;
};

class RichText : public Widget {
public:
    using ElementCallback = std::function<void(RichText* sender, size_t index, int tag)>;

    static RefPtr<RichText> create();
    ~RichText() override;

    void pushBackElement(const RichElement& element);
    void insertElement(const RichElement& element, size_t index);
    void removeElement(size_t index);
    void removeAllElements();
    const std::vector<RichElement>& getElements() const { return elements_; }

    // Off: the size given by setContentSize is kept and the text wraps inside it.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isContentAdapt() const { return adapt_; }
    void setContentSize(Size size) override;
    // Extra space between wrapped lines.
    void setVerticalSpace(float space);

    // Lays out now if something changed (everything else calls it as needed).
    void formatText();
    // The runs on one line: their summed width (the widest line when "\n" breaks them) and
    // the tallest run's line height.
    Size getNaturalSize();
    float getLineHeight();
    size_t getLineCount();

    // Index of the run drawn under the point (world space); empty between runs.
    std::optional<size_t> elementAt(Vec2 worldPoint);
    // Touch turns on with the callback; a tap on a run reports it.
    void setElementTouchedCallback(ElementCallback callback);

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    RichText();
    void onClicked() override;

private:
    struct Segment {
        size_t element = 0;
        std::string text;
        Rect box;  // node space, lower left origin
        RefPtr<Texture> texture;
    };
    void markDirty();
    void layoutRuns(float maxWidth);

    std::vector<RichElement> elements_;
    // Per run, the one-line width of each of its paragraphs.
    std::vector<std::vector<float>> naturalWidths_;
    std::vector<Segment> segments_;
    bool adapt_ = true;
    bool dirty_ = true;
    Size fixedSize_;
    float verticalSpace_ = 0;
    Size natural_;
    size_t lines_ = 0;
    ElementCallback elementCallback_;
};

}  // namespace engine::ui

#pragma once
// The chat view: runs inserted line by line, each line wrapped to the view's width, the
// lines stacked from the top in a scroll view of the view's size. While the newest line is
// in sight the view follows new lines down; once the player has scrolled up, a refill keeps
// what was shown. A tap on a link run calls the listener with that run; other taps and
// drags do not.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "native/moraui/RichItemText.h"

namespace moraui {

class RichTextUI : public engine::ui::Widget {
public:
    using Listener = std::function<void(RichItemText* element)>;
    static constexpr float kLineSpacing = 4;

    static engine::RefPtr<RichTextUI> create();

    // Appends the run to the current line (opening one when the last was ended).
    void insertElement(RichItemText* element);
    // Ends the current line; with none open it adds an empty line.
    void insertNewLine();
    void clearAll();
    void addEventListener(Listener listener) { listener_ = std::move(listener); }

    size_t getLineCount() const { return used_; }
    const std::vector<engine::RefPtr<RichItemText>>& getLine(size_t index) const;
    // The drawn line, for placing and hit tests; null past the last line.
    engine::ui::RichText* getLineNode(size_t index) const;
    engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }

    // Lays out lines still pending (inserting does it as lines end).
    void doLayout();
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

protected:
    RichTextUI();
    void onContentSizeChanged() override;

private:
    struct Line {
        engine::RefPtr<engine::ui::RichText> node;
        std::vector<engine::RefPtr<RichItemText>> items;
        float height = 0;
        bool measured = false;
    };
    Line& openLine();
    void measure(Line& line);
    void onTapped(size_t line, size_t index);

    engine::RefPtr<engine::ui::ScrollView> scroll_;
    // Lines past used_ are kept for the next fill.
    std::vector<Line> lines_;
    size_t used_ = 0;
    bool open_ = false;
    bool dirty_ = false;
    bool followBottom_ = true;
    // Scrolled up when the view was last emptied: how far from the top it was.
    bool restorePending_ = false;
    float keptFromTop_ = 0;
    float emptyLineHeight_ = 0;
    Listener listener_;
};

}  // namespace moraui

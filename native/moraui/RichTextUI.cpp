/*
 * Stacks wrapped lines of chat runs in a scroll view. Runs go into the open line; ending it calls
 * doLayout(), which measures lines of unknown height, places them from the top down and then sets
 * the scroll position. clearAll() hides the line nodes and lowers used_ without destroying them,
 * so a refill reuses them, and it records whether that refill follows the bottom or returns to the
 * old offset.
 */
#include "native/moraui/RichTextUI.h"

#include <algorithm>

#include "engine/render/TextRenderer.h"

namespace moraui {
namespace {

// How close to the lowest offset still counts as showing the newest line.
constexpr float kBottomSlack = 1;
constexpr float kDefaultFontSize = 22;

}  // namespace

engine::RefPtr<RichTextUI> RichTextUI::create() {
    return engine::RefPtr<RichTextUI>(new RichTextUI());
}

RichTextUI::RichTextUI() : scroll_(engine::ui::ScrollView::create()) {
    scroll_->setDirection(engine::ui::ScrollView::Direction::Vertical);
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setPosition(engine::Vec2(0, 0));
    addChild(scroll_.get());
    emptyLineHeight_ = engine::TextRenderer::lineHeight("", kDefaultFontSize);
}

// A new width changes where text wraps, so every stored height is stale.
void RichTextUI::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    scroll_->setContentSize(getContentSize());
    for (Line& line : lines_) line.measured = false;
    dirty_ = true;
    doLayout();
}

const std::vector<engine::RefPtr<RichItemText>>& RichTextUI::getLine(size_t index) const {
    static const std::vector<engine::RefPtr<RichItemText>> none;
    return index < used_ ? lines_[index].items : none;
}

engine::ui::RichText* RichTextUI::getLineNode(size_t index) const {
    return index < used_ ? lines_[index].node.get() : nullptr;
}

RichTextUI::Line& RichTextUI::openLine() {
    if (open_) return lines_[used_ - 1];
    if (used_ == lines_.size()) {
        Line line;
        line.node = engine::ui::RichText::create();
        line.node->ignoreContentAdaptWithSize(false);
        line.node->setAnchorPoint(engine::Vec2(0, 0));
        // The callback captures the index, not the Line: push_back can move the lines, but none is
        // erased, so the index stays right.
        const size_t index = lines_.size();
        line.node->setElementTouchedCallback([this, index](engine::ui::RichText*, size_t element,
                                                           int) { onTapped(index, element); });
        scroll_->getInnerContainer()->addChild(line.node.get());
        lines_.push_back(std::move(line));
    }
    Line& line = lines_[used_++];
    line.node->setVisible(true);
    line.measured = false;
    open_ = true;
    dirty_ = true;
    return line;
}

void RichTextUI::insertElement(RichItemText* element) {
    if (!element) return;
    Line& line = openLine();
    // items and the node's elements grow in step, one for one; onTapped() relies on that to look
    // up a run by element index.
    line.items.emplace_back(element);
    line.node->pushBackElement(element->toElement());
    line.measured = false;
    dirty_ = true;
}

void RichTextUI::insertNewLine() {
    openLine();
    open_ = false;
    doLayout();
}

void RichTextUI::clearAll() {
    // The offsets read below count only once pending lines are laid out. With a maximum of 300, an
    // offset of 299.5 follows the bottom, while 250 is kept for the refill.
    doLayout();
    keptFromTop_ = scroll_->getScrolledFromTop();
    followBottom_ = keptFromTop_ + kBottomSlack >= scroll_->getMaxScrollFromTop();
    restorePending_ = !followBottom_;
    for (size_t i = 0; i < used_; ++i) {
        lines_[i].items.clear();
        lines_[i].node->removeAllElements();
        lines_[i].node->setVisible(false);
    }
    used_ = 0;
    open_ = false;
    dirty_ = true;
}

void RichTextUI::measure(Line& line) {
    if (line.measured) return;
    const float width = std::max(getContentSize().width, 1.f);
    if (line.items.empty()) {
        line.height = emptyLineHeight_;
    } else {
        // A box one point high gives the wrapped line count; the line then gets its height.
        line.node->setContentSize(engine::Size(width, 1));
        line.height = float(line.node->getLineCount()) * line.node->getLineHeight();
    }
    line.node->setContentSize(engine::Size(width, line.height));
    line.measured = true;
}

void RichTextUI::doLayout() {
    if (!dirty_) return;
    dirty_ = false;
    // Heights 20, 40 and 20 total 88 with two gaps. In a view 60 high the lines sit at y 68, 24
    // and 0; in one 200 high the first sits at 180.
    float total = 0;
    for (size_t i = 0; i < used_; ++i) {
        measure(lines_[i]);
        total += lines_[i].height + (i > 0 ? kLineSpacing : 0);
    }
    const engine::Size view = getContentSize();
    const float innerHeight = std::max(total, view.height);
    scroll_->setInnerContainerSize(engine::Size(view.width, innerHeight));
    float top = innerHeight;
    for (size_t i = 0; i < used_; ++i) {
        top -= lines_[i].height;
        lines_[i].node->setPosition(engine::Vec2(0, top));
        top -= kLineSpacing;
    }
    if (followBottom_) {
        scroll_->jumpToBottom();
    } else if (restorePending_) {
        // The refill shows what was shown before it, once there is that much to show.
        const float max = scroll_->getMaxScrollFromTop();
        // With view height 60 and inner height 88, an offset of 10 puts the container at y -18.
        // While too few lines are back the offset is capped and the restore stays pending.
        const float fromTop = std::min(keptFromTop_, max);
        scroll_->setInnerContainerPosition(engine::Vec2(0, view.height - innerHeight + fromTop));
        restorePending_ = max < keptFromTop_;
    }
}

void RichTextUI::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    // Catches runs in a line that has not been ended yet.
    doLayout();
    Widget::visit(renderer, parentTransform);
}

void RichTextUI::onTapped(size_t line, size_t index) {
    if (line >= used_ || index >= lines_[line].items.size() || !listener_) return;
    // The listener may clear the lines, replace listener_ or release the view, so the run, the
    // view and a copy of the listener are held through the call.
    engine::RefPtr<RichItemText> item = lines_[line].items[index];
    if (!item->isLink()) return;
    engine::RefPtr<RichTextUI> keep(this);
    Listener listener = listener_;
    listener(item.get());
}

}  // namespace moraui

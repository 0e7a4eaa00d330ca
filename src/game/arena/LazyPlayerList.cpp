/*
 * Spreads the cost of a long list over scrolling. show() resets the progress (built_, stopped_)
 * and fixes the full inner height; fill() then adds a batch whenever nearBottom() finds the built
 * rows running out. Index i decides a row's name, tag and place. The scroll listener and the taps
 * hold this object, so it must live as long as the scroll view can call them.
 */
#include "src/game/arena/LazyPlayerList.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/Formatted.h"

namespace mora {

namespace ui = engine::ui;

void LazyPlayerList::show(ui::ScrollView* scroll, int count, Content content, Tap tap,
                          Options options) {
    scroll_ = scroll;
    content_ = std::move(content);
    tap_ = std::move(tap);
    // A count of 35 with a cap of 20 gives 20; a negative count gives an empty list.
    count_ = std::max(0, options.cap ? std::min(count, *options.cap) : count);
    built_ = 0;
    stopped_ = false;
    scroll_->removeAllChildren();
    // Sized for all rows at once, built or not, so later fills never move the rows already placed:
    // 20 rows make 2120.
    scroll_->setInnerContainerSize(
        engine::Size(kWidth, std::max(options.minHeight, kRowHeight * static_cast<float>(count_))));
    scroll_->jumpToTop();
    scroll_->addEventListener([this](ui::ScrollView*, ui::ScrollView::EventType) { fill(); });
    fill();
}

std::string LazyPlayerList::rowName(int i) {
    return formatted("Player_Row_%d", i);
}

// The tap receives the captured i, so changing the button's tag later would not change what it
// reports.
engine::RefPtr<ui::Button> LazyPlayerList::makeRow(int i, engine::Node* content, Tap tap) {
    auto row = ui::Button::create(kRowFrame, kRowFrame);
    row->setName(rowName(i));
    row->setTag(i);
    content->setTag(i);
    row->addChild(content);
    row->addClickEventListener([tap = std::move(tap), i](ui::Widget*) { tap(i); });
    return row;
}

engine::Node* LazyPlayerList::container() const {
    return scroll_ ? scroll_->getInnerContainer() : nullptr;
}

// With 20 rows the inner height is 2120, and 10 built rows end at 1060. In a view 400 high at the
// top, the visible edge is 1720, and 1060 > 1614 is false. Scrolled down by 560 it is 1160, and
// 1060 > 1054 asks for more rows.
bool LazyPlayerList::nearBottom() const {
    const float height = scroll_->getInnerContainerSize().height;
    const float builtBottom = height - kRowHeight * static_cast<float>(built_);
    // The lower edge of the visible area, in the inner area's coordinates.
    const float visibleBottom = -scroll_->getInnerContainerPosition().y;
    return builtBottom > visibleBottom - kRowHeight;
}

// Adds at most one batch per call; further rows wait for the next scroll event.
void LazyPlayerList::fill() {
    if (!scroll_ || stopped_ || built_ >= count_ || !nearBottom()) return;
    const float height = scroll_->getInnerContainerSize().height;
    const int batch = built_ == 0 ? kFirstFill : kLaterFill;
    for (int n = 0; n < batch && built_ < count_; ++n) {
        const int i = built_;
        auto content = content_(i);
        if (!content) {
            // Remembered, so that later scroll events don't ask for the missing entry again; only
            // show() clears it.
            stopped_ = true;
            return;
        }
        auto row = makeRow(i, content.get(), [this](int tag) {
            if (tap_) tap_(tag);
        });
        row->setAnchorPoint(engine::Vec2(0.5f, 0));
        // Measured from the inner height, not from the row count, so a list shorter than minHeight
        // still begins at the top.
        row->setPosition(kWidth / 2, height - kRowHeight * static_cast<float>(i + 1));
        scroll_->getInnerContainer()->addChild(row.get());
        ++built_;
    }
}

}  // namespace mora

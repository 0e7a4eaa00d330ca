/*
 * Builds the cells of a scroll area in batches, asking makeCell_ for each position in turn.
 * rebuild resets the counters and the content size, then starts the first pass; scroll events
 * start the later ones. built_ is both the number of cells present and the next position to make,
 * so cells must be added in order without gaps.
 */
#include "src/game/package/BagGrid.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace mora {

namespace ui = engine::ui;

BagGrid::BagGrid(ui::ScrollView* area, MakeCell makeCell)
    : area_(area), makeCell_(std::move(makeCell)) {
    // The closure keeps this object's address, so the grid must not be copied or moved once built.
    area_->addEventListener([this](ui::ScrollView*, ui::ScrollView::EventType) {
        // Resizing the content moves it too; only the player's scrolling loads more.
        if (!rebuilding_) dynamicLoading();
    });
}

void BagGrid::rebuild(int count, bool toTop) {
    rebuilding_ = true;
    area_->removeAllChildren();
    if (toTop) area_->jumpToTop();
    count_ = count;
    built_ = 0;
    sizeFor(area_, count);
    if (toTop) area_->jumpToTop();
    rebuilding_ = false;
    // Events raised while resizing were ignored, so the first batch has to be asked for here.
    dynamicLoading();
}

void BagGrid::dynamicLoading() {
    if (built_ >= count_) return;
    const float reach = area_->getContentSize().height + area_->getScrolledFromTop() + kPitch;
    // In an area 600 high at the top, reach is 780: with 15 cells built the next row starts at
    // 900, so nothing loads until more than 120 has been scrolled.
    if (static_cast<float>(built_ / kColumns) * kPitch >= reach) return;
    const int end = built_ + (built_ == 0 ? kFirstBatch : kColumns);
    for (int k = built_; k < end && k < count_; ++k) {
        engine::RefPtr<engine::Node> cell = makeCell_(k);
        // built_ stays at the empty position, so a later pass tries it again.
        if (!cell) return;
        place(area_, cell.get(), k);
        area_->getInnerContainer()->addChild(cell.get());
        built_ = k + 1;
    }
}

void BagGrid::sizeFor(ui::ScrollView* area, int count) {
    // Rounds up to whole rows: 7 cells give 9 / 3 = 3 rows, a height of 540.
    const float rows = static_cast<float>((count + 2) / kColumns);
    area->setInnerContainerSize(engine::Size(kWidth, rows * kPitch));
}

void BagGrid::place(ui::ScrollView* area, engine::Node* cell, int k) {
    const float top = area->getInnerContainerSize().height;
    const float cellWidth = cell->getContentSize().width;
    cell->setAnchorPoint(engine::Vec2(0, 0));
    // The width left over is split over two gaps: cells 300 wide stand at x 0, 350 and 700.
    // Because y counts down from the content's height, sizeFor must run before place.
    cell->setPosition((kWidth - cellWidth) / 2 * static_cast<float>(k % kColumns),
                      top - kRowOffset - static_cast<float>(k / kColumns) * kPitch);
}

engine::RefPtr<ui::Button> BagGrid::cellButton(const char* prefix, int position) {
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setName(std::string(prefix) + "_Cell_" + std::to_string(position));
    return cell;
}

}  // namespace mora

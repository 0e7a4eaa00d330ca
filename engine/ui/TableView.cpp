/*
 * Keeps a running list of row offsets and works out from it which rows need a cell at the current
 * scroll position. reloadData rebuilds the offsets and the container height; layoutRows then moves
 * cells between live_, keyed by row, and free_, the reuse queue. Scrolling and resizing lead back
 * to layoutRows, and updating_ keeps it from being entered again by callbacks that its own work
 * raises. Presses are matched to rows through the same offsets.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace engine::ui {

RefPtr<TableView> TableView::create(TableViewDataSource* source, Size viewSize) {
    RefPtr<TableView> t(new TableView(source));
    t->setContentSize(viewSize);
    t->reloadData();
    return t;
}

TableView::TableView(TableViewDataSource* source) : source_(source) {
    setDirection(Direction::Vertical);
}

TableView::~TableView() = default;

// Nothing is reloaded here: the old offsets stay until reloadData, and with a null source the next
// layout recycles every live row.
void TableView::setDataSource(TableViewDataSource* source) {
    source_ = source;
}

void TableView::recycle(size_t idx) {
    auto it = live_.find(idx);
    if (it == live_.end()) return;
    // This reference keeps the cell alive while the map and the parent let go of it.
    RefPtr<TableViewCell> cell = it->second;
    live_.erase(it);
    cell->removeFromParent();
    cell->reset();
    free_.push_back(cell);
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = free_.front();
    free_.pop_front();
    return cell;
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    auto it = live_.find(idx);
    return it == live_.end() ? nullptr : it->second.get();
}

void TableView::reloadData() {
    stopAutoScroll();
    while (!live_.empty()) recycle(live_.begin()->first);
    offsets_.assign(1, 0.f);
    size_t n = source_ ? source_->numberOfCells(this) : 0;
    offsets_.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        // A negative height counts as 0, so the offsets never decrease and the binary searches
        // over them stay valid.
        float h = std::max(0.f, source_->cellSizeForIndex(this, i).height);
        offsets_.push_back(offsets_.back() + h);
    }
    // Container moves raised by the resize are ignored, so the rows are laid out once, against the
    // final height.
    updating_ = true;
    setInnerContainerSize(Size(getContentSize().width, offsets_.back()));
    updating_ = false;
    layoutRows();
}

void TableView::onContentSizeChanged() {
    ScrollView::onContentSizeChanged();
    if (!offsets_.empty()) layoutRows();
}

void TableView::onContainerMoved() {
    if (!updating_) layoutRows();
}

void TableView::placeCell(TableViewCell* cell, size_t idx) {
    float innerH = getInnerContainerSize().height;
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setContentSize(Size(getContentSize().width, offsets_[idx + 1] - offsets_[idx]));
    // Offsets grow downwards but y grows upwards: in a container 200 high, row 0 with height 50
    // sits at y 150.
    cell->setPosition(Vec2(0, innerH - offsets_[idx + 1]));
}

void TableView::layoutRows() {
    if (updating_ || offsets_.size() < 2 || !source_) {
        while (!live_.empty()) recycle(live_.begin()->first);
        return;
    }
    updating_ = true;
    float top = getScrolledFromTop();
    float bottom = top + getContentSize().height;
    // With four rows of 50, top 50 and bottom 150, first is 1 and end is 3, so rows 1 and 2 are
    // live.
    size_t n = getNumberOfCells();
    // First row whose bottom lies below the view's top, and the first row past the view.
    auto first = static_cast<size_t>(std::upper_bound(offsets_.begin() + 1, offsets_.end(), top) -
                                     (offsets_.begin() + 1));
    auto end = static_cast<size_t>(std::lower_bound(offsets_.begin(), offsets_.end(), bottom) -
                                   offsets_.begin());
    end = std::min(end, n);

    std::vector<size_t> out;
    for (auto& [idx, cell] : live_)
        if (idx < first || idx >= end) out.push_back(idx);
    // Recycling erases from live_, which would invalidate the iterator of the loop above, hence
    // the separate list.
    for (size_t idx : out) recycle(idx);

    for (size_t idx = first; idx < end; ++idx) {
        if (live_.count(idx)) continue;
        RefPtr<TableViewCell> cell = source_->cellAtIndex(this, idx);
        if (!cell) continue;
        cell->setIdx(idx);
        placeCell(cell.get(), idx);
        if (cell->getParent() != getInnerContainer()) {
            cell->removeFromParent();
            getInnerContainer()->addChild(cell.get());
        }
        // A source may hand back a cell still in the queue; left there, it could be given out
        // again while it shows this row.
        std::erase_if(free_, [&cell](const RefPtr<TableViewCell>& c) { return c == cell; });
        live_[idx] = cell;
    }
    updating_ = false;
}

void TableView::updateCellAtIndex(size_t idx) {
    if (!source_ || idx >= getNumberOfCells()) return;
    recycle(idx);
    layoutRows();
}

void TableView::scrollToRow(size_t idx) {
    if (idx >= getNumberOfCells()) return;
    stopAutoScroll();
    float innerH = getInnerContainerSize().height;
    moveContainerTo(Vec2(0, getContentSize().height - innerH + offsets_[idx]));
}

long TableView::rowAt(Vec2 worldPoint) const {
    if (!clipContains(worldPoint)) return -1;
    Vec2 p = getInnerContainer()->convertToNodeSpace(worldPoint);
    float fromTop = getInnerContainerSize().height - p.y;
    if (fromTop < 0 || offsets_.size() < 2 || fromTop >= offsets_.back()) return -1;
    // A point on a border belongs to the row that starts there: with offsets 0, 50, 100, a
    // distance of 50 gives row 1.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), fromTop);
    return static_cast<long>(it - offsets_.begin()) - 1;
}

void TableView::onPressStarted(const Touch& touch) {
    pressedRow_ = rowAt(touch.location);
}

void TableView::onPressReleased(const Touch& touch, bool wasDrag, bool cancelled) {
    long row = pressedRow_;
    pressedRow_ = -1;
    if (wasDrag || cancelled || row < 0 || touch.movedDistance > kCancelDistance) return;
    // The finger must come up on the row it went down on, even after a short travel.
    if (rowAt(touch.location) != row || !source_) return;
    if (TableViewCell* cell = cellAtIndex(static_cast<size_t>(row))) {
        // The callback may reload the table, so the cell is held until it returns.
        RefPtr<TableViewCell> keep(cell);
        source_->cellTouched(this, cell);
    }
}

}  // namespace engine::ui

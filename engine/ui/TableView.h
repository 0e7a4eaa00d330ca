#pragma once
// A vertical scroll view whose rows come from a data source and are recycled: only the rows
// that lie in the view exist as nodes; a row that scrolls out goes to a reuse queue, and
// the data source takes it back with dequeueCell() when it builds another row. Row 0 is at
// the top. A tap on a row (released within kCancelDistance of travel) is reported to the
// data source.
#include <deque>
#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine::ui {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual size_t numberOfCells(TableView* table) = 0;
    virtual Size cellSizeForIndex(TableView* table, size_t idx) = 0;
    // Build or refill the row: start from table->dequeueCell(), make a new cell when it
    // gives none. Returning null leaves the row empty.
    virtual RefPtr<TableViewCell> cellAtIndex(TableView* table, size_t idx) = 0;
    virtual void cellTouched(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

class TableView : public ScrollView {
public:
    // The data source is not owned; the screen that owns the table is usually the source
    // and must clear it (setDataSource(nullptr)) if it goes first.
    static RefPtr<TableView> create(TableViewDataSource* source, Size viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source);
    TableViewDataSource* getDataSource() const { return source_; }

    // Asks the data source again for the count, sizes and visible rows.
    void reloadData();
    // A cell waiting for reuse, or null.
    RefPtr<TableViewCell> dequeueCell();
    // The live cell of a row, or null when the row is out of view.
    TableViewCell* cellAtIndex(size_t idx) const;
    size_t getNumberOfCells() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    // Live rows (the ones in view).
    size_t getLiveCellCount() const { return live_.size(); }
    void updateCellAtIndex(size_t idx);
    void stopScrolling() { stopAutoScroll(); }
    // Scrolls so that the row is at the top (as far as the content allows).
    void scrollToRow(size_t idx);

protected:
    explicit TableView(TableViewDataSource* source);
    void onContainerMoved() override;
    void onContentSizeChanged() override;
    void onPressStarted(const Touch& touch) override;
    void onPressReleased(const Touch& touch, bool wasDrag, bool cancelled) override;

private:
    void layoutRows();
    void placeCell(TableViewCell* cell, size_t idx);
    void recycle(size_t idx);
    long rowAt(Vec2 worldPoint) const;

    TableViewDataSource* source_ = nullptr;
    // offsets_[i] is the distance from the content top to row i's top; the last entry is
    // the total height.
    std::vector<float> offsets_;
    std::map<size_t, RefPtr<TableViewCell>> live_;
    std::deque<RefPtr<TableViewCell>> free_;
    long pressedRow_ = -1;
    bool updating_ = false;
};

}  // namespace engine::ui

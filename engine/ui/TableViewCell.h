#pragma once
// A row of a TableView. The table sets its index and position; the data source fills it.
#include "engine/core/Node.h"

namespace engine::ui {

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create();

    // The row this cell shows, or npos while it waits for reuse.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t getIdx() const { return idx_; }
    void setIdx(size_t idx) { idx_ = idx; }
    void reset() { idx_ = npos; }

protected:
    TableViewCell() = default;

private:
    size_t idx_ = npos;
};

}  // namespace engine::ui

#pragma once
// The grid of the bag's tabs: three cells a row in a scroll area 1000 wide, rows 180 apart
// from the top. The equipment and soul bags fill it lazily (15 cells when it is built, then
// at most one row for each scroll event that brings the next row within a row of the
// visible bottom), since a full bag of 250 would otherwise be built at every change; the
// tools bag places all its cells at once with the same geometry.
#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class Node;
}
namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

namespace mora {

class BagGrid {
public:
    static constexpr const char* kCellFrame = "package_subbox.png";
    static constexpr float kWidth = 1000;
    static constexpr float kPitch = 180;
    static constexpr float kRowOffset = 160;
    static constexpr int kFirstBatch = 15;
    static constexpr int kColumns = 3;

    // The cell of a view position, or null when the position holds nothing (the pass stops).
    using MakeCell = std::function<engine::RefPtr<engine::Node>(int position)>;

    // Takes over the area's scroll events.
    BagGrid(engine::ui::ScrollView* area, MakeCell makeCell);

    // Drops every cell, sizes the content for count positions and runs one loading pass.
    void rebuild(int count, bool toTop);
    // One loading pass: the next batch when the next row starts less than a row below the
    // visible bottom, stopping at the first position without a cell.
    void dynamicLoading();
    int builtCount() const { return built_; }

    // Sizes the area's content for count cells (never lower than the area).
    static void sizeFor(engine::ui::ScrollView* area, int count);
    // Puts the cell of position k at its place, counted from the top of the content.
    static void place(engine::ui::ScrollView* area, engine::Node* cell, int k);
    // An empty cell button, named "<prefix>_Cell_<position>".
    static engine::RefPtr<engine::ui::Button> cellButton(const char* prefix, int position);

private:
    engine::ui::ScrollView* area_;
    MakeCell makeCell_;
    int count_ = 0;
    int built_ = 0;
    bool rebuilding_ = false;
};

}  // namespace mora

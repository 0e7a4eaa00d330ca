#pragma once
// A bag tab whose grid fills lazily (the equipment and soul bags): the scroll area
// "Equip_Scroll" with its BagGrid and the count against the capacity in "Size_Label".
#include <memory>

#include "src/game/package/BagGrid.h"
#include "src/game/package/PackageTab.h"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

namespace mora {

class LazyBagTab : public PackageTab {
public:
    // One loading pass of the grid.
    void dynamicLoading() { grid_->dynamicLoading(); }
    engine::ui::ScrollView* equipScroll() const { return scroll_; }

protected:
    LazyBagTab() = default;

    // After the layout is loaded: binds the area and the label, cells made by makeCell.
    void bindGrid(BagGrid::MakeCell makeCell);
    // "%d/%d" of count and capacity, then the grid again for that many view positions.
    void showBag(int count, int capacity, int positions, bool toTop);

private:
    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* sizeLabel_ = nullptr;
    std::unique_ptr<BagGrid> grid_;
};

}  // namespace mora

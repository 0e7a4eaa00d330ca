/*
 * Connects a tab's widgets to a BagGrid kept on the heap, where its address stays fixed for the
 * scroll listener. bindGrid must come before showBag and dynamicLoading, which use what it sets.
 */
#include "src/game/package/LazyBagTab.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/Formatted.h"

namespace mora {

void LazyBagTab::bindGrid(BagGrid::MakeCell makeCell) {
    scroll_ = seek<engine::ui::ScrollView>("Equip_Scroll");
    sizeLabel_ = seek<engine::ui::Text>("Size_Label");
    grid_ = std::make_unique<BagGrid>(scroll_, std::move(makeCell));
}

void LazyBagTab::showBag(int count, int capacity, int positions, bool toTop) {
    // count is the whole bag, while positions may be fewer under a filter.
    sizeLabel_->setString(formatted("%d/%d", count, capacity));
    grid_->rebuild(positions, toTop);
}

}  // namespace mora

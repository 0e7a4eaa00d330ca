#pragma once
// The soul bag, third of the bag's tabs: the souls of the soul bag in the bags' lazy grid,
// the count against the capacity and its expansion, and the bulk resolve panel. Expansion
// and resolving go through the soul handler; the grid follows "Update_Soul".
#include "src/game/package/LazyBagTab.h"

namespace mora {

class PackageSoulLayer : public LazyBagTab {
public:
    static constexpr const char* kLayout = "ui/package/PackageSoulScene";

    static engine::RefPtr<PackageSoulLayer> create();

    // The grid again from the top, with the capacity label.
    void filter();

protected:
    PackageSoulLayer() = default;

private:
    void build();
    engine::RefPtr<engine::Node> makeCell(int index);
    // The soul card of the bag soul, in the bag's mode, on this tab.
    void openCard(int index);
    void onCapacity();
};

}  // namespace mora

#pragma once
// The equipment bag, first of the bag's tabs: the bag's pieces in a lazy grid of three
// columns, the count against the capacity, a filter by region or colour, selling every
// piece of a colour and expanding the capacity. A cell opens the equipment card in bag
// mode, which wears a piece on the slot it chooses and then calls updateFliter.
#include "src/game/equip/EquipTipsHost.h"
#include "src/game/package/LazyBagTab.h"

namespace mora {

class EquipItem;

class PackageEquipLayer : public LazyBagTab, public EquipTipsHost {
public:
    static constexpr const char* kLayout = "ui/package/PackageEquipScene";

    // Unfiltered and from the top; the opener adds it.
    static engine::RefPtr<PackageEquipLayer> create();

    // The grid again for that filter (a mora::FilterType and its region or colour id).
    void filter(int filterType, int filterId, bool toTop);

    // Called back by the equipment card.
    void updateFliter() override { filter(filterType_, filterId_, true); }
    void wear(int /*serverId*/) override {}
    void takeoff(int /*slot*/) override {}
    engine::Node* followUpParent() override { return this; }

    int filterType() const { return filterType_; }
    int filterId() const { return filterId_; }

protected:
    PackageEquipLayer() = default;

private:
    void build();
    engine::RefPtr<engine::Node> makeCell(int position);
    void openCard(int bagIndex);
    void onCapacity();

    int filterType_ = 0;
    int filterId_ = 0;
};

}  // namespace mora

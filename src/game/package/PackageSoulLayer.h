#pragma once
// The soul bag, third of the bag's tabs: the souls of the soul bag in the bags' lazy grid,
// the count against the capacity and its expansion, and the bulk resolve panel. Expansion
// and resolving go through the soul handler; the grid follows "Update_Soul".
#include <memory>

#include "src/game/package/BagGrid.h"
#include "src/game/package/PackageTab.h"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

namespace mora {

class PackageSoulLayer : public PackageTab {
public:
    static constexpr const char* kLayout = "ui/package/PackageSoulScene";
    static constexpr const char* kNodeLayout = "ui/package/soul/SoulPackageNode";

    static engine::RefPtr<PackageSoulLayer> create();

    // The grid again from the top, with the capacity label.
    void filter();
    void dynamicLoading() { grid_->dynamicLoading(); }
    engine::ui::ScrollView* equipScroll() const { return scroll_; }

protected:
    PackageSoulLayer() = default;

private:
    void build();
    engine::RefPtr<engine::Node> makeCell(int index);
    void onCapacity();

    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* sizeLabel_ = nullptr;
    std::unique_ptr<BagGrid> grid_;
};

}  // namespace mora

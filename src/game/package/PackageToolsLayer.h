#pragma once
// The tools bag, second of the bag's tabs: every shown tools stack (display 1, quantity
// above 0) in one grid built whole, each opening the tools card; a soul compounded from
// the card is answered with "Get_Item_Msg", toasted here.
#include "src/game/package/PackageTab.h"

namespace engine::ui {
class ScrollView;
}

namespace mora {

class PackageToolsLayer : public PackageTab {
public:
    static constexpr const char* kLayout = "ui/package/PackageToolsScene";
    static constexpr const char* kNodeLayout = "ui/package/ToolsNode";
    static constexpr const char* kCompoundLead = "合成成功，获得";

    static engine::RefPtr<PackageToolsLayer> create();

    // The grid again from the store.
    void showToolsList();
    engine::ui::ScrollView* toolsScroll() const { return scroll_; }

protected:
    PackageToolsLayer() = default;

private:
    void build();
    void openCard(int toolsId);

    engine::ui::ScrollView* scroll_ = nullptr;
};

}  // namespace mora

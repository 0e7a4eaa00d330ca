/*
 * Builds its buttons from a table whose rows carry the filter pair that PackageEquipLayer::filter
 * expects. build uses the pair to pick the count for the label and binds it to the button; a tap
 * passes it through choose to the parent, then closes the panel. The panel keeps no pointer to the
 * bag, so it must be added directly to the bag as a child.
 */
#include "src/game/package/FilterLayer.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

// filterId is read according to filterType: a colour for COLOR, a region for REGION. The same
// number can mean either, so the two must travel together.
struct Choice {
    const char* button;
    const char* label;
    int filterType;
    int filterId;
};

constexpr Choice kChoices[] = {
    {"Weapon_Button", "Weapon_Label", FilterType::REGION, RegionType::WEAPON},
    {"Breastplate_Button", "Breastplate_Label", FilterType::REGION, RegionType::BREASTPLATE},
    {"Helmet_Button", "Helmet_Label", FilterType::REGION, RegionType::HELMET},
    {"Shoe_Button", "Shoe_Label", FilterType::REGION, RegionType::SHOE},
    {"Necklace_Button", "Necklace_Label", FilterType::REGION, RegionType::NECKLACE},
    {"Wrist_Button", "Wrist_Label", FilterType::REGION, RegionType::WRIST},
    {"Ring_Button", "Ring_Label", FilterType::REGION, RegionType::RING},
    {"All_Button", "All_Label", FilterType::NO_FLITER, RegionType::ALL},
    {"White_Button", "White_Label", FilterType::COLOR, ColorType::WHITE},
    {"Green_Button", "Green_Label", FilterType::COLOR, ColorType::GREEN},
    {"Blue_Button", "Blue_Label", FilterType::COLOR, ColorType::BLUE},
    {"Purple_Button", "Purple_Label", FilterType::COLOR, ColorType::PURPLE},
    {"Gold_Button", "Gold_Label", FilterType::COLOR, ColorType::GOLD},
};

}  // namespace

engine::RefPtr<FilterLayer> FilterLayer::create() {
    engine::RefPtr<FilterLayer> layer(new FilterLayer());
    layer->build();
    return layer;
}

void FilterLayer::build() {
    loadLayout(kLayout);
    GlobalData* store = GlobalData::getInstance();
    for (const Choice& choice : kChoices) {
        // The row for the whole bag is not of type COLOR, so it is counted by region with
        // RegionType::ALL. Its tap sends NO_FLITER, for which the bag skips both filter lists.
        const int count = choice.filterType == FilterType::COLOR
                              ? store->classifyEquipColorCount(choice.filterId)
                              : store->classifyEquipRegionCount(choice.filterId);
        seek<engine::ui::Text>(choice.label)->setString(formatted("X%d", count));
        const int type = choice.filterType, id = choice.filterId;
        onClick(choice.button, [this, type, id] {
            choose(type, id);
        })->setPressedActionEnabled(true);
    }
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
}

void FilterLayer::choose(int filterType, int filterId) {
    // The parent is looked up at the tap and before close, while the panel is still attached.
    // Filtering rebuilds just the cells in the bag's scroll area, so this panel stays in place
    // until close.
    if (auto* bag = dynamic_cast<PackageEquipLayer*>(getParent())) {
        bag->filter(filterType, filterId, true);
    } else {
        engine::log("FilterLayer: the panel's parent is no equipment bag");
    }
    close();
}

}  // namespace mora

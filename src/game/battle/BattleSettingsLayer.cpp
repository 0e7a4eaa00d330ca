/*
 * Fills four tick boxes from the store's colour settings once, when the layer is built, and reads
 * them back only on saving, so ticking a box changes nothing by itself.
 */
#include "src/game/battle/BattleSettingsLayer.h"

#include "engine/ui/Button.h"
#include "native/store/GlobalData.h"
#include "native/net/TranscodingSend.h"

namespace mora {

engine::RefPtr<BattleSettingsLayer> BattleSettingsLayer::create() {
    engine::RefPtr<BattleSettingsLayer> layer(new BattleSettingsLayer());
    layer->createLayerMenu();
    return layer;
}

void BattleSettingsLayer::createLayerMenu() {
    loadLayout(kLayout);

    const GlobalData* store = GlobalData::getInstance();
    for (size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = seek<engine::ui::CheckBox>(kCheckNames[i]);
        // Settings count from 1 and boxes from 0, so box 0 shows setting 1; a stored value above 0
        // ticks it.
        checks_[i]->setSelected(store->getColorSettings(static_cast<int>(i) + 1) > 0);
    }
    onClick("Save_Button", [this] { save(); })->setPressedActionEnabled(true);
    for (const char* name : {"Back_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
}

void BattleSettingsLayer::save() {
    // Only 0 or 1 is written, so a larger stored value comes back as 1 after a save.
    std::array<int, 4> flags{};
    GlobalData* store = GlobalData::getInstance();
    for (size_t i = 0; i < checks_.size(); ++i) {
        flags[i] = checks_[i]->isSelected() ? 1 : 0;
        store->setColorSettings(static_cast<int>(i) + 1, flags[i]);
    }
    TranscodingSend::getInstance()->setBattleSettings(flags[0], flags[1], flags[2], flags[3]);
    close();
}

}  // namespace mora

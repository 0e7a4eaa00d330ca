#include "src/game/battle/BattleSettingsLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"
#include "native/GlobalData.h"
#include "native/TranscodingSend.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<BattleSettingsLayer> BattleSettingsLayer::create() {
    engine::RefPtr<BattleSettingsLayer> layer(new BattleSettingsLayer());
    layer->createLayerMenu();
    return layer;
}

void BattleSettingsLayer::createLayerMenu() {
    engine::Director* director = engine::Director::getInstance();
    auto root = ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    const GlobalData* store = GlobalData::getInstance();
    for (size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = ui::seek<ui::CheckBox>(root, kCheckNames[i]);
        checks_[i]->setSelected(store->getColorSettings(static_cast<int>(i) + 1) > 0);
    }
    auto* saveButton = ui::seek<ui::Button>(root, "Save_Button");
    saveButton->setPressedActionEnabled(true);
    saveButton->addClickEventListener([this](ui::Widget*) { save(); });
    for (const char* name : {"Back_Button", "Cancel_Button"}) {
        auto* button = ui::seek<ui::Button>(root, name);
        button->setPressedActionEnabled(true);
        button->addClickEventListener([this](ui::Widget*) { removeFromParent(); });
    }
}

void BattleSettingsLayer::save() {
    std::array<int, 4> flags{};
    GlobalData* store = GlobalData::getInstance();
    for (size_t i = 0; i < checks_.size(); ++i) {
        flags[i] = checks_[i]->isSelected() ? 1 : 0;
        store->setColorSettings(static_cast<int>(i) + 1, flags[i]);
    }
    TranscodingSend::getInstance()->setBattleSettings(flags[0], flags[1], flags[2], flags[3]);
    removeFromParent();
}

}  // namespace mora

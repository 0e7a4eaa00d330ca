#include "src/game/battle/QuickBattleLayer.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/GlobalData.h"
#include "native/TranscodingSend.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<QuickBattleLayer> QuickBattleLayer::create() {
    return engine::RefPtr<QuickBattleLayer>(new QuickBattleLayer());
}

void QuickBattleLayer::createLayerMenu(int mapType, int mapId) {
    mapType_ = mapType;
    mapId_ = mapId;
    engine::Director* director = engine::Director::getInstance();
    auto root = ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    const RoleData* role = GlobalData::getInstance()->getRoleData();
    ui::seek<ui::Text>(root, "Vip_Text")->setString("Vip" + std::to_string(role->getVip()));
    ui::seek<ui::Text>(root, "Count_Text")
        ->setString(std::to_string(role->getQuickBattleBuy()) + "次");

    auto* enter = ui::seek<ui::Button>(root, "Enter_Button");
    enter->setPressedActionEnabled(true);
    enter->addClickEventListener([this](ui::Widget*) {
        TranscodingSend::getInstance()->setQuickBattle(mapType_, mapId_);
        removeFromParent();
    });
    for (const char* name : {"Back_Button", "Cancel_Button"}) {
        auto* button = ui::seek<ui::Button>(root, name);
        button->setPressedActionEnabled(true);
        button->addClickEventListener([this](ui::Widget*) { removeFromParent(); });
    }
}

}  // namespace mora

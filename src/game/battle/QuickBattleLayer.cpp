/*
 * Fills the quick battle dialog from the role's data and wires its buttons. createLayerMenu has to
 * run after create, since it loads the layout that the later widget lookups search.
 */
#include "src/game/battle/QuickBattleLayer.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "native/net/TranscodingSend.h"

namespace mora {

engine::RefPtr<QuickBattleLayer> QuickBattleLayer::create() {
    return engine::RefPtr<QuickBattleLayer>(new QuickBattleLayer());
}

void QuickBattleLayer::createLayerMenu(int mapType, int mapId) {
    mapType_ = mapType;
    mapId_ = mapId;
    loadLayout(kLayout);

    const RoleData* role = GlobalData::getInstance()->getRoleData();
    seek<engine::ui::Text>("Vip_Text")->setString("Vip" + std::to_string(role->getVip()));
    seek<engine::ui::Text>("Count_Text")
        ->setString(std::to_string(role->getQuickBattleBuy()) + "次");

    // The map is read from the members at the tap, not captured here, so they must still hold the
    // values given to createLayerMenu.
    onClick("Enter_Button", [this] {
        TranscodingSend::getInstance()->setQuickBattle(mapType_, mapId_);
        close();
    })->setPressedActionEnabled(true);
    for (const char* name : {"Back_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
}

}  // namespace mora

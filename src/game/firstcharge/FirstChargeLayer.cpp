/*
 * create() builds the whole screen from its layout and one fixed reward string; afterwards only
 * taps and the "Get_Item" event drive it. A claim tap merely sends the request and leaves the
 * screen open, whereas a recharge tap closes it at once.
 */
#include "src/game/firstcharge/FirstChargeLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/package/SetupTools.h"
#include "src/game/package/ToolsGetLayer.h"

namespace mora {

namespace {
constexpr int kWideFrom = 3;
constexpr float kWideMargin = 10;
constexpr float kListWidth = 320;
constexpr float kCellWidth = 86;
}  // namespace

engine::RefPtr<FirstChargeLayer> FirstChargeLayer::create() {
    engine::RefPtr<FirstChargeLayer> layer(new FirstChargeLayer());
    layer->createLayerMenu(kReward);
    return layer;
}

float FirstChargeLayer::leadingMargin(int counted) {
    if (counted >= kWideFrom) return kWideMargin;
    // Half of the width the cells leave free: one cell gives (320 - 86) / 2 = 117, two give 74.
    // Four would give -12, which the fixed margin from three entries on keeps out.
    return (kListWidth - static_cast<float>(counted) * kCellWidth) / 2;
}

void FirstChargeLayer::createLayerMenu(const char* reward) {
    loadLayout(kLayout);
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    auto* charge = onClick("Charge_Button", [this] { toCharge(); });
    charge->setPressedActionEnabled(true);
    charge->setVisible(role->getChargeDouble());
    auto* get = onClick("Get_Button", [] { TranscodingSend::getInstance()->getFirstCharge(); });
    get->setPressedActionEnabled(true);
    get->setVisible(role->getChargeFirst());
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    SetupTools::fill(seek<engine::ui::ListView>("Contents_ListView"), rewardRow(reward),
                     SetupTools::CellStyle{.fullEquipIcon = true, .margin = &leadingMargin});
    listen("Get_Item", [this] { onGetItem(); });
}

void FirstChargeLayer::onGetItem() {
    // A false result leaves the screen open, so a later "Get_Item" can still close it.
    if (ToolsGetLayer::showGetItemOn(getParent())) close();
}

void FirstChargeLayer::toCharge() {
    // Added while this layer still hangs on its parent; without a parent the screen just closes.
    if (engine::Node* parent = getParent()) parent->addChild(ChargeLayer::create());
    close();
}

}  // namespace mora

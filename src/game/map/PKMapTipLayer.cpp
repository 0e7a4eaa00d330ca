#include "src/game/map/PKMapTipLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/ConfigTables.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/NetSupport.h"
#include "src/game/package/SetupTools.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<PKMapTipLayer> PKMapTipLayer::create() {
    return engine::RefPtr<PKMapTipLayer>(new PKMapTipLayer());
}

std::optional<int> PKMapTipLayer::costOf(int option) {
    auto rows = ConfigTables::loadTable("exploration_cost");
    if (!rows) return std::nullopt;
    for (const Json& row : *rows) {
        int number = 0, cost = 0;
        if (row.is_object() && JsonRead::field(row, "option", number) && number == option &&
            JsonRead::field(row, "cost", cost) && cost >= 0)
            return cost;
    }
    return std::nullopt;
}

void PKMapTipLayer::createLayerMenu(const PKMapDataHandler::City& city) {
    city_ = city;
    loadLayout(kLayout);
    seek<engine::Sprite>("Title_Sprite")->setSpriteFrame(formatted("maptitle_%d.png", city.id));
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    SetupTools::create(seek<ui::ListView>("reward_view"), city.reward);
    seek<ui::Text>("Level_Label")->setString(formatted("1.等级>=%d", city.level));
    seek<ui::Text>("Fight_Label")->setString(formatted("2.战斗力>=%d", city.fight));
    for (int option = 1; option <= kOptions; ++option) {
        ui::CheckBox* box = seek<ui::CheckBox>(formatted("CheckBox_%d", option));
        box->setTag(option);
        box->addEventListener(
            [this, option](ui::CheckBox*, ui::CheckBox::EventType) { choose(option); });
        boxes_[option - 1] = box;
    }
    choose(1);
    onClick("Enter_Button", [this] { enter(); })->setPressedActionEnabled(true);
}

void PKMapTipLayer::choose(int option) {
    boxes_[chosen_ - 1]->setSelected(false);
    // A tap on the chosen box has just cleared its tick: it stays the choice all the same.
    boxes_[option - 1]->setSelected(true);
    chosen_ = option;
    std::optional<int> cost = costOf(option);
    seek<ui::Text>("use_gold")->setString(cost ? std::to_string(*cost) : "");
}

void PKMapTipLayer::enter() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    if (!role) return;
    if (store->getRoleLevel() < city_.level) {
        showRichTips(tipsType::System, formatted("需要等级%d或以上才能进入", city_.level));
        return;
    }
    if (store->getRolePower() < city_.fight) {
        showRichTips(tipsType::System, formatted("需要%d战斗力或以上才能进入", city_.fight));
        return;
    }
    std::optional<int> cost = costOf(chosen_);
    if (!cost) return;
    if (store->getRoleGem() < *cost) {
        showRichTips(tipsType::System, "元宝不足");
        return;
    }
    const std::string text = NetPackage::create()
                                 .add("role_id", role->getRoleId())
                                 .add("map_id", city_.id)
                                 .add("type", chosen_)
                                 .encode();
    TranscodingSend::getInstance()->luaSend(text, ePCStartExploration);
    close();
}

}  // namespace mora

#include "src/game/map/PkCityPanel.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/WidgetLookup.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/Formatted.h"
#include "src/LocalCalendar.h"
#include "src/NetSupport.h"
#include "src/game/map/PKMapTipLayer.h"
#include "src/game/map/PKSpeedUpTips.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

PkCityPanel::PkCityPanel(engine::Node* screen, engine::Node* layoutRoot)
    : screen_(screen), root_(layoutRoot) {}

PkCityPanel::State PkCityPanel::readState() {
    State state;
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return state;
    state.finish = role->getRoleExtendNumber("finish");
    state.cityId = state.finish == 1 ? 0 : role->getRoleExtendNumber("map");
    state.end = role->getRoleExtendNumber("end_time");
    return state;
}

void PkCityPanel::setUp() {
    if (PKMapDataHandler* handler = pkHandler.get())
        cities_ = handler->getPKMapInfoList();
    else
        engine::log("PK map: no PK data handler, no cities");
    for (size_t i = 0; i < cities_.size(); ++i) setUpCity(static_cast<int>(i) + 1, cities_[i]);
    refresh();
    listeners_.add("exploration_change", [this] { refresh(); });
    listeners_.add("Update_Exploration", [this] { showReward(); });
}

engine::Node* PkCityPanel::cityNode(int index) const {
    return ui::seek<engine::Node>(ui::seek<engine::Node>(root_, "Map_Panel"),
                                  formatted("City_Node_%d", index));
}

const PKMapDataHandler::City* PkCityPanel::cityOf(int id) const {
    for (const auto& city : cities_)
        if (city.id == id) return &city;
    return nullptr;
}

void PkCityPanel::setUpCity(int index, const PKMapDataHandler::City& city) {
    engine::Node* node = cityNode(index);
    GlobalData* store = GlobalData::getInstance();
    const bool open = store->getRoleLevel() >= city.level && store->getRolePower() >= city.fight;
    const std::string frame = formatted("map_%d_", city.id) + (open ? "normal.png" : "disable.png");
    auto* button = ui::seek<ui::Button>(node, "City_Normal");
    button->loadTextures(frame, frame, frame);
    button->ignoreContentAdaptWithSize(true);
    button->addClickEventListener([this, city](ui::Widget*) { tapCity(city); });
    ui::seek<engine::Sprite>(node, "Name_Title")
        ->setSpriteFrame(formatted("maptitle_%d.png", city.id));
    ui::seek<engine::Sprite>(node, "pk_effect")->setVisible(false);
    ui::seek<ui::Text>(node, "count_down")->setString("");
    auto* reward = ui::seek<ui::Button>(node, "reward_btn");
    reward->setVisible(false);
    reward->addClickEventListener([](ui::Widget*) {
        const RoleData* role = GlobalData::getInstance()->getRoleData();
        if (!role) return;
        TranscodingSend::getInstance()->luaSend(
            NetPackage::create().add("role_id", role->getRoleId()).encode(), ePCGetGiftExploration);
    });
}

void PkCityPanel::tapCity(const PKMapDataHandler::City& city) {
    engine::Node* screen = screen_.get();
    if (!screen) return;
    const State state = readState();
    const long long now = LocalCalendar::now();
    const PKMapDataHandler::City* current = cityOf(state.cityId);
    // A future end with no current city is idle: the service refuses a second start.
    if (state.end > now && current) {
        if (current->id == city.id) {
            auto dialog = PKSpeedUpTips::create();
            dialog->setup(PKSpeedUpTips::priceFor(state.end - now));
            screen->addChild(dialog.get());
        } else {
            showRichTips(tipsType::System, "正在" + current->name + "探索中");
        }
        return;
    }
    if (state.end > 0 && state.end < now && state.finish == 0) {
        showRichTips(tipsType::System, "请先领取奖励");
        return;
    }
    auto dialog = PKMapTipLayer::create();
    dialog->createLayerMenu(city);
    screen->addChild(dialog.get());
}

void PkCityPanel::refresh() {
    const State state = readState();
    current_.reset();
    for (size_t i = 0; i < cities_.size(); ++i)
        if (state.cityId != 0 && cities_[i].id == state.cityId) current_ = static_cast<int>(i) + 1;

    auto* title =
        ui::seek<engine::Sprite>(ui::seek<engine::Node>(root_, "Panel_Box"), "Current_Map");
    if (state.cityId != 0) title->setSpriteFrame(formatted("maptitle_%d.png", state.cityId));
    title->setVisible(state.cityId != 0);

    if (engine::Node* last = runningNode_.get()) {
        last->stopAllActions();
        ui::seek<engine::Sprite>(last, "pk_effect")->setVisible(false);
        ui::seek<ui::Text>(last, "count_down")->setString("");
        ui::seek<ui::Button>(last, "reward_btn")->setVisible(false);
    }
    runningNode_.reset();
    if (!current_) return;

    engine::Node* node = cityNode(*current_);
    runningNode_ = node;
    ui::seek<engine::Sprite>(node, "pk_effect")->setVisible(true);
    ui::Timeline::play(node, "effect", true);
    const long long end = state.end;
    auto once = engine::CallFunc::create([node, end] { tick(node, end); });
    auto wait = engine::DelayTime::create(1);
    node->runAction(
        engine::RepeatForever::create(engine::Sequence::create({once.get(), wait.get()}).get())
            .get());
}

void PkCityPanel::tick(engine::Node* node, long long end) {
    const long long left = end - LocalCalendar::now();
    if (left > 0) {
        ui::seek<ui::Text>(node, "count_down")->setString(countdownText(left));
        return;
    }
    node->stopAllActions();
    ui::seek<engine::Sprite>(node, "pk_effect")->setVisible(false);
    ui::seek<ui::Text>(node, "count_down")->setString("");
    ui::Timeline::play(node, "reward", true);
    ui::seek<ui::Button>(node, "reward_btn")->setVisible(true);
}

void PkCityPanel::showReward() {
    engine::Node* screen = screen_.get();
    if (!screen) return;
    const std::string award = GlobalData::getInstance()->getMessage("Get_Item");
    if (award.size() < ToolsGetLayer::kShortestAward) return;
    auto panel = ToolsGetLayer::create();
    panel->createLayerMenu(award);
    panel->setRewardBtn([] { showRichTips(tipsType::System, "领取成功"); });
    screen->addChild(panel.get());
}

}  // namespace mora

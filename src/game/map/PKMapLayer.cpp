#include "src/game/map/PKMapLayer.h"

#include <algorithm>
#include <climits>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/map/PKMapFightInfoLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<PKMapLayer> PKMapLayer::create() {
    engine::RefPtr<PKMapLayer> layer(new PKMapLayer());
    layer->build();
    return layer;
}

engine::Color4B PKMapLayer::killColor(int kill) {
    const int k = std::clamp(kill, 0, kRedValue);
    return engine::Color4B(static_cast<uint8_t>(255 * k / kRedValue),
                           static_cast<uint8_t>(255 * (kRedValue - k) / kRedValue), 0, 255);
}

int PKMapLayer::attemptPrice(int bought) {
    return kAttemptPrice * (std::max(0, bought) + 1);
}

void PKMapLayer::build() {
    loadLayout(kLayout);
    auto* box = seek<engine::Node>("Panel_Box");
    if (const RoleData* role = GlobalData::getInstance()->getRoleData()) {
        auto* kill = seek<ui::Text>(box, "kill_value");
        kill->setString(formatted("%d", role->getKill()));
        kill->setTextColor(killColor(role->getKill()));
    }
    onClick("Back_Button", [this] { clear(); })->setPressedActionEnabled(true);
    auto* map = seek<engine::Node>("Map_Panel");
    number_ = seek<ui::Text>(map, "Number_Label");
    showPkNumber();
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Sub, helpTag::PkMap).get());
    })->setPressedActionEnabled(true);
    onClick("Review_Button", [this] {
        addChild(PKMapFightInfoLayer::create().get());
        if (PKMapDataHandler* pk = pkHandler.get()) pk->requestFightInfo();
    })->setPressedActionEnabled(true);
    onClick("Add_Button", [this] { openBuyBox(); })->setPressedActionEnabled(true);
    cities_ = std::make_unique<PkCityPanel>(this, layoutRoot());
    cities_->setUp();
    listen("Update_PlayerList", [this] { showPlayerList(); });
    listen("Buy_PK_Count", [this] { onBuyPKCount(); });
    if (PKMapDataHandler* pk = pkHandler.get()) pk->requestPKPlayerList();
}

void PKMapLayer::clear() {
    // The city countdowns are bound to their nodes and go with the screen.
    if (cities_) cities_->clear();
    close();
}

void PKMapLayer::showPkNumber() {
    number_->setString(formatted("%d", GlobalData::getInstance()->getRolePkNumber()));
}

void PKMapLayer::showPlayerList() {
    PKMapDataHandler* pk = pkHandler.get();
    players_ = pk ? pk->getPlayerList() : std::vector<PKMapDataHandler::Player>();
    list_.show(seek<ui::ScrollView>("Player_ScrollView"), static_cast<int>(players_.size()),
               [this](int i) { return createRow(i); }, {}, {});
}

engine::RefPtr<engine::Node> PKMapLayer::createRow(int i) {
    if (i < 0 || i >= static_cast<int>(players_.size())) return nullptr;
    const PKMapDataHandler::Player& entry = players_[static_cast<size_t>(i)];
    auto node = ui::LayoutReader::load(kNodeLayout);
    // A class or sex the client does not know draws as the first class's male frames.
    auto head = getHeadImageName(entry.occupation, entry.sex);
    if (!head) head = getHeadImageName(1, 0);
    seek<engine::Sprite>(node.get(), "Head_Sprite")->setSpriteFrame(*head);
    seek<engine::Sprite>(node.get(), "Job_Title")
        ->setSpriteFrame(getEquipTitleName(entry.occupation).value_or(*getEquipTitleName(1)));
    auto* name = seek<ui::Text>(node.get(), "Name_Label");
    name->setString(entry.name);
    name->setTextColor(entry.pkValue >= kRedValue ? engine::Color4B(255, 0, 0, 255)
                                                  : engine::Color4B(255, 255, 255, 255));
    seek<ui::Text>(node.get(), "family_name")->setString(entry.familyName);
    seek<ui::Text>(node.get(), "Power_Label")->setString(formatted("%d", entry.power));
    seek<ui::TextBMFont>(node.get(), "Level_Label")->setString(formatted("%d", entry.level));
    seek<engine::Sprite>(node.get(), "InProtect_Sprite")->setVisible(entry.isInProtect == 1);
    seek<ui::Button>(node.get(), "Head_Button")->addClickEventListener([this, i](ui::Widget*) {
        onHead(i);
    });
    seek<ui::Button>(node.get(), "Attack_Button")->addClickEventListener([this, i](ui::Widget*) {
        onAttack(i);
    });
    return node;
}

void PKMapLayer::onHead(int i) {
    if (i < 0 || i >= static_cast<int>(players_.size())) return;
    const int roleId = players_[static_cast<size_t>(i)].id;
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (role && roleId == role->getRoleId()) return;
    PlayerLayer::openFor(this, roleId);
}

void PKMapLayer::onAttack(int i) {
    if (i < 0 || i >= static_cast<int>(players_.size())) return;
    const PKMapDataHandler::Player entry = players_[static_cast<size_t>(i)];
    if (entry.isInProtect == 1) {
        showRichTips(tipsType::System, "对方处于PK掉装保护中");
        return;
    }
    if (GlobalData::getInstance()->getRolePkNumber() <= 0) {
        showRichTips(tipsType::System, "PK次数不足");
        return;
    }
    if (PKMapDataHandler* pk = pkHandler.get()) pk->setFightPlayerId(entry.id);
    if (auto* hub = dynamic_cast<MainScene*>(getParent()))
        hub->setPKFight(true, entry.name, entry.level);
    clear();
}

void PKMapLayer::openBuyBox() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    const int bought = role ? role->getRoleExtendNumber("buyed_pk_number") : 0;
    const std::vector<PieceList> lines{{"是否花", formatted("{y=[%d元宝]}", attemptPrice(bought)),
                                        "购买", formatted("{g=[%d次]}", 1), "pk挑战次数?"}};
    // Neither the gems held nor a limit is tested here: the service decides.
    addChild(TipsBoxLayer::create(kBuyTitle, lines, [] {
                 if (PKMapDataHandler* pk = pkHandler.get()) pk->requestBuyPKCount();
             }).get());
    buyPending_ = true;
}

void PKMapLayer::onBuyPKCount() {
    if (!buyPending_) return;
    buyPending_ = false;
    showRichTips(tipsType::System, "购买成功");
    showPkNumber();
    // The service's answer leaves the bought count to the screen.
    if (RoleData* role = GlobalData::getInstance()->getRoleData()) {
        const int bought = role->getRoleExtendNumber("buyed_pk_number");
        role->setRoleExtendData("buyed_pk_number", bought < INT_MAX ? bought + 1 : bought);
    }
}

}  // namespace mora

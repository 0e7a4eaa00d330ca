/*
 * Draws the VIP screen from the VIP table and the role data in GlobalData, with shown_ holding the
 * level whose privileges and gift are on display. Redraws, level taps and obtained items go
 * through showLevel or drawGift, which look the table row up again each time instead of keeping a
 * pointer to it. The mark in the level list is separate from shown_: each rebuild of the list puts
 * it back on the role's own level. Buying sends a request and changes nothing here; the screen
 * follows when an event comes back.
 */
#include "src/game/charge/VipLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsGetPreviewLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr float kListMargin = 10;
constexpr float kPrivilegeFontSize = 20;
constexpr float kPrivilegeHeight = 28;
constexpr float kBulletWidth = 22;

std::string notReached(int level) {
    return formatted("vip等级未达到vip%d", level);
}

// A privilege line: the bullet, then the text.
engine::RefPtr<engine::Node> privilegeLine(const std::string& text, float width) {
    auto line = engine::Node::create();
    line->setContentSize(engine::Size(width, kPrivilegeHeight));
    auto bullet = engine::Sprite::createWithSpriteFrameName("vip_list_pattern.png");
    bullet->setPosition(kBulletWidth / 2, kPrivilegeHeight / 2);
    line->addChild(bullet);
    auto label = ui::Text::create(text, "", kPrivilegeFontSize);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(kBulletWidth, kPrivilegeHeight / 2);
    label->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    line->addChild(label);
    return line;
}

}  // namespace

engine::RefPtr<VipLayer> VipLayer::create() {
    engine::RefPtr<VipLayer> layer(new VipLayer());
    // The listeners are registered in createLayerMenu, after this request, so the order relies on
    // the answer arriving later than this call.
    TranscodingSend::getInstance()->getVipItemList();
    layer->createLayerMenu();
    return layer;
}

void VipLayer::createLayerMenu() {
    loadLayout(kLayout);
    header_.bind(layoutRoot());
    levels_ = seek<ui::ListView>("Vip_ListView");
    privileges_ = seek<ui::ListView>("Privilege_ListView");
    // Read once, at creation. Later redraws keep the level last tapped, even if the role's level
    // has changed meanwhile.
    shown_ = GlobalData::getInstance()->getRoleVip();
    auto* gift = seek<engine::Node>("Panel_Gift");
    seek<ui::Button>(gift, "Buy_Button")->setPressedActionEnabled(true);
    seek<ui::Button>(gift, "Buy_Button")->addClickEventListener([this](ui::Widget*) { buy(); });
    seek<ui::Button>(gift, "Contents_Button")->addClickEventListener([this](ui::Widget*) {
        openContents();
    });
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Charge_Button", [this] { toCharge(); });
    onClick("GoCharge_Button", [this] { toCharge(); })->setPressedActionEnabled(true);
    listen("Update_Vip", [this] { redraw(); });
    listen("Get_Item", [this] { onGetItem(); });
}

void VipLayer::redraw() {
    header_.draw();
    buildLevels();
    showLevel(shown_);
}

// Rebuilds the whole list. levelButtons_ holds plain pointers to buttons kept by the list, so the
// two are emptied together and no pointer outlives its button. The row index serves as the level
// throughout, so the table has to run from level 0 without gaps.
void VipLayer::buildLevels() {
    const GlobalData* store = GlobalData::getInstance();
    levels_->removeAllItems();
    levelButtons_.clear();
    levels_->setLeadingMargin(kListMargin);
    const int own = store->getRoleVip();
    for (int i = 0; i < store->getVipXmlCount(); ++i) {
        const VipXmlData* row = store->getVipXmlData(i);
        if (!row) break;
        auto button = ui::Button::create("filter_red_normal.png", "filter_red_select.png");
        // mark() finds the button by this tag.
        button->setTag(i);
        const engine::Size size = button->getContentSize();
        auto label = ui::TextBMFont::create(formatted("vip%d", row->getLevel()), kLevelFont);
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label);
        // A badge needs an unbought gift the role has reached: at level 3 with gifts 0 and 2
        // bought, levels 1 and 3 get one.
        if (!row->getIsBuy() && own >= i) {
            auto badge = engine::Sprite::createWithSpriteFrameName("newTips_01.png");
            badge->setName("Tips_Effect");
            badge->setPosition(0, size.height);
            badge->setVisible(false);
            button->addChild(badge);
            showNewTipsEffect(badge.get());
        }
        // i is captured by value because the button outlives the loop. The handler only marks and
        // shows, so the tapped button is not destroyed inside its own callback.
        button->addClickEventListener([this, i](ui::Widget*) {
            mark(i);
            showLevel(i);
        });
        levels_->pushBackCustomItem(button.get());
        levelButtons_.push_back(button.get());
    }
    mark(own);
}

// Moves the anchor rather than the position: at 0.4, a button 100 wide reaches 40 to the left of
// its position and 60 to the right, instead of 50 each way.
void VipLayer::mark(int level) {
    for (ui::Button* button : levelButtons_) {
        const bool marked = button->getTag() == level;
        button->setAnchorPoint(engine::Vec2(marked ? kMarkedAnchorX : 0.5f, 0.5f));
    }
    levels_->refreshView();
}

void VipLayer::showLevel(int level) {
    // Set before the row is looked up. For a level without a row the privileges are left empty,
    // and buy() and openContents() then find no row either and do nothing.
    shown_ = level;
    privileges_->removeAllItems();
    const VipXmlData* row = GlobalData::getInstance()->getVipXmlData(level);
    if (!row) return;
    privileges_->setLeadingMargin(kListMargin);
    const float width = privileges_->getContentSize().width;
    for (int i = 0; i < row->getPrivilegeCount(); ++i) {
        const std::string* line = row->getPrivilegeAttr(i);
        if (!line) break;
        privileges_->pushBackCustomItem(privilegeLine(*line, width).get());
    }
    drawGift(level);
}

void VipLayer::drawGift(int level) {
    const GlobalData* store = GlobalData::getInstance();
    const VipXmlData* row = store->getVipXmlData(level);
    if (!row) return;
    auto* gift = seek<engine::Node>("Panel_Gift");
    seek<ui::TextAtlas>(gift, "VipLevel_SubLabel")->setString(formatted("%d", level));
    seek<engine::Sprite>(gift, "Tools_Sprite")
        ->setSpriteFrame(formatted("%d.png", row->getItemId()));
    seek<ui::Text>(gift, "PrevValue_Label")->setString(formatted("原价: 元宝%d", row->getPrice()));
    seek<ui::Text>(gift, "CurValue_Label")
        ->setString(formatted("折扣价: 元宝%d", row->getDiscountPrice()));
    auto* title = seek<ui::Text>(gift, "Buy_Title");
    const bool reached = store->getRoleVip() >= level;
    // A gift counts as bought only on a level the role has reached; above it the title shows the
    // level still needed.
    const bool bought = reached && row->getIsBuy();
    title->setVisible(!bought);
    title->setString(reached ? "仅购买一次" : notReached(level));
    seek<engine::Node>(gift, "HadBuy_Sprite")->setVisible(bought);
}

void VipLayer::buy() {
    const GlobalData* store = GlobalData::getInstance();
    if (store->getRoleVip() < shown_) {
        showRichTips(tipsType::System, notReached(shown_));
        return;
    }
    // A second purchase, or one without the gems, is the server's to refuse.
    if (const VipXmlData* row = store->getVipXmlData(shown_))
        TranscodingSend::getInstance()->buyVipItem(row->getItemId());
}

void VipLayer::openContents() {
    const VipXmlData* row = GlobalData::getInstance()->getVipXmlData(shown_);
    if (!row) return;
    auto preview = ToolsGetPreviewLayer::create();
    preview->createLayerMenu(row->getItemId());
    addChild(preview.get());
}

void VipLayer::onGetItem() {
    // When no item could be shown, nothing is redrawn. Otherwise the gift stays on shown_ while
    // buildLevels moves the mark to the role's own level.
    if (!ToolsGetLayer::showGetItemOn(getParent())) return;
    drawGift(shown_);
    buildLevels();
}

void VipLayer::toCharge() {
    // The parent is asked for before close(), while this layer is still attached to it.
    if (engine::Node* parent = getParent()) parent->addChild(ChargeLayer::create());
    close();
}

}  // namespace mora

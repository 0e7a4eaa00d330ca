/*
 * Runs the temple: a list of sub-tab buttons and one content panel in which their views take
 * turns. showSubView() stops the war timer, drops the sub-tab's listeners and empties the panel
 * before the next view begins. The guard view is then drawn at once, while the shop and the battle
 * only send a request and are drawn when their events arrive. The exchange and refresh dialogs
 * send their requests when confirmed, and the success events close them and bring the shop up to
 * date.
 */
#include "src/game/family/Family_Member_TempleLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/FamilyShopCell.h"
#include "src/game/family/FamilyWelfareView.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/family_War_Progress.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// The space between two rows of the shop's grid; the last row has none after it.
constexpr float kRowGap = 10;

FamilyDataHandler* handler() {
    return familyHandler.get();
}

}  // namespace

engine::RefPtr<Family_Member_TempleLayer> Family_Member_TempleLayer::create() {
    engine::RefPtr<Family_Member_TempleLayer> layer(new Family_Member_TempleLayer());
    layer->createLayerMenu();
    return layer;
}

void Family_Member_TempleLayer::createLayerMenu() {
    loadLayout(kLayout);
    content_ = seek<engine::Node>("Content_Panel");
    tabList_ = seek<ui::ListView>("Button_ListView");
    onClick("Close_Button", [this] { closeForGood(); })->setPressedActionEnabled(true);
    onClick("Info_Button", [this] {
        if (FamilyDataHandler* family = handler()) family->requestOpenFamily();
        handOver(Family_Member_InfoLayer::create());
    });
    onClick("Member_Button", [this] {
        if (FamilyDataHandler* family = handler()) family->requestGetFamilyMemberList();
        handOver(Family_Member_ListLayer::create());
    });
    addTabs();

    listen("Update_ShopList", [this] { updateShopView(); });
    listen("Refresh_Family_Shop", [this] { onRefreshed(); });
    listen("Buy_Family_Shop_Item", [this] { onBought(); });
    listen("Update_Welfare_View", [this] { updateWelfareView(); });
    listen("Get_Family_Gem", [this] { onGemTaken(); });
    listen("Family_Battle_Init", [this] { updateBattleView(); });
    listen("Family_Battle_Get_Date", [this] { addChild(family_War_Progress::create()); });
    // Called directly, because onTab() returns early for the tab already selected.
    showSubView(familyTempleType::Define);
}

void Family_Member_TempleLayer::addTabs() {
    // The table's own bounds set the number of buttons. The result of find() is dereferenced for
    // each key between them, so the keys must have no gaps.
    for (int tab = familyTempleSubSprite.firstKey; tab <= familyTempleSubSprite.lastKey(); ++tab) {
        auto button = ui::Button::create(kTabFrame, kTabFrame);
        button->setScale9Enabled(true);
        button->setContentSize(engine::Size(kTabWidth, kTabHeight));
        // onTab() finds the buttons to rescale by this tag.
        button->setTag(tab);
        button->setName(formatted("Temple_Tab_%d", tab));
        auto node = ui::LayoutReader::load(kTabNodeLayout);
        seek<engine::Sprite>(node.get(), "Button_Title")
            ->setSpriteFrame(std::string(*familyTempleSubSprite.find(tab)));
        button->addChild(node);
        button->setScale(tab == selectTag_ ? kSelectedScale : 1.f);
        button->addClickEventListener([this, tab](ui::Widget*) { onTab(tab); });
        tabList_->pushBackCustomItem(button.get());
    }
}

void Family_Member_TempleLayer::onTab(int tab) {
    // A press on the tab in view neither redraws it nor repeats its request.
    if (tab == selectTag_) return;
    for (const auto& button : tabList_->getItems())
        if (button->getTag() == selectTag_ || button->getTag() == tab)
            button->setScale(button->getTag() == tab ? kSelectedScale : 1.f);
    // Changed after the loop, which still needs the old tab to find the button that goes back to
    // scale 1.
    selectTag_ = tab;
    showSubView(tab);
}

engine::Node* Family_Member_TempleLayer::emptyContent() {
    content_->removeAllChildren();
    // Forgotten along with the children, so that shownShop() does not report a shop already taken
    // off the panel.
    shopView_.reset();
    return content_;
}

// A key with no branch here leaves the panel empty.
void Family_Member_TempleLayer::showSubView(int tab) {
    stopTracked(timeSchedule_);
    tabListeners_.removeAll();
    emptyContent();
    if (tab == familyTempleType::Shop) {
        if (FamilyDataHandler* family = handler()) family->requestOpenFamilyShop();
    } else if (tab == familyTempleType::Define) {
        updateGuardView();
    } else if (tab == familyTempleType::Battle) {
        if (FamilyDataHandler* family = handler()) family->requestfamilyBattleInit();
    }
}

void Family_Member_TempleLayer::clear() {
    close();
}

void Family_Member_TempleLayer::close() {
    engine::RefPtr<engine::Node> keep(this);
    // The timer calls back into this layer, so it is stopped before the base class takes the
    // screen down.
    stopTracked(timeSchedule_);
    tabListeners_.removeAll();
    FamilyMineTab::close();
}

void Family_Member_TempleLayer::updateGuardView() {
    // The view registers in tabListeners_, so its listeners go when another sub-tab is shown.
    guard_.draw(emptyContent(), tabListeners_);
}

void Family_Member_TempleLayer::updateBattleView() {
    // "Family_Battle_Init" can arrive while a battle view already stands. The old timer and
    // listeners go first, so two timers never tick at once.
    stopTracked(timeSchedule_);
    tabListeners_.removeAll();
    engine::Node* panel = emptyContent();
    auto view = FamilyWarView::create(this, tabListeners_, warState_, panel->getContentSize());
    panel->addChild(view);
    warView_ = view.get();
    timeSchedule_ = repeatTracked([this](float) { onWarTick(); }, 1.f);
}

void Family_Member_TempleLayer::onWarTick() {
    FamilyWarView* view = warView_.get();
    // Drawing the shop or the welfare view empties the panel without stopping the timer. The timer
    // then finds its view gone at the next tick and ends itself here.
    if (!view) {
        stopTracked(timeSchedule_);
        return;
    }
    // A false result leads to showSubView(), which stops this timer and asks for the battle again;
    // the answer builds a new view with a new timer.
    if (view->tick()) return;
    // The stage is over: the tab is shown anew, as when it is chosen.
    showSubView(familyTempleType::Battle);
}

void Family_Member_TempleLayer::updateShopView() {
    engine::Node* panel = emptyContent();
    auto node = ui::LayoutReader::load(kShopLayout);
    auto* main = seek<engine::Node>(node.get(), "Main_Panel");
    main->setContentSize(panel->getContentSize());
    FamilyDataHandler* family = handler();
    // A contribution the handler does not hold yet is shown as 0.
    const int contribute = family ? family->getMyContribute().value_or(0) : 0;
    seek<ui::Text>(main, "Contribute_Label")->setString(formatted("%d", contribute));
    seek<ui::Button>(main, "Refresh_Button")->addClickEventListener([this](ui::Widget*) {
        openRefresh();
    });
    layOutOffers(main);
    panel->addChild(node);
    // Kept so that a purchase can correct the contribution label in place, without building the
    // shop again.
    shopView_ = node.get();
}

void Family_Member_TempleLayer::layOutOffers(engine::Node* shop) {
    auto* scroll = seek<ui::ScrollView>(shop, "Item_ScrollView");
    FamilyDataHandler* family = handler();
    if (!family) return;
    const auto& offers = family->getFamilyShopShowList();
    const int level = family->getMyFamilyLevel().value_or(0);
    // Two offers share a row and an odd one gets a row to itself: 5 offers give (5 + 1) / 2 = 3
    // rows.
    const int rows = static_cast<int>((offers.size() + 1) / 2);
    const engine::Size view = scroll->getContentSize();
    // The width that two cells leave is split into three equal gaps: left, middle and right. With
    // a view of 620 and cells of 280 the margin would be (620 - 560) / 3 = 20, and the columns
    // would start at 20 and 320.
    const float margin = (view.width - 2 * FamilyShopCell::kWidth) / 3;
    // Three rows take three cell heights and two gaps. With no offers the max() keeps the gap
    // count at 0 instead of -1, so the height is 0.
    const float height = rows * FamilyShopCell::kHeight + std::max(rows - 1, 0) * kRowGap;
    // The container is at least as high as the view, so a few offers still begin at the top edge.
    scroll->setInnerContainerSize(engine::Size(view.width, std::max(height, view.height)));
    const float top = scroll->getInnerContainerSize().height;
    for (size_t i = 0; i < offers.size(); ++i) {
        const FamilyShopEntry& offer = offers[i];
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // The position is passed counting from 1. Both callbacks copy the offer, so a press does
        // not depend on the handler's list staying as it was.
        auto cell = FamilyShopCell::make(
            offer, static_cast<int>(i) + 1, level, [this, offer] { openItemCard(offer); },
            [this, offer] { openExchange(offer); });
        // The y axis points up, so rows are measured down from the top to each cell's lower edge:
        // row 0 lies one cell height below it, row 1 two cell heights and one gap.
        cell->setPosition(margin + column * (FamilyShopCell::kWidth + margin),
                          top - (row + 1) * FamilyShopCell::kHeight - row * kRowGap);
        scroll->getInnerContainer()->addChild(cell.get());
    }
    scroll->jumpToTop();
}

void Family_Member_TempleLayer::openItemCard(const FamilyShopEntry& offer) {
    const FamilyGoods& goods = offer.itemInfo;
    // The kind of goods picks the card: a tool is looked up by its id, equipment is passed as its
    // record, and any other kind opens nothing.
    if (std::holds_alternative<engine::RefPtr<ToolsItem>>(goods.item)) {
        auto card = ToolsTipsLayer::create();
        addChild(card);
        // itemId is dereferenced unchecked, so an offer that holds a tool must carry an id.
        card->createLayerMenu(*goods.itemId, true);
    } else if (const auto* equip = std::get_if<engine::RefPtr<EquipItem>>(&goods.item)) {
        auto card = ArtifactTipsLayer::create();
        card->createLayerMenu(equip->get());
        addChild(card);
    }
}

void Family_Member_TempleLayer::openExchange(const FamilyShopEntry& offer) {
    auto dialog = Family_MessageBox_Layer::create(
        "family_subtitle_exchange.png",
        PieceList{"兑换",
                  TipsPiece::literal(FamilyShopCell::goodsName(offer.itemInfo),
                                     Family_MessageBox_Layer::kRed),
                  formatted("需要消耗%d贡献值，是否兑换", offer.contribute)},
        [id = offer.id] {
            // Only the offer's id is sent; the name and the price serve the question alone.
            if (FamilyDataHandler* family = handler()) family->requestBuyShopItem(id);
        });
    addChild(dialog);
    exchangeLayer_ = dialog.get();
}

void Family_Member_TempleLayer::openRefresh() {
    auto dialog = Family_MessageBox_Layer::create(
        "family_subtitle_refresh.png",
        PieceList{"是否花 ", formatted("{n=[%d]}", kRefreshGems), " 元宝立刻刷新商店"}, [] {
            if (FamilyDataHandler* family = handler()) family->requestRefreshFamilyShop();
        });
    addChild(dialog);
    refreshLayer_ = dialog.get();
}

engine::Node* Family_Member_TempleLayer::shownShop() const {
    engine::Node* shop = shopView_.get();
    // The parent is compared as well, because a shop taken off the panel may live on while
    // something else still refers to it.
    return shop && shop->getParent() == content_ ? shop : nullptr;
}

void Family_Member_TempleLayer::onRefreshed() {
    showRichTips(tipsType::System, "刷新成功");
    closeIfOpen(refreshLayer_);
    // The event brings no offers itself, so the shop is asked for again and drawn when the list
    // arrives.
    if (FamilyDataHandler* family = handler()) family->requestOpenFamilyShop();
}

void Family_Member_TempleLayer::onBought() {
    showRichTips(tipsType::System, "兑换成功");
    closeIfOpen(exchangeLayer_);
    // The store's figure is copied to the handler, where updateShopView() will read it at the next
    // draw. The label is corrected only if the shop is on the panel now.
    const int left = GlobalData::getInstance()->getMyFamilyContribute();
    if (FamilyDataHandler* family = handler()) family->setMyContribute(left);
    if (engine::Node* shop = shownShop())
        seek<ui::Text>(shop, "Contribute_Label")->setString(formatted("%d", left));
}

void Family_Member_TempleLayer::updateWelfareView() {
    engine::Node* panel = emptyContent();
    FamilyDataHandler* family = handler();
    const FamilyCardEntry* card = family ? family->getMyFamilyCardInfo() : nullptr;
    // The panel is already empty here, so without a card it stays blank. A card can only come from
    // a handler, so family is not null below this line.
    if (!card) return;
    panel->addChild(
        FamilyWelfareView::make(this, *card, family->getBuyerNameList(), panel->getContentSize()));
}

void Family_Member_TempleLayer::onGemTaken() {
    showRichTips(tipsType::System, "领取成功");
    // The welfare view is drawn from the handler's card, which this event does not change here, so
    // the card is asked for again.
    if (FamilyDataHandler* family = handler()) family->requestOpenFamilyCard();
}

}  // namespace mora

/*
 * Shows the elite bosses as pages of a horizontal scroll view and leads from a tap to the fight.
 * The role's boss id counts the bosses beaten, so everything up to that id plus one is open. A tap
 * on an open boss keeps its name and level and opens a challenge card; the card's Fight_Boss event
 * brings control back here, where both are passed to the parent battle layer and this layer
 * closes. A purchase likewise ends in an event, which updates the number of challenges.
 */
#include "src/game/boss/BossEliteLayer.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/boss/BossChallengeTips.h"
#include "src/game/boss/ChallengePurchaseDialog.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Without a role this is 0, which leaves only boss 1 open.
int bossId() {
    RoleData* role = GlobalData::getInstance()->getRoleData();
    return role ? role->getBossId() : 0;
}

int challengesLeft() {
    RoleData* role = GlobalData::getInstance()->getRoleData();
    return role ? role->getBossChallengeNum() : 0;
}

// Spreads the pages evenly from 0 to 100: with five pages, page 2 would lie at 1 * 100 / 4 = 25.
// It needs more than one page.
float percentOf(int page) {
    return static_cast<float>(page - 1) * 100.f / (BossEliteLayer::kPages - 1);
}

}  // namespace

engine::RefPtr<BossEliteLayer> BossEliteLayer::create() {
    engine::RefPtr<BossEliteLayer> layer(new BossEliteLayer());
    layer->build();
    return layer;
}

void BossEliteLayer::build() {
    loadLayout(kLayout);
    number_ = seek<ui::Text>(seek<engine::Node>("Main_Panel"), "Number_Label");
    refreshNumber();
    onClick("Close_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Add_Button", [this] { openBuyDialog(); })->setPressedActionEnabled(true);

    scroll_ = seek<ui::ScrollView>("Boss_ScrollView");
    const engine::Size view = scroll_->getContentSize();
    scroll_->setInnerContainerSize(engine::Size(view.width * kPages, view.height));
    // Inertia would keep the view moving after release, against the page scroll that onTouchEnded
    // starts.
    scroll_->setInertiaScrollEnabled(false);
    scroll_->addTouchEventListener([this](ui::Widget*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::Ended) onTouchEnded();
    });
    const int openUpTo = bossId() + 1;
    for (int page = 1; page <= kPages; ++page) addPage(page, openUpTo);

    // Starts on the page of the next boss to beat: with five to a page, boss 6 gives (6 - 1) / 5 +
    // 1 = 2. Once the last boss is beaten the next number lies past the end, and the clamp keeps
    // the last page.
    page_ = std::clamp((openUpTo - 1) / kBossesPerPage + 1, 1, kPages);
    scrollToPage(kStartJumpSeconds, false);

    listen("Fight_Boss", [this] { onFight(); });
    listen("Remove_Tips", [this] { buyDialog_.reset(); });
    listen("Buy_Boss_Number", [this] { onBought(); });
}

void BossEliteLayer::addPage(int page, int openUpTo) {
    auto layout = ui::LayoutReader::load(kPageLayout);
    const engine::Size view = scroll_->getContentSize();
    layout->setContentSize(view);
    layout->setPosition(engine::Vec2(view.width * static_cast<float>(page - 1), 0));
    layout->setTag(page);
    scroll_->getInnerContainer()->addChild(layout.get());

    auto* panel = seek<engine::Node>(layout.get(), "Boss_Panel");
    for (int i = 1; i <= kBossesPerPage; ++i) {
        // Numbers run on across the pages: with five to a page, the first boss of page 2 is 6.
        const int number = (page - 1) * kBossesPerPage + i;
        const bool open = number <= openUpTo;
        showBoss(seek<engine::Node>(panel, formatted("Boss_%d", i)), number, open);
        // An arrow leads to a boss from the one before it on the same page, so the first has none.
        if (i >= 2) {
            seek<engine::Node>(panel, formatted("Arrow_Normal_%d", i))->setVisible(open);
            seek<engine::Node>(panel, formatted("Arrow_Disable_%d", i))->setVisible(!open);
        }
    }
}

void BossEliteLayer::showBoss(engine::Node* boss, int number, bool open) {
    auto* box = seek<ui::Widget>(boss, "Boss_Box");
    auto* button = seek<ui::Button>(box, "Boss_Button");
    // Swipes may start on a boss.
    box->setSwallowTouches(false);
    button->setSwallowTouches(false);
    // Bosses are numbered from 1, table rows from 0.
    const BossItem* row = GlobalData::getInstance()->getBossItemInXml(number - 1);
    // A boss the table lacks stays as laid out, closed, and answers no tap.
    if (!row) return;
    auto* normal = seek<engine::Sprite>(box, "Boss_Normal");
    auto* disable = seek<engine::Sprite>(box, "Boss_Disable");
    normal->setSpriteFrame(formatted("boss_%d_normal.png", number));
    disable->setSpriteFrame(formatted("boss_%d_disable.png", number));
    normal->setVisible(open);
    disable->setVisible(!open);
    seek<engine::Node>(box, "Boss_Lock")->setVisible(!open);
    seek<ui::Text>(box, "Rank_Label")->setString(formatted("%d", number));
    seek<ui::Text>(box, "Name_Label")->setString(row->getName());
    seek<ui::TextBMFont>(box, "Level_Label")->setString(formatted("Lv %d", row->getLevel()));
    button->addClickEventListener([this, number](ui::Widget*) { onBossTapped(number); });
}

void BossEliteLayer::onBossTapped(int number) {
    // Progress is read again at each tap, not taken from when the page was built. A closed boss is
    // reported before a lack of challenges.
    const int next = bossId() + 1;
    if (number > next) {
        showRichTips(tipsType::System, formatted("请先战胜第%d个Boss", next));
        return;
    }
    if (challengesLeft() <= 0) {
        showRichTips(tipsType::System, "挑战次数不足");
        return;
    }
    const BossItem* row = GlobalData::getInstance()->getBossItemInXml(number - 1);
    if (!row) return;
    // Kept for onFight, because the event brings no boss with it.
    fightName_ = row->getName();
    fightLevel_ = row->getLevel();
    auto card = BossChallengeTips::create();
    addChild(card);
    card->createLayerMenu(number, BossDataHandler::getItemList(row->getDropStr()));
}

void BossEliteLayer::onTouchEnded() {
    // The container's x is 0 on the first page and falls by one width per page, to -width *
    // (kPages - 1) on the last.
    const float x = scroll_->getInnerContainerPosition().x;
    const float width = scroll_->getContentSize().width;
    // Pulled beyond an end: the view settles by itself.
    if (x > 0 || x < -width * (kPages - 1)) return;
    // A swipe to the right is positive and goes back a page. A shorter move leaves page_ as it is,
    // and the scroll below then returns the view to that page.
    const float moved = scroll_->getTouchEndPosition().x - scroll_->getTouchBeganPosition().x;
    if (moved > kPageTurnDistance) {
        page_ = std::max(page_ - 1, 1);
    } else if (moved < -kPageTurnDistance) {
        page_ = std::min(page_ + 1, kPages);
    }
    scrollToPage(kPageScrollSeconds, true);
}

void BossEliteLayer::scrollToPage(float seconds, bool attenuated) {
    scroll_->scrollToPercentHorizontal(percentOf(page_), seconds, attenuated);
}

void BossEliteLayer::openBuyDialog() {
    auto dialog = ChallengePurchaseDialog::create(kChallengePrice, [] {
        // The handler is looked up when the purchase is confirmed, as it may be gone by then.
        if (BossDataHandler* boss = bossHandler.get()) boss->requestBuyBossChanllengeNumber();
    });
    addChild(dialog);
    buyDialog_ = dialog.get();
}

void BossEliteLayer::onBought() {
    Family_MessageBox_Layer* dialog = buyDialog_.get();
    // With no purchase dialog open the event is ignored: no message, and the number stays as
    // shown.
    if (!dialog) return;
    showRichTips(tipsType::System, "购买成功");
    refreshNumber();
    dialog->removeFromParent();
    buyDialog_.reset();
}

void BossEliteLayer::onFight() {
    // Only a battle layer as parent is told about the boss; under any other parent this layer just
    // closes.
    if (auto* battle = dynamic_cast<BattleLayer*>(getParent()))
        battle->setBossFight(true, fightName_, fightLevel_);
    close();
}

void BossEliteLayer::refreshNumber() {
    number_->setString(formatted("%d", challengesLeft()));
}

}  // namespace mora

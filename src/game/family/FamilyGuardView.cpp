/*
 * Draws the guard tab from the store's family, role and boss records and runs its buttons. draw()
 * first copies the counters and the boss progress into members; fillBosses() and setLooks() read
 * them next, and the tap handlers later. Purchases and claims come back as events that change
 * these copies and touch the drawn widgets only while the view is still attached. Widgets and
 * listeners hold this object's pointer, so it has to outlive both.
 */
#include "src/game/family/FamilyGuardView.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/Formatted.h"
#include "src/game/boss/ChallengePurchaseDialog.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_Guard_Box.h"
#include "src/game/family/Family_Guard_Tip.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr std::array<const char*, FamilyGuardView::kBosses> kBossNodes = {
    "Boss_one", "Boss_two", "Boss_three", "Boss_four", "Boss_five"};

template <class T>
T* part(engine::Node* node, const std::string& name) {
    return ui::seek<T>(node, name);
}

// position counts from 1, like current_, and has to lie within 1 to kBosses; position 1 reads
// index 0.
engine::Node* bossNode(engine::Node* main, int position) {
    return part<engine::Node>(main, kBossNodes[static_cast<size_t>(position - 1)]);
}

FamilyDataHandler* handler() {
    return familyHandler.get();
}

}  // namespace

// A left of 0 counts as untouched, not as beaten. Rounding up keeps a nearly dead boss from
// showing 0%: 1 of 3000 is about 0.03 per cent and gives "1%", 1499 of 2000 is 74.95 and gives
// "75%".
std::string FamilyGuardView::hpShare(int left, int full) {
    if (left == 0 || full <= 0) return "100%";
    const double share = static_cast<double>(left) / full * 100;
    return formatted("%d%%", static_cast<int>(std::ceil(share)));
}

void FamilyGuardView::draw(engine::Node* panel, ListenerList& listeners) {
    panel->removeAllChildren();
    GlobalData* store = GlobalData::getInstance();
    const FamilyItem* family = store->getMyFamilyItem();
    const RoleGuardInfo* counters = store->getRoleGuardInfo();
    auto node = ui::LayoutReader::load(kLayout);
    auto* main = part<engine::Node>(node.get(), "Main_Panel");
    main->setContentSize(panel->getContentSize());
    view_ = node.get();

    cishu_ = counters ? counters->getCishu() : 0;
    remainTimes_ = counters ? counters->getBuyCishu() : 0;
    myGift_ = counters ? counters->getGift() : 0;
    part<ui::Text>(main, "Number_Label")->setString(formatted("%d", cishu_));
    part<ui::Button>(main, "Add_Button")->addClickEventListener([this](ui::Widget*) {
        openPurchase();
    });
    listeners.add("Buy_Bat_Times", [this] { onBought(); });
    listeners.add("Get_Family_Boss_Box", [this] { onClaimed(); });
    part<ui::Button>(main, "Help_Button")->addClickEventListener([this](ui::Widget*) {
        host_.addChild(HelpLayer::create(helpType::Sub, helpTag::FamilyGurade));
    });

    const int level = family ? family->getLevel() : 0;
    // Config rows count from 0, so family level 3 reads index 2. Without a family the index is -1;
    // the null tests on config cover a missing row.
    const FamilyConfig* config = store->getFamilyConfigInXml(level - 1);
    contribution_ = config ? config->getContribution() : 0;
    current_ = family ? family->getBossId() : 1;
    boxStatus_ = family ? family->getBoxStatus() : 0;

    auto* chest = part<ui::Button>(main, "Button_baoxiang");
    // With the gift taken, the chest shows its mark and gets no click listener. Otherwise the
    // listener owns a copy of the award string, empty without a config row.
    if (myGift_ == 1) {
        part<engine::Node>(main, "Get_All_Unoperate_Sprite")->setVisible(true);
    } else {
        chest->addClickEventListener(
            [this, text = config ? config->getPackageString() : std::string()](ui::Widget*) {
                tapChest(text);
            });
    }

    fillBosses(main, level, family);
    setLooks(main);
    panel->addChild(node);
}

void FamilyGuardView::fillBosses(engine::Node* main, int familyLevel, const FamilyItem* family) {
    GlobalData* store = GlobalData::getInstance();
    std::array<std::optional<int>, kBosses> ids;
    for (int k = 1; k <= kBosses; ++k)
        ids[static_cast<size_t>(k - 1)] = store->getFamilyBossIdByLevel(k, familyLevel);
    bosses_ = {};
    for (int index = 0; index < kBossRows; ++index) {
        const FamilyBossItem* row = store->getFamilyBossItemInXml(index);
        if (!row) continue;
        int position = 0;
        // An empty id equals no row's id, so a position without a boss for this level stays
        // unmatched. The first matching position wins.
        for (int k = 1; k <= kBosses && !position; ++k)
            if (ids[static_cast<size_t>(k - 1)] == row->getBossId()) position = k;
        if (!position) continue;
        Boss& boss = bosses_[static_cast<size_t>(position - 1)];
        boss.name = row->getName();
        boss.level = formatted("Lv %d", row->getLevel());
        engine::Node* node = bossNode(main, position);
        part<ui::Text>(node, "Name_Label")->setString(boss.name);
        part<ui::TextBMFont>(node, "Level_Label")->setString(boss.level);
        // Only the current boss gets its full HP and an HP text; the others keep fullHp 0, as all
        // five do once boxStatus_ is 1.
        if (position == current_ && boxStatus_ != 1) {
            boss.fullHp = row->getHp();
            part<ui::Text>(main, formatted("Text_number_%d", position))
                ->setString(hpShare(family ? family->getBossBlood() : 0, boss.fullHp));
        }
    }
}

void FamilyGuardView::setLooks(engine::Node* main) {
    for (int k = 1; k <= kBosses; ++k) {
        engine::Node* node = bossNode(main, k);
        auto* button = part<ui::Button>(node, "Boss_Button");
        auto* lock = part<engine::Node>(node, "Boss_Lock");
        auto* lockBg = part<engine::Node>(node, "Boss_Lock_bg");
        auto* over = part<engine::Node>(node, formatted("Image_over_%d", k));
        // With boxStatus_ at 1 every boss is shown as beaten, and the early continue leaves the
        // buttons without a tap listener.
        if (boxStatus_ == 1) {
            over->setVisible(true);
            lock->setVisible(false);
            continue;
        }
        // With current_ at 3, bosses 1 and 2 are marked over, 3 is open, and 4 and 5 are locked.
        const bool beaten = k < current_, open = k == current_;
        over->setVisible(beaten);
        lock->setVisible(!beaten && !open);
        lockBg->setVisible(!open);
        button->addClickEventListener([this, k](ui::Widget*) { onBossTap(k); });
    }
}

void FamilyGuardView::onBossTap(int position) {
    if (position > current_) {
        showRichTips(tipsType::System, formatted("请先战胜第%d个Boss", current_));
    } else if (position == current_) {
        if (cishu_ <= 0) {
            showRichTips(tipsType::System, "挑战次数不足");
            return;
        }
        const Boss& boss = bosses_[static_cast<size_t>(position - 1)];
        auto tip = Family_Guard_Tip::create();
        tip->createLayerMenu(position, contribution_, boss.name, boss.level, boss.fullHp);
        host_.addChild(tip);
    }
}

void FamilyGuardView::openPurchase() {
    // The price is fixed when the dialog opens: 20 with nothing bought, 60 after two purchases.
    // The callback captures nothing, so it does not depend on this view.
    auto dialog = ChallengePurchaseDialog::create(kPriceStep * (remainTimes_ + 1), [] {
        if (FamilyDataHandler* family = handler()) family->requestBuyCishu();
    });
    host_.addChild(dialog);
    tipsLayer_ = dialog.get();
}

// A removed view may still be alive through another reference, so the parent is checked as well as
// the weak pointer.
engine::Node* FamilyGuardView::shown() const {
    engine::Node* view = view_.get();
    return view && view->getParent() ? view : nullptr;
}

void FamilyGuardView::onBought() {
    showRichTips(tipsType::System, "购买成功");
    if (auto* dialog = dynamic_cast<ScreenLayer<>*>(tipsLayer_.get());
        dialog && dialog->getParent())
        dialog->close();
    tipsLayer_.reset();
    ++remainTimes_;
    ++cishu_;
    if (engine::Node* view = shown())
        part<ui::Text>(view, "Number_Label")->setString(formatted("%d", cishu_));
}

void FamilyGuardView::onClaimed() {
    showRichTips(tipsType::System, "领取成功");
    if (engine::Node* view = shown())
        part<engine::Node>(view, "Get_All_Unoperate_Sprite")->setVisible(true);
    // The chest keeps its listener from draw(), so this flag is what stops tapChest() from opening
    // the box again. It is set even when the tab is not shown, and a redraw does not clear it.
    status_ = true;
}

void FamilyGuardView::tapChest(const std::string& chest) {
    if (status_) {
        showRichTips(tipsType::System, "已经领取过了");
        return;
    }
    auto box = Family_Guard_Box::create();
    box->createLayerMenu(1, readAwardEntries(chest), boxStatus_);
    host_.addChild(box);
}

}  // namespace mora

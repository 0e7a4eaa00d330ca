/*
 * Lets the player pick a worn artifact and feed bag artifacts to it. The selected wear slot gives
 * target_, the server id by which the piece is found from then on, and feeds_, feedExp_ and
 * feedNodes_ describe the same four feed slots by index. Filling or emptying a slot changes the
 * gold and experience preview only; the request goes out in onSwallow. Both a new selection and
 * the server's answer pass through updateSpirit, which draws the stored experience and clears the
 * feeds.
 */
#include "src/game/tripod/SwallowLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/game/tripod/PieceSlot.h"
#include "src/game/tripod/TripodTab.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Qualities 2 and 3 both count as artifacts, for the worn rows as well as for the bag pieces
// offered as feeds.
bool isArtifact(const EquipItem& item) {
    return item.getQuality() == 2 || item.getQuality() == 3;
}

}  // namespace

engine::RefPtr<SwallowLayer> SwallowLayer::create() {
    engine::RefPtr<SwallowLayer> layer(new SwallowLayer());
    layer->build();
    return layer;
}

void SwallowLayer::build() {
    loadLayout(kLayout);
    // The array starts as zeros, and onSwallow takes anything but -1 for a piece, so the slots
    // have to be marked empty before use.
    feeds_.fill(-1);
    list_ = seek<ui::ListView>("Equip_List");
    middle_ = seek<engine::Node>("Equip_Middle_Node");
    expLabel_ = seek<ui::Text>("Exp_Label");
    expBar_ = seek<ui::LoadingBar>("Exp_Progress");
    auto* panel = seek<engine::Node>("Panel_Swallow");
    for (int k = 0; k < kFeeds; ++k) {
        feedNodes_[static_cast<size_t>(k)] =
            seek<engine::Node>(panel, formatted("Equip%d_Node", k));
        onClick(formatted("Equip%d_Button", k), [this, k] {
            // Emptying a slot does not refresh the totals, so the gold and the experience preview
            // are recomputed here, in each tap.
            emptyFeed(k);
            updateUseMoney();
            updateExp();
        });
    }
    onClick("AddEquip_Button", [this] { addEquip(); })->setPressedActionEnabled(true);
    onClick("DoSwallow_Button", [this] { onSwallow(); })->setPressedActionEnabled(true);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Melting_Button", [this] {
        switchTripodTab<MeltingLayer>(this);
    })->setPressedActionEnabled(true);

    // The order matters: buildList selects the first row, showSwallowEquip turns that selection
    // into target_, and updateSpirit draws from target_. The widget pointers above must be set
    // before all three.
    buildList();
    showSwallowEquip();
    updateSpirit();
    listen("Tripod_Swallow", [this] { onSwallowAnswer(); });
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
}

void SwallowLayer::buildList() {
    const GlobalData* store = GlobalData::getInstance();
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot) {
        const EquipItem* item = store->getWearEquip(slot);
        if (!item || !isArtifact(*item)) continue;
        auto row = ui::Button::create(kRowFrame, kRowFrame);
        row->setAnchorPoint(engine::Vec2(0, 0));
        row->setTag(slot);
        row->setName(formatted("Row_%d", slot));
        auto node = ui::LayoutReader::load(kRowLayout);
        node->setTag(slot);
        row->addChild(node);
        // selected_ is still empty only while the first row is being built, so that row alone
        // starts with its selection mark shown; selected_ is set at the end of the pass for this
        // reason.
        seek<engine::Sprite>(node.get(), "Select_Sprite")->setVisible(!selected_);
        showPieceIcon(node.get(), *item);
        showPieceJob(node.get(), *item);
        seek<ui::Text>(node.get(), "Level_Label")->setString(formatted("Lv%d", item->getLevel()));
        auto* name = seek<ui::Text>(node.get(), "Name_Label");
        name->setString(item->getStrengthenLevel() > 0
                            ? item->getName() + "+" + std::to_string(item->getStrengthenLevel())
                            : item->getName());
        if (auto color = colorType(item->getColor())) name->setTextColor(*color);
        seek<ui::Text>(node.get(), "Region_Label")
            ->setString("位置：" + std::string(getRegionString(item->getRegion()).value_or("")));
        row->addClickEventListener([this, slot](ui::Widget*) { select(slot); });
        list_->pushBackCustomItem(row.get());
        if (!selected_) selected_ = slot;
    }
}

void SwallowLayer::select(int slot) {
    // The old slot is passed along with the new one, so selected_ may be overwritten only after
    // this call.
    setSelectBox(list_->getInnerContainer(), selected_, slot);
    selected_ = slot;
    showSwallowEquip();
    updateSpirit();
}

void SwallowLayer::showSwallowEquip() {
    const EquipItem* item =
        selected_ ? GlobalData::getInstance()->getWearEquip(*selected_) : nullptr;
    middle_->setVisible(item != nullptr);
    // target_ is set even when nothing is worn in the slot; -1 then stops onSwallow from sending
    // and makes wornTarget return null.
    target_ = item ? item->getServerId() : -1;
    if (item) showPieceSlot(middle_, *item);
}

void SwallowLayer::onSwallowAnswer() {
    // The target stays what was sent: a piece taken off meanwhile empties the panel instead
    // of leaving the texts of its last drawing.
    const EquipItem* item = wornTarget();
    middle_->setVisible(item != nullptr);
    if (item) showPieceSlot(middle_, *item);
    updateSpirit();
}

// The search goes by server id and not by slot, so another piece put into the same slot is not
// mistaken for the target.
EquipItem* SwallowLayer::wornTarget() const {
    return target_ == -1 ? nullptr : GlobalData::getInstance()->getWearEquipForId(target_);
}

void SwallowLayer::showBar(long long exp, std::optional<int> need) {
    // A missing or non-positive requirement shows a full bar, which also keeps the division below
    // from dividing by zero. Otherwise 30 of 120 gives 25, and anything at or over the requirement
    // stays at 100.
    if (!need || *need <= 0) {
        expBar_->setPercent(100);
        return;
    }
    expBar_->setPercent(exp >= *need ? 100.f
                                     : static_cast<float>(exp) * 100.f / static_cast<float>(*need));
}

void SwallowLayer::updateSpirit() {
    const GlobalData* store = GlobalData::getInstance();
    auto text = [this](const char* name, const std::string& value) {
        seek<ui::Text>(name)->setString(value);
    };
    if (const EquipItem* item = wornTarget()) {
        const int level = item->getSwallowLevel();
        const int region = item->getRegion();
        text("Current_Label", formatted("神器灵性【%d】", level));
        // The attribute lookup counts levels from 0: at level 3 the current bonus is entry 2 and
        // the next one entry 3. A lookup without a result shows as empty text.
        text("Current_Attr", store->getEquipSwallowAttrByRegion(level - 1, region).value_or(""));
        if (level != kTopSpirit) {
            const auto need = store->getEquipSwallowNeedExp(level);
            text("Next_Label", formatted("神器灵性【%d】", level + 1));
            text("Next_Attr", store->getEquipSwallowAttrByRegion(level, region).value_or(""));
            text("Exp_Label", formatted("%d/%d", item->getSwallowExp(), need.value_or(0)));
            showBar(item->getSwallowExp(), need);
        } else {
            for (const char* name : {"Next_Label", "Next_Attr", "Exp_Label"}) text(name, "已满级");
            expBar_->setPercent(100);
        }
    } else if (target_ != -1) {
        for (const char* name : {"Current_Label", "Current_Attr", "Next_Label", "Next_Attr"})
            text(name, "");
        expBar_->setPercent(0);
    }
    // The feeds are cleared in every case, so the experience drawn above, which leaves feeds out,
    // agrees with the empty slots without a call to updateExp.
    for (int k = 0; k < kFeeds; ++k) emptyFeed(k);
    updateUseMoney();
}

// Id, experience and node are reset together so that the request, the totals and the picture
// agree. Callers refresh the totals themselves.
void SwallowLayer::emptyFeed(int k) {
    feeds_[static_cast<size_t>(k)] = -1;
    feedExp_[static_cast<size_t>(k)] = 0;
    feedNodes_[static_cast<size_t>(k)]->setVisible(false);
}

void SwallowLayer::addEquip() {
    const GlobalData* store = GlobalData::getInstance();
    std::vector<const EquipItem*> found;
    for (int i = store->getEquipItemCount() - 1; i >= 0 && found.size() < kFeeds; --i) {
        const EquipItem* item = store->getEquipItem(i);
        if (item && item->getLocked() == 0 && isArtifact(*item)) found.push_back(item);
    }
    // Returning before the loop below keeps feeds that were added earlier when the bag has nothing
    // to offer.
    if (found.empty()) {
        showRichTips(tipsType::System, "背包中没有未加锁的神器");
        return;
    }
    // All four slots are visited, so with two pieces found slots 2 and 3 are emptied and keep
    // nothing from an earlier filling.
    for (int k = 0; k < kFeeds; ++k) {
        emptyFeed(k);
        if (static_cast<size_t>(k) >= found.size()) continue;
        const EquipItem& item = *found[static_cast<size_t>(k)];
        engine::Node* node = feedNodes_[static_cast<size_t>(k)];
        node->setVisible(true);
        showPieceSlot(node, item);
        seek<ui::Text>(node, "Swallow_Label")->setString(formatted("(%d)", item.getSwallowLevel()));
        feeds_[static_cast<size_t>(k)] = item.getServerId();
        // A feed is worth the experience of its current level plus the table's total for the
        // levels before it. At level 3 with 50 points, a total of 400 for entry 2 would make 450;
        // a missing total counts as 0.
        feedExp_[static_cast<size_t>(k)] =
            static_cast<long long>(item.getSwallowExp()) +
            store->getEquipSwallowTotalExp(item.getSwallowLevel() - 1).value_or(0);
    }
    updateUseMoney();
    updateExp();
}

long long SwallowLayer::feedTotal() const {
    long long total = 0;
    for (long long e : feedExp_) total += e;
    return total;
}

void SwallowLayer::updateUseMoney() {
    // The price is 20000 gold for each point of experience, so 450 points cost 9000000. The
    // product is 64 bits wide, as 150000 points would already pass the range of an int.
    seek<ui::Text>(seek<engine::Node>("Panel_Use"), "Number_Label")
        ->setString(formatted("：%lld", feedTotal() * kGoldPerExp));
}

void SwallowLayer::updateExp() {
    const EquipItem* item = wornTarget();
    if (!item) return;
    const int level = item->getSwallowLevel();
    if (level == kTopSpirit) {
        expLabel_->setString("已满级");
        expBar_->setPercent(100);
        return;
    }
    // The preview adds the feeds to the piece's own experience without carrying over into further
    // levels: 150 points against a need of 100 read "150/100" with a full bar.
    const long long total = feedTotal() + item->getSwallowExp();
    const auto need = GlobalData::getInstance()->getEquipSwallowNeedExp(level);
    expLabel_->setString(formatted("%lld/%d", total, need.value_or(0)));
    showBar(total, need);
}

void SwallowLayer::onSwallow() {
    // One filled slot is enough. Empty ones are sent as -1 in their places, and the slots stay
    // filled until the answer clears them.
    const bool fed = std::any_of(feeds_.begin(), feeds_.end(), [](int id) { return id != -1; });
    if (target_ == -1 || !fed) {
        showRichTips(tipsType::System, "请添加升灵所需装备");
        return;
    }
    TranscodingSend::getInstance()->setTripodSwallow(feeds_[0], feeds_[1], feeds_[2], feeds_[3],
                                                     target_);
}

}  // namespace mora

/*
 * Drives the refining of a single piece held in record_. Opening reads the tier table, works out
 * the stone price and binds the buttons; a tap tests the balance and sends a request, and nothing
 * is redrawn until the matching event arrives. A tier event goes through setXueData, which
 * recomputes xue_ and total_ and then draws the piece, while a reroll event draws the piece alone.
 * showSmeltingEquip reads total_, so setXueData has to run first, as build() does at its end.
 */
#include "src/game/tripod/SmeltingLayer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/moraui/BattleLabel.h"
#include "native/net/TranscodingSend.h"
#include "native/store/ConfigTables.h"
#include "native/store/GlobalData.h"
#include "native/store/JsonRead.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/tripod/PieceSlot.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

const char* const kTierNames[SmeltingLayer::kTiers] = {"妖炼", "魔炼", "魂炼", "仙炼", "神炼"};

// The refine tiers of res/config/equipmentrefine2; a tier the table lacks costs nothing and
// holds nothing.
std::array<SmeltingLayer::Tier, SmeltingLayer::kTiers> readTiers() {
    // Entries start at zero and are placed by tier - 1, so the order of the table's rows does not
    // matter; if two usable rows name the same tier, the later one wins.
    std::array<SmeltingLayer::Tier, SmeltingLayer::kTiers> out{};
    auto rows = ConfigTables::loadTable("equipmentrefine2");
    if (!rows) return out;
    for (const auto& row : *rows) {
        int tier = 0;
        SmeltingLayer::Tier t;
        // The row is read into a local and stored only when all four fields were read and the tier
        // lies in 1 to 5, so a half-read row cannot reach the result and the index below stays in
        // range.
        if (!row.is_object() || !JsonRead::field(row, "tier", tier) ||
            !JsonRead::field(row, "cost", t.cost) ||
            !JsonRead::field(row, "min_value", t.minValue) ||
            !JsonRead::field(row, "max_value", t.maxValue) || tier < 1 ||
            tier > SmeltingLayer::kTiers) {
            engine::log("SmeltingLayer: a refine row of equipmentrefine2 is unusable");
            continue;
        }
        out[static_cast<size_t>(tier - 1)] = t;
    }
    return out;
}

// A refine value as the piece keeps it; anything but a whole number from 0 up reads 0.
int xueValue(const EquipItem& item, int tier) {
    auto v = JsonRead::parseInt(item.getExtendData("xue" + std::to_string(tier)));
    return v && *v > 0 ? *v : 0;
}

// ceil(value x total / 100) in 64 bits, so large values cannot overflow.
long long bonus(int value, int total) {
    // Adding 99 before the division rounds a positive product up: 35 x 12 = 420 gives 519 / 100 =
    // 5, while an exact 400 stays 4. For a negative product, dropping the fraction is already the
    // ceiling: -420 gives -4.
    const long long product = static_cast<long long>(value) * total;
    return product >= 0 ? (product + 99) / 100 : -((-product) / 100);
}

}  // namespace

engine::RefPtr<SmeltingLayer> SmeltingLayer::create(int index, EquipItem* record) {
    engine::RefPtr<SmeltingLayer> layer(new SmeltingLayer());
    // A given record wins over the index, which then matters only for the bag lookup. With
    // neither, the layer is returned without build(), so no button or event handler is bound that
    // would dereference the null record.
    layer->record_ = record ? record : GlobalData::getInstance()->getEquipItem(index);
    if (!layer->record_) {
        engine::log("SmeltingLayer: no piece at bag position %d", index);
        return layer;
    }
    layer->build();
    return layer;
}

void SmeltingLayer::build() {
    loadLayout(kLayout);
    tiers_ = readTiers();
    const EquipItem& item = *record_;
    const long long colour = std::clamp(item.getColor(), 1, 5);
    // Stones are level x colour / 5 rounded up, with the colour held to 1 to 5 and a negative
    // level taken as 0. Level 52 in colour 3 gives (156 + 4) / 5 = 32; colour 5 costs exactly the
    // level. The long long colour makes the product 64 bits wide.
    need_ = static_cast<int>((std::max(item.getLevel(), 0) * colour + 4) / 5);
    seek<ui::Text>("Number_Label")->setString(formatted("x%d", need_));
    seek<ui::Text>("ChangeStone_Number")
        ->setString(formatted("%d", GlobalData::getInstance()->useToolsItemForId(kChangeStone, 0)));
    for (int k = 1; k <= kTiers; ++k) {
        const Tier& t = tiers_[static_cast<size_t>(k - 1)];
        seek<ui::Text>(formatted("xue_title_%d", k))
            ->setString(std::string(kTierNames[k - 1]) +
                        formatted("（提升附加属性%d~%d%%）", t.minValue, t.maxValue));
        seek<ui::Text>(formatted("Use_Gold%d", k))->setString(formatted("%d", t.cost));
    }
    seek<ui::Text>("Equip_Text")->setString("描述:" + item.getDescription());
    bindTiers();
    onClick("DoSmelting_Button", [this] { onReroll(); })->setPressedActionEnabled(true);
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Sub, helpTag::Smelting).get());
    })->setPressedActionEnabled(true);
    registerEventListener();
    setXueData();
}

void SmeltingLayer::bindTiers() {
    for (int k = 1; k <= kTiers; ++k) {
        onClick(formatted("Smelting_Btn%d", k), [this, k] {
            onRefine(k);
        })->setPressedActionEnabled(true);
    }
}

void SmeltingLayer::registerEventListener() {
    // A reroll changes the best attributes but not the refine values, so the piece is redrawn with
    // the total_ already held, and the stone count is read again because stones were spent.
    listen("Smelting_Change", [this] {
        showSmeltingEquip();
        showRichTips(tipsType::System, "洗练成功");
        seek<ui::Text>("ChangeStone_Number")
            ->setString(
                formatted("%d", GlobalData::getInstance()->getToolsItemCountForId(kChangeStone)));
    });
    listen("Smelting_Up", [this] { setXueData(); });
}

void SmeltingLayer::unregisterEventListener() {
    stopListening();
}

void SmeltingLayer::onReroll() {
    // A negative result is taken as too few stones; a result of exactly 0 still lets the reroll
    // through.
    if (GlobalData::getInstance()->useToolsItemForId(kChangeStone, need_) >= 0) {
        TranscodingSend::getInstance()->setEquipSmeltingChange(record_->getServerId());
    } else {
        showRichTips(tipsType::System, "洗炼神石不足");
    }
}

// tier counts from 1, as the buttons are bound, and is sent in that form; only the array index is
// shifted. Tiers 1 to 3 are paid in gold, 4 and 5 in gems, and the same choice picks the message
// when the balance is short.
void SmeltingLayer::onRefine(int tier) {
    const GlobalData* store = GlobalData::getInstance();
    const int cost = tiers_[static_cast<size_t>(tier - 1)].cost;
    const bool gold = tier <= kGoldTiers;
    if ((gold ? store->getRoleGold() : store->getRoleGem()) >= cost) {
        TranscodingSend::getInstance()->setEquipSmeltingUp(record_->getServerId(), tier);
    } else {
        showRichTips(tipsType::System, gold ? "金币不足" : "元宝不足");
    }
}

void SmeltingLayer::setXueData() {
    // The sum covers all five tiers before any drawing, since the drawing loop may stop early. It
    // is built in 64 bits and capped at INT32_MAX, because five large values could overflow an
    // int.
    long long sum = 0;
    for (int k = 1; k <= kTiers; ++k) {
        xue_[static_cast<size_t>(k - 1)] = xueValue(*record_, k);
        sum += xue_[static_cast<size_t>(k - 1)];
    }
    total_ = static_cast<int>(std::min<long long>(sum, INT32_MAX));
    auto* box = seek<engine::Node>("Panel_Box");
    for (int k = 1; k <= kTiers; ++k) {
        const int value = xue_[static_cast<size_t>(k - 1)];
        auto* panel = seek<engine::Node>(formatted("Panel_xue%d", k));
        // The first tier without a value is the next one to refine: its panel is revealed and the
        // loop ends, leaving later panels as they were. With values 12, 0, 0, 0, 0, tier 1 shows
        // "12%", panel 2 appears and panels 3 to 5 are untouched.
        if (value == 0) {
            if (k >= 2) panel->setVisible(true);
            break;
        }
        // A tier exactly at its table maximum swaps its panel for the "perfect" sprite. Both are
        // set on each pass, so the swap also reverses if the value no longer matches.
        const bool perfect = value == tiers_[static_cast<size_t>(k - 1)].maxValue;
        panel->setVisible(!perfect);
        seek<engine::Sprite>(box, formatted("perfect%d", k))->setVisible(perfect);
        seek<ui::Text>(formatted("xue_%d", k))->setString(formatted("%d%%", value));
    }
    auto* totalText = seek<ui::Text>("xue_text");
    totalText->setString(formatted("血炼+%d%%", total_));
    totalText->setVisible(total_ > 0);
    showSmeltingEquip();
}

void SmeltingLayer::showSmeltingEquip() {
    const EquipItem& item = *record_;
    seek<ui::Text>("equip_name")->setString(item.getName());
    seek<ui::Text>("Equip_Job")
        ->setString(std::string(getEquipJobString(item.getOccupation()).value_or("")));
    seek<ui::Text>("Equip_Position")
        ->setString(std::string(getRegionString(item.getRegion()).value_or("")));
    auto* attr = seek<engine::Node>("Panel_Attr");
    showPieceIcon(attr, item);
    auto* level = seek<ui::Text>(attr, "Level_Label");
    level->setString(formatted("Lv %d", item.getLevel()));
    for (const char* name : {"Equip_Sprite", "Color_Sprite", "Level_Label"})
        seek<engine::Node>(attr, name)->setVisible(true);

    // The container for the attribute lines is made once, at the position of "Lines_Origin", and
    // reused on later redraws. The panel holds it as a child; lines_ is only a plain pointer to
    // it.
    if (!lines_) {
        auto layer = engine::Node::create();
        layer->setName("Best_Lines");
        layer->setPosition(seek<engine::Node>(attr, "Lines_Origin")->getPosition());
        attr->addChild(layer.get());
        lines_ = layer.get();
    }
    // The old lines are removed first, otherwise each redraw would stack new labels over them.
    lines_->removeAllChildren();
    for (int i = 0; i < item.getBestAttrCount(); ++i) {
        const EquipItem::BestAttr* best = item.getBestAttr(i);
        if (!best) continue;
        auto line = moraui::BattleLabel::create();
        // Lines go down from the origin by index, at -25, -50 and so on, so a null attribute
        // leaves a gap instead of moving the later ones up.
        line->setPosition(0, -kLinePitch * static_cast<float>(i + 1));
        // The refining bonus is a separate third string, empty while total_ is 0. A best attribute
        // of 35 with a total of 12 shows "+35" and then "(＋5)".
        line->setBestAttrString(
            best->getName(), formatted("  +%d  ", best->getValue()),
            total_ > 0 ? formatted("(＋%lld)", bonus(best->getValue(), total_)) : std::string());
        lines_->addChild(line.get());
    }
}

}  // namespace mora

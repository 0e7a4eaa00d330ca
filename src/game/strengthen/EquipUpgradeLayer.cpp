/*
 * Looks up a bag piece and the rank-up row of its template, turns that row's counts text into
 * material entries and draws one panel for each. createLayerMenu has to run first: it sets the
 * piece and the top-rank flag, and showMaterial raises the enough flag while it draws. onSure
 * reads just these stored results, so the confirm acts on the counts held when the screen was
 * built, not on those at the moment of the press.
 */
#include "src/game/strengthen/EquipUpgradeLayer.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/boss/ChallengeItemNode.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Compared with the whole counts text of a row: exactly "0" means there is no further rank.
constexpr const char* kTopRank = "0";

}  // namespace

engine::RefPtr<EquipUpgradeLayer> EquipUpgradeLayer::create() {
    return engine::RefPtr<EquipUpgradeLayer>(new EquipUpgradeLayer());
}

EquipUpgradeItem* EquipUpgradeLayer::getEquipUpgrade(int templateId) {
    GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getEquipUpgradeCount(); ++i) {
        EquipUpgradeItem* row = store->getEquipUpgrade(i);
        if (row && row->getUpgradeId() == templateId) return row;
    }
    return nullptr;
}

// The count is tested before the room left, so an entry that wants nothing does not use up a row.
// With four valid entries the first three are kept, and the fourth finds out.size() at 3 and is
// logged.
std::vector<AwardEntry> EquipUpgradeLayer::getEquipUpgradeList(std::string_view counts) {
    std::vector<AwardEntry> out;
    forEachAwardEntry(counts, [&](const AwardEntry& entry) {
        if (entry.count <= 0) {
            engine::log("EquipUpgradeLayer: material %d#%d wants %d pieces; left out", entry.type,
                        entry.id, entry.count);
        } else if (static_cast<int>(out.size()) >= kMaterialRows) {
            engine::log("EquipUpgradeLayer: material %d#%d|%d past the %d rows; left out",
                        entry.type, entry.id, entry.count, kMaterialRows);
        } else {
            out.push_back(entry);
        }
    });
    return out;
}

// Leaves before any button is bound when the piece is not found, so onSure can use record_ without
// a null test.
void EquipUpgradeLayer::createLayerMenu(int serverId) {
    record_ = GlobalData::getInstance()->getEquipItemForId(serverId);
    if (!record_) {
        engine::log("EquipUpgradeLayer: no bag piece %d", serverId);
        removeFromParent();
        return;
    }
    loadLayout(kLayout);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Cancel_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Sure_Button", [this] { onSure(); })->setPressedActionEnabled(true);

    const EquipUpgradeItem* row = getEquipUpgrade(record_->getEquipId());
    // A template without a row counts as top rank as well. The null test has to stand first: it
    // guards getCounts() here, and the return below relies on it, so row is not null once the
    // materials are read.
    topRank_ = !row || row->getCounts() == kTopRank;
    seek<engine::Node>("Text_over")->setVisible(topRank_);
    if (topRank_) return;
    const std::vector<AwardEntry> materials = getEquipUpgradeList(row->getCounts());
    // The layout numbers its rows from 1, so index 0 fills Text_need1, Text_have1 and Panel_1.
    for (size_t i = 0; i < materials.size(); ++i)
        showMaterial(static_cast<int>(i) + 1, materials[i]);
}

void EquipUpgradeLayer::showMaterial(int row, const AwardEntry& material) {
    GlobalData* store = GlobalData::getInstance();
    // A material the tables do not know shows no name, and is never held.
    const ToolsItem* config = store->getToolsItemInXml(material.id);
    const ToolsItem* stack = store->getToolsItemForId(material.id);
    const int held = stack ? stack->getQuantity() : 0;
    // The flag is only ever raised, so a later material that falls short does not take it back.
    // With 7 held of 5 wanted it goes up, and 2 held of 4 in the next row leaves it up.
    if (held >= material.count) enough_ = true;

    const std::string name = config ? config->getName() : std::string();
    seek<ui::Text>(formatted("Text_need%d", row))
        ->setString(name + formatted(" X %d", material.count));
    seek<ui::Text>(formatted("Text_have%d", row))->setString(formatted("X %d", held));
    seek<engine::Node>(formatted("Panel_%d", row))->setVisible(true);
    // The texts and the panel are already shown here; only the item picture is left out for other
    // types and unknown ids.
    if (material.type != ItemType::Tools || !config) return;

    auto cell = ChallengeItemNode::create(material.id, " ", false);
    cell->setTouchEnabled(false);
    seek<engine::Node>(formatted("Panel_have%d", row))->addChild(cell.get());
}

void EquipUpgradeLayer::onSure() {
    // Top rank is tested first because no material is drawn in that case and enough_ is still
    // false, which would give the message about missing materials instead.
    if (topRank_) {
        showRichTips(tipsType::System, "已经达到最高阶级");
    } else if (enough_) {
        TranscodingSend::getInstance()->equipmentUpGrade(record_->getServerId());
    } else {
        showRichTips(tipsType::System, "进阶材料不足");
    }
    close();
}

}  // namespace mora

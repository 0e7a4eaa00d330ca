/*
 * Shows a soul next to its raised kind with the price of the raise, and sends the raise when the
 * player confirms. createLayerMenu() sets up what the rest relies on: the configuration rows row_
 * and next_, then copies_, picked for the cost in row_. onRaise() works only from these members
 * and does not look at the bag again. The screen stays open after sending and closes on the
 * "Soul_Raising" event.
 */
#include "src/game/soul/SoulDegreeRaising.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/NetSupport.h"
#include "src/game/soul/SoulCell.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

const engine::Color4B kWhite(255, 255, 255, 255);

// A grade without a colour of its own is written in white.
TipsPiece namePiece(const std::string& name, int grade) {
    return TipsPiece::literal(name, colorType(grade).value_or(kWhite));
}

}  // namespace

engine::RefPtr<SoulDegreeRaising> SoulDegreeRaising::create() {
    return engine::RefPtr<SoulDegreeRaising>(new SoulDegreeRaising());
}

std::vector<int> SoulDegreeRaising::pickCopies(const SoulEntry& soul, int count) {
    std::vector<int> picked;
    GlobalData* store = GlobalData::getInstance();
    // Stops at the end of the bag or once count is reached, so the result can be shorter than
    // asked for and the caller has to compare sizes. A count of 0 gives an empty list.
    for (int i = 0; i < store->getSoulItemCount() && static_cast<int>(picked.size()) < count; ++i) {
        const SoulItem* s = store->getSoulItem(i);
        // The soul being raised is left out by its server id. Only copies at level 0 and soulGrade
        // 0 qualify, so one that has been developed is not offered up.
        if (s && s->getServerId() != soul.serverId && s->getSoulId() == soul.id &&
            s->getLevel() == 0 && s->getSoulGrade() == 0) {
            picked.push_back(s->getServerId());
        }
    }
    return picked;
}

void SoulDegreeRaising::createLayerMenu(const SoulEntry& entry) {
    soul_ = entry;
    loadLayout(kLayout);
    // Both buttons are set up before the rows are checked, so the screen can be closed even when
    // there is no next kind; onRaise() then returns at its own check.
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Raising_Button", [this] { onRaise(); })->setPressedActionEnabled(true);
    ConfigTables& config = GlobalData::getInstance()->config();
    row_ = config.soulById(soul_.id);
    next_ = row_ ? config.soulById(row_->getNextId()) : nullptr;
    if (!row_ || !next_) {
        engine::log("SoulDegreeRaising: soul %d has no next kind to raise to", soul_.id);
        return;
    }
    showKinds(*row_, *next_);
    copies_ = pickCopies(soul_, row_->getCost());
    // Registered only after the check above, because the handler reads next_.
    listen("Soul_Raising", [this] {
        showRichTips(tipsType::System, PieceList{"合成成功，", "获得天魂",
                                                 namePiece(next_->getName(), next_->getGrade())});
        close();
    });
}

void SoulDegreeRaising::showKinds(const SoulItem& row, const SoulItem& next) {
    // The widgets are sought inside each box, since Before_Box and After_Box use the same child
    // names.
    auto* before = seek<engine::Node>("Before_Box");
    SoulCell::show(seek<engine::Node>(before, "Soul_Node"), soul_.id, soul_.quality, soul_.grade,
                   soul_.level);
    SoulCell::showName(seek<ui::Text>(before, "Name_Label"), soul_.name, soul_.grade);
    // The box's own label comes before its soul node in the layout.
    seek<ui::Text>(before, "Level_Label")->setString(formatted("%d", row.getLevelLimit()));

    auto* under = seek<engine::Node>("Panel_Under");
    auto* need = seek<engine::Node>(under, "Soul_Node_Need");
    SoulCell::show(need, soul_.id, soul_.quality, soul_.grade, soul_.level);
    // show() has just written the raised soul's level here, but the copies are taken at level 0,
    // so the level is hidden.
    seek<engine::Node>(need, "Level_Box")->setVisible(false);
    seek<engine::Node>(need, "Level_Label")->setVisible(false);
    seek<ui::Text>(under, "soul_need")->setString(formatted("需要%d个", row.getCost()));
    seek<ui::Text>(under, "Money_Label")->setString(formatted("%d", row.getMoney()));

    auto* after = seek<engine::Node>("After_Box");
    // Picture, quality and tier come from the next kind, the level from the present soul.
    SoulCell::show(seek<engine::Node>(after, "Soul_Node"), row.getNextId(), next.getQuality(),
                   next.getGrade(), soul_.level);
    SoulCell::showName(seek<ui::Text>(after, "Name_Label"), next.getName(), next.getGrade());
    seek<ui::Text>(after, "Level_Label")->setString(formatted("%d", next.getLevelLimit()));
}

void SoulDegreeRaising::onRaise() {
    if (!row_ || !next_) return;
    const int cost = row_->getCost();
    // pickCopies() stops at the cost, so a difference means too few: cost 3 with 1 copy reports 2
    // more.
    if (static_cast<int>(copies_.size()) != cost) {
        showRichTips(tipsType::System,
                     PieceList{"还需要",
                               formatted("{u=[%d],c1=[0],c2=[255],c3=[0],c4=[255]}",
                                         cost - static_cast<int>(copies_.size())),
                               "个", namePiece(soul_.name, soul_.grade)});
        return;
    }
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    // "sn" names the soul that is raised, "soul_sn_list" the copies given for it.
    const std::string text = NetPackage::create()
                                 .add("role_id", role->getRoleId())
                                 .add("sn", soul_.serverId)
                                 .addArray("soul_sn_list", copies_)
                                 .encode();
    TranscodingSend::getInstance()->luaSend(text, ePCMergeEquipmentSoul);
}

}  // namespace mora

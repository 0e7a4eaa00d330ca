/*
 * Runs a ranking screen from its opening to the choice of a row. The request's answer arrives
 * through the shared gladiator list in GlobalData, and the "Ranking_List" event starts the redraw.
 * Rows and taps then read that list by position, so a row index doubles as its tag.
 */
#include "src/game/ranking/RankingBoard.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/arena/ArenaFigure.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/moraDefine.h"

namespace mora::ranking {

namespace ui = engine::ui;

void RankingBoard::createLayerMenu() {
    loadLayout(table_.layout);
    scroll_ = seek<ui::ScrollView>("Ranking_Scroll");
    panel_ = seek<engine::Node>("Panel_Player");
    if (const RoleData* role = GlobalData::getInstance()->getRoleData())
        ownRoleId_ = role->getRoleId();
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    for (const Tab& tab : table_.tabs)
        onClick(tab.button, [this, open = tab.open] {
            // The new board is loaded and has sent its request before it takes this one's place;
            // the temporary RefPtr holds it through the call.
            replaceWith(open().get());
        })->setPressedActionEnabled(true);
    onClick("Player_Button", [this] { ArenaFigure::openOwnSheet(this); });
    onClick("Enemy_Button", [this] {
        if (enemyRoleId_) PlayerLayer::openFor(this, *enemyRoleId_);
    });
    showSelfSprite();
    listen("Ranking_List", [this] { showRankingList(); });
    TranscodingSend::getInstance()->getRankingList(table_.kind);
}

void RankingBoard::showSelfSprite() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    ArenaFigure::showOwn(panel_);
    // The other boards leave the label alone here, since their standing needs the answer.
    if (table_.standing == Standing::ArenaRanking)
        seek<ui::Text>(panel_, "Ranking_Label")
            ->setString(ArenaFigure::rankText(role->getArenaRanking()));
}

void RankingBoard::showRankingList() {
    const GlobalData* store = GlobalData::getInstance();
    // The cap bounds the search below too: of 25 entries n is 20, so an own role in 21st place
    // counts as unlisted.
    const int n = std::min(store->getGladiatorCount(), RANKINGMAX);
    if (table_.standing == Standing::OwnPlace) {
        std::optional<int> place;
        for (int i = 0; i < n && !place && ownRoleId_; ++i) {
            const GladiatorData* entry = store->getGladiatorData(i);
            if (entry && entry->getRoleId() == *ownRoleId_) place = i + 1;
        }
        seek<ui::Text>("Ranking_Label")
            ->setString(place ? formatted("%d", *place) : std::string("未上榜"));
    }
    // Copied into the row builder, which runs again on later scroll events.
    const RankingRow::Look look = table_.row;
    list_.show(
        scroll_, n, [look](int i) { return RankingRow::create(look, i); },
        [this](int tag) { showEnemySprite(tag); }, {RANKINGMAX, scroll_->getContentSize().height});
}

void RankingBoard::dynamicLoading() {
    list_.fill();
}

void RankingBoard::showEnemySprite(int tag) {
    const GladiatorData* entry = GlobalData::getInstance()->getGladiatorData(tag);
    if (!entry || !ArenaFigure::showEntry(panel_, tag)) return;
    // The role id is kept, not the tag, because a later answer can put another player at that
    // position.
    enemyRoleId_ = entry->getRoleId();
    // Needs the old selected_, so the assignment comes after: going from row 2 to row 3 passes 2
    // and 3.
    setSelectBox(list_.container(), selected_, tag);
    selected_ = tag;
}

}  // namespace mora::ranking

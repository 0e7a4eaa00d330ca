/*
 * Fills the own side from the role record, requests the arena board and, at each "Ranking_List",
 * hands the store's gladiator list to LazyPlayerList, which calls createRow as rows are needed. A
 * tapped row puts its entry's figure into the button and its index into selectTag. The sheet
 * behind that figure is looked up by this index when it is opened; unlike the challenge screen, no
 * copy of the player is kept.
 */
#include "src/game/arena/ArenaRankingLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/game/arena/ArenaFigure.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/ranking/RankingRow.h"
#include "src/moraDefine.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<ArenaRankingLayer> ArenaRankingLayer::create() {
    engine::RefPtr<ArenaRankingLayer> layer(new ArenaRankingLayer());
    layer->build();
    return layer;
}

void ArenaRankingLayer::build() {
    loadLayout(kLayout);
    // Found before showSelfSprite and onRow, which both draw into it.
    challenge_ = seek<ui::Button>("Challenge_Button");
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Arena_Button", [this] {
        replaceWith(ArenaLayer::create().get());
    })->setPressedActionEnabled(true);
    onClick("Player_Button", [this] { ArenaFigure::openOwnSheet(this); });
    onClick("Enemy_Button", [this] { ArenaFigure::openEntrySheet(this, selectTag); });
    showSelfSprite();
    // As on the challenge screen, the registration precedes the request so that the answer is
    // heard.
    listen("Ranking_List", [this] { showRankingList(); });
    TranscodingSend::getInstance()->getRankingList(kArenaBoard);
}

// Shows the rank but no reward or challenge count. Without a role record the layout's own texts
// stay.
void ArenaRankingLayer::showSelfSprite() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    seek<ui::Text>(seek<engine::Node>("Panel_Player"), "Ranking_Label")
        ->setString(ArenaFigure::rankText(role->getArenaRanking()));
    ArenaFigure::showOwn(challenge_);
}

// Static and dependent on the index alone, so it can be passed as the list's content function; a
// null result ends the list there.
engine::RefPtr<engine::Node> ArenaRankingLayer::createRow(int i) {
    return ranking::RankingRow::create(
        {kNodeLayout, ranking::RankingRow::Value::Power, ranking::RankingRow::Number::Ranking}, i);
}

// RANKINGMAX caps the rows even if the store holds more. The minimum height of 0 makes the inner
// area exactly as high as its rows.
void ArenaRankingLayer::showRankingList() {
    list_.show(seek<ui::ScrollView>("Ranking_Scroll"),
               GlobalData::getInstance()->getGladiatorCount(), &ArenaRankingLayer::createRow,
               [this](int tag) { onRow(tag); }, {RANKINGMAX, 0});
}

void ArenaRankingLayer::onRow(int tag) {
    // Drawn first because it tells whether the entry exists: if not, the mark, selectTag and the
    // figure stay with the former choice.
    if (!ArenaFigure::showEntry(challenge_, tag)) return;
    // The rows stand in the scroll view's inner container, so the marks are set there, from the
    // former tag to the new one.
    setSelectBox(list_.container(), selectTag, tag);
    selectTag = tag;
}

}  // namespace mora

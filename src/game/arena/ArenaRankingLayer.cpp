#include "src/game/arena/ArenaRankingLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WidgetLookup.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/arena/ArenaFigure.h"
#include "src/game/arena/ArenaLayer.h"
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
    listen("Ranking_List", [this] { showRankingList(); });
    TranscodingSend::getInstance()->getRankingList(kArenaBoard);
}

void ArenaRankingLayer::showSelfSprite() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    seek<ui::Text>(seek<engine::Node>("Panel_Player"), "Ranking_Label")
        ->setString(ArenaFigure::rankText(role->getArenaRanking()));
    ArenaFigure::showOwn(challenge_);
}

engine::RefPtr<engine::Node> ArenaRankingLayer::createRow(int i) {
    // Rows are read from the store as they are built.
    const GladiatorData* entry = GlobalData::getInstance()->getGladiatorData(i);
    if (!entry) return nullptr;
    auto node = ui::LayoutReader::load(kNodeLayout);
    if (auto head = getHeadImageName(entry->getOccupation(), entry->getSex()))
        ui::seek<engine::Sprite>(node.get(), "Head_Sprite")->setSpriteFrame(*head);
    if (auto badge = getEquipTitleName(entry->getOccupation()))
        ui::seek<engine::Sprite>(node.get(), "Job_Title")->setSpriteFrame(*badge);
    ui::seek<ui::Text>(node.get(), "Name_Label")->setString(entry->getName());
    ui::seek<ui::Text>(node.get(), "Power_Label")->setString(formatted("%d", entry->getPower()));
    ui::seek<ui::Text>(node.get(), "Level_Label")->setString(formatted("%d", entry->getLevel()));
    ui::seek<ui::TextAtlas>(node.get(), "Number_Label")
        ->setString(formatted("%d", entry->getRanking()));
    // The badge goes by the place in the list, whatever rank the entry holds.
    if (i < 3) {
        auto* badge = ui::seek<engine::Sprite>(node.get(), "Ranking_Sprite");
        badge->setSpriteFrame(formatted("main_ranking_No%d.png", i + 1));
        badge->setVisible(true);
    }
    return node;
}

void ArenaRankingLayer::showRankingList() {
    list_.show(seek<ui::ScrollView>("Ranking_Scroll"),
               GlobalData::getInstance()->getGladiatorCount(), &ArenaRankingLayer::createRow,
               [this](int tag) { onRow(tag); }, {RANKINGMAX, 0});
}

void ArenaRankingLayer::onRow(int tag) {
    if (!ArenaFigure::showEntry(challenge_, tag)) return;
    setSelectBox(list_.container(), selectTag, tag);
    selectTag = tag;
}

}  // namespace mora

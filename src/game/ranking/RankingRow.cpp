/*
 * Builds one list row in a single pass: the entry is looked up by position, the layout loaded,
 * then its named widgets filled in. Look picks which value and which number are shown; the
 * remaining fields are filled alike for all boards.
 */
#include "src/game/ranking/RankingRow.h"

#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"

namespace mora::ranking {

namespace ui = engine::ui;

engine::RefPtr<engine::Node> RankingRow::create(const Look& look, int i) {
    // Rows are read from the store as they are built.
    const GladiatorData* entry = GlobalData::getInstance()->getGladiatorData(i);
    // The list can have shrunk since the rows were counted, so the position may no longer have an
    // entry.
    if (!entry) return nullptr;
    auto node = ui::LayoutReader::load(look.layout);
    // A class the tables lack draws as class 1.
    const int sex = entry->getSex() == 1 ? 1 : 0;
    auto head = getHeadImageName(entry->getOccupation(), entry->getSex());
    // The first lookup takes the sex as stored, the fallback only 0 or 1: class 9 with sex 1 gets
    // the head for (1, 1).
    if (!head) head = getHeadImageName(1, sex);
    if (head) ui::seek<engine::Sprite>(node.get(), "Head_Sprite")->setSpriteFrame(*head);
    auto badge = getEquipTitleName(entry->getOccupation());
    if (!badge) badge = getEquipTitleName(1);
    if (badge) ui::seek<engine::Sprite>(node.get(), "Job_Title")->setSpriteFrame(*badge);
    ui::seek<ui::Text>(node.get(), "Name_Label")->setString(entry->getName());
    // Only the chosen label is sought, so a layout needs just that one.
    if (look.value == Value::Exp)
        ui::seek<ui::Text>(node.get(), "Exp_Label")->setString(formatted("%d", entry->getExp()));
    else
        ui::seek<ui::Text>(node.get(), "Power_Label")
            ->setString(formatted("%d", entry->getPower()));
    ui::seek<ui::Text>(node.get(), "Level_Label")->setString(formatted("%d", entry->getLevel()));
    // With ranks 1, 2, 4 the third row reads 3 as Place and 4 as Ranking.
    ui::seek<ui::TextAtlas>(node.get(), "Number_Label")
        ->setString(formatted("%d", look.number == Number::Place ? i + 1 : entry->getRanking()));
    // The badge goes by the place in the list, whatever rank the entry holds.
    if (i < 3) {
        auto* place = ui::seek<engine::Sprite>(node.get(), "Ranking_Sprite");
        // Positions 0 to 2 give No1 to No3; later rows leave the sprite as the layout has it.
        place->setSpriteFrame(formatted("main_ranking_No%d.png", i + 1));
        place->setVisible(true);
    }
    return node;
}

}  // namespace mora::ranking

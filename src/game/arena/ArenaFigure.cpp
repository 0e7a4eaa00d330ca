/*
 * Fills the two sides of an arena challenge panel, the player's own and an opponent's, and opens
 * the matching player sheet. Both sides gather their values from the global data and pass them
 * through one drawing routine, which sets picture, name, level and power. Missing data leaves the
 * panel as it was.
 */
#include "src/game/arena/ArenaFigure.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/arena/PlayerLayer.h"

namespace mora {

namespace ui = engine::ui;

void ArenaFigure::show(engine::Sprite* figure, engine::Node* texts, const Who& who, bool mirrored) {
    auto frame = getPlayerImageName(who.job, who.sex);
    // An unknown job or sex falls back to job 1, with any sex other than 1 taken as 0, so the
    // dereference below has a picture.
    if (!frame) frame = getPlayerImageName(1, who.sex == 1 ? 1 : 0);
    figure->setSpriteFrame(*frame);
    figure->setFlippedX(mirrored);
    figure->setVisible(true);
    texts->setVisible(true);
    ui::seek<ui::Text>(texts, "Name_Label")->setString(who.name);
    ui::seek<ui::TextBMFont>(texts, "Level_Label")->setString(formatted("Lv%d", who.level));
    ui::seek<ui::TextAtlas>(texts, "Power_Label")->setString(formatted("%d", who.power));
}

void ArenaFigure::showOwn(engine::Node* challenge) {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    show(ui::seek<engine::Sprite>(challenge, "Player_Sprite"),
         ui::seek<engine::Node>(challenge, "Player_Node"),
         {role->getOccupation(), role->getSex(), role->getName(), role->getLevel(),
          role->getPower()},
         role->getSex() == 1);
    ui::seek<ui::Button>(challenge, "Player_Button")->setEnabled(true);
}

// Returns false without touching the panel when no entry has this tag, so the caller can deal with
// the empty place.
bool ArenaFigure::showEntry(engine::Node* challenge, int tag) {
    const GladiatorData* entry = GlobalData::getInstance()->getGladiatorData(tag);
    if (!entry) return false;
    show(ui::seek<engine::Sprite>(challenge, "Enemy_Sprite"),
         ui::seek<engine::Node>(challenge, "Enemy_Node"),
         {entry->getOccupation(), entry->getSex(), entry->getName(), entry->getLevel(),
          entry->getPower()},
         entry->getSex() == 0);
    ui::seek<ui::Button>(challenge, "Enemy_Button")->setEnabled(true);
    return true;
}

void ArenaFigure::openOwnSheet(engine::Node* screen) {
    PlayerLayer::openFor(screen, std::nullopt);
}

void ArenaFigure::openEntrySheet(engine::Node* screen, std::optional<int> tag) {
    // An absent tag and a tag without an entry both end as null, and no sheet opens.
    const GladiatorData* entry = tag ? GlobalData::getInstance()->getGladiatorData(*tag) : nullptr;
    if (entry) PlayerLayer::openFor(screen, entry->getRoleId());
}

std::string ArenaFigure::rankText(int rank) {
    // Ranks 1 to 2999 are printed. Zero, negatives and 3000 itself all read >3000.
    return rank > 0 && rank < 3000 ? formatted("%d", rank) : std::string(">3000");
}

}  // namespace mora

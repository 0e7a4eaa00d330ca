/*
 * Builds one player row from a layout and opens the player's view when the portrait is tapped.
 * make() only returns the row; adding it to the list is left to the caller.
 */
#include "src/game/family/FamilyPlayerRow.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/ScreenLayer.h"
#include "src/game/arena/PlayerLayer.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<engine::Node> FamilyPlayerRow::make(const char* layout, ui::ListView* list,
                                                   const Shown& who) {
    const float width = list->getContentSize().width;
    auto row = ui::LayoutReader::load(layout, engine::Size(width, kRowHeight));
    auto* panel = ui::seek<ui::Widget>(row.get(), "Main_Panel");
    panel->setContentSize(engine::Size(width, kRowHeight));
    panel->setSwallowTouches(false);

    // Both image lookups can come back empty, for the portrait and for the class badge; the sprite
    // then keeps the frame the layout gave it.
    if (auto head = getHeadImageName(who.occupation, who.sex))
        ui::seek<engine::Sprite>(row.get(), "Head_Sprite")->setSpriteFrame(*head);
    if (auto badge = getEquipTitleName(who.occupation))
        ui::seek<engine::Sprite>(row.get(), "Job_Title")->setSpriteFrame(*badge);
    ui::seek<ui::Text>(row.get(), "Name_Label")->setString(who.name);
    ui::seek<ui::Text>(row.get(), "Level_Label")->setString(formatted("Lv:%d", who.level));
    ui::seek<ui::Text>(row.get(), "Vip_Label")->setString(formatted("Vip:%d", who.vipLevel));
    ui::seek<ui::Text>(row.get(), "FightPower_Label")->setString(formatted("%d", who.fightPower));
    ui::seek<ui::Text>(row.get(), "Online_Label")->setString(who.offlineTime);
    auto* head = ui::seek<ui::Button>(row.get(), "Head_Button");
    // The id is captured by value, so the tap still works after the entry behind the row is gone.
    head->addClickEventListener([id = who.id](ui::Widget* tapped) { openPlayerView(id, tapped); });
    return row;
}

void FamilyPlayerRow::openPlayerView(int roleId, engine::Node* from) {
    if (roleId == GlobalData::getInstance()->getRoleId()) return;
    // The search starts at the tapped node and climbs to the nearest ScreenLayer, so the view
    // opens on the screen holding the list and not inside the row. With no such ancestor, screen
    // ends as null.
    engine::Node* screen = from;
    while (screen && !dynamic_cast<ScreenLayer<>*>(screen)) screen = screen->getParent();
    PlayerLayer::openFor(screen, roleId);
}

}  // namespace mora

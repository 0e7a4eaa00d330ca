#include "src/game/arena/PlayerView.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr const char* kSlotButtons[] = {"Weapon_Button", "Breastplate_Button", "Helmet_Button",
                                        "Shoe_Button",   "Necklace_Button",    "LWrist_Button",
                                        "LRing_Button",  "RWrist_Button",      "RRing_Button"};

}  // namespace

void PlayerView::build(const char* layout, int type) {
    type_ = type;
    loadLayout(layout);
    panel_.bind(layoutRoot());
    panel_.hideFigure();
    // The sheets show the attributes only; the character screen's list pane stays away.
    seek<ui::ScrollView>("Equip_ScrollView")->setVisible(false);
    // The luck and wash buttons act on the own character alone; on a sheet that only shows
    // they would be buttons that do nothing.
    for (const char* own : {"Luck_Button", "Kill_Button"}) seek<ui::Button>(own)->setVisible(false);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Soul_Button", [this] { onToggle(); })->setPressedActionEnabled(true);
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot)
        slotButtons_[slot] = onClick(kSlotButtons[slot - 1], [this, slot] { onSlot(slot); });
}

bool PlayerView::showsEnemy() const {
    return type_ == PlayerType::ENEMY;
}

const RoleData* PlayerView::shownRole() const {
    GlobalData* store = GlobalData::getInstance();
    return showsEnemy() ? store->getPlayerData() : store->getRoleData();
}

void PlayerView::fill() {
    const RoleData* role = shownRole();
    if (!role) return;
    panel_.fill(*role);
    for (auto& [slot, button] : slotButtons_) {
        if (auto it = wearTable.find(slot); it != wearTable.end() && it->second)
            it->second->removeFromParent();
        auto picture = createWearNode(slot, type_);
        const engine::Size size = button->getContentSize();
        picture->setPosition(size.width / 2, size.height / 2);
        button->addChild(picture.get());
    }
    filled_ = true;
}

}  // namespace mora

#pragma once
// The character screen's equipment view: the shared header and attribute pane, the nine
// slots with what is worn on them and their badges, and the list pane of the bag pieces
// that fit the slot last tapped. A worn slot and a listed piece open the equipment card,
// which calls back wear and takeoff.
#include <map>

#include "engine/core/Ref.h"
#include "src/game/equip/EquipTipsHost.h"
#include "src/game/role/CharacterView.h"

namespace engine::ui {
class Button;
}

namespace mora {

class EquipItem;

class RoleLayer : public CharacterView, public EquipTipsHost {
public:
    static constexpr const char* kLayout = "ui/role/RoleScene";

    // Built and drawn from the store; the caller adds it to itself.
    static engine::RefPtr<RoleLayer> create();

    void createLayerMenu();
    // The slot node of a slot, drawn from what is worn there.
    engine::RefPtr<engine::Node> createWearNode(int slot);
    // Every slot redrawn, each with its badge.
    void refreshWearEquip();
    // The list pane shown with the bag pieces of the region type that suit the role.
    void createEquipList(int regionType);
    void refreshEquipList() { createEquipList(regionType); }

    // Called back by the equipment card.
    void wear(int serverId) override;
    void takeoff(int tag) override;
    void updateFliter() override { refreshEquipList(); }
    engine::Node* followUpParent() override { return this; }

    int wearRegion = -1;
    int regionType = 0;
    std::map<int, engine::Node*> wearTable;
    std::map<int, engine::Node*> newTipTable;

protected:
    RoleLayer() = default;

private:
    void bindSlots();
    void onSlot(int slot);
    void onSoul();
    // Draws the slot's node from the store; the badge only when asked, by the redraw rule.
    void drawSlot(int slot, bool redrawBadge);
    engine::RefPtr<engine::ui::Button> makeCell(int position, int bagIndex, EquipItem& item);
    void openCard(int bagIndex);
};

}  // namespace mora

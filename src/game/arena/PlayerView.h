#pragma once
// What the two read-only sheets of one player share: the role sheet (PlayerLayer) and the
// soul sheet (PlayerSoulLayer) load the character screen's layouts, fill the header and the
// attribute pane from the record of the player they show, put one slot picture on each of
// the nine slot buttons at every fill, and wire only Back, the toggle to the other sheet and
// the slots. Every player type other than ENEMY is the own character.
#include <map>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/role/RolePanel.h"

namespace engine::ui {
class Button;
}

namespace mora {

class RoleData;

class PlayerView : public ScreenLayer<> {
public:
    // The slot picture of one slot for the player type, recorded in wearTable.
    virtual engine::RefPtr<engine::Node> createWearNode(int slot, int type) = 0;

    // For each slot the one picture shown on its button.
    std::map<int, engine::Node*> wearTable;

protected:
    PlayerView() = default;

    // Loads the layout, hides what a sheet does not show until it is filled and wires Back,
    // Soul_Button and the slot buttons.
    void build(const char* layout, int type);
    // The header and attributes from the record by player type, then a fresh picture on each
    // slot in place of the one before. Nothing while the store holds no such record.
    void fill();
    bool filled() const { return filled_; }
    bool showsEnemy() const;
    const RoleData* shownRole() const;

    virtual void onSlot(int slot) = 0;
    virtual void onToggle() = 0;

    int type_ = 0;

private:
    RolePanel panel_;
    std::map<int, engine::ui::Button*> slotButtons_;
    bool filled_ = false;
};

}  // namespace mora

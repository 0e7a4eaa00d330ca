#pragma once
// The character screen's soul view: the shared header and attribute pane, the soul engraved
// on each of the nine slots, and the list pane of every soul of the soul bag. A worn slot and
// a listed soul open the soul card, which calls back wear and unwear.
#include <map>

#include "engine/core/Ref.h"
#include "src/game/role/CharacterView.h"
#include "src/game/soul/SoulTipsHost.h"
#include "src/moraDefine.h"

namespace engine::ui {
class Button;
}

namespace mora {

class SoulItem;

class RoleSoulLayer : public CharacterView, public SoulTipsHost {
public:
    static constexpr const char* kLayout = "ui/role/SoulScene";

    // Built and drawn from the store; the equipment view adds it to its own parent.
    static engine::RefPtr<RoleSoulLayer> create();

    void createLayerMenu();
    // The slot node of a slot, drawn from the soul worn there.
    engine::RefPtr<engine::Node> createWearNode(int slot);
    // Every slot redrawn.
    void refreshWearSoul();
    // The list pane shown with every soul of the soul bag, whichever slot is chosen.
    void createSoulList();
    void refreshSoulList() { createSoulList(); }

    // Called back by the soul card.
    void wear(int serverId) override;
    void unwear(int tag) override;

    int wearRegion = WearRegion::NOTHING;
    std::map<int, engine::Node*> wearTable;

protected:
    RoleSoulLayer() = default;

private:
    void onSlot(int slot);
    void drawSlot(int slot);
    engine::RefPtr<engine::ui::Button> makeCell(int index, const SoulItem& soul);
    void openCard(int index);
    void backToEquipment();
};

}  // namespace mora

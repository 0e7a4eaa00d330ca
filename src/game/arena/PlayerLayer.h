#pragma once
// The role sheet of one player: figure, attributes and the nine worn pieces. An opener
// creates it, calls createLayerMenu with SELF or ENEMY, adds it to itself and, for ENEMY,
// then sends getPlayerData with the player's role id: the sheet registers for "Player_Data"
// first and fills itself at each arrival while it waits. The own sheet is filled at once and
// sends nothing. A filled slot opens the equipment card, shown only.
#include <optional>

#include "src/game/arena/PlayerView.h"

namespace mora {

class PlayerLayer : public PlayerView {
public:
    static constexpr const char* kLayout = "ui/role/RoleScene";

    static engine::RefPtr<PlayerLayer> create();
    // The entry every opener follows: the sheet added to the opener, then, for another
    // player (a role id), the request of its data; without one the own sheet.
    static void openFor(engine::Node* opener, std::optional<int> roleId);
    // isFromSoul: opened by the soul sheet's toggle, filled at once from the store.
    void createLayerMenu(int type, bool isFromSoul = false);
    engine::RefPtr<engine::Node> createWearNode(int slot, int type) override;

protected:
    PlayerLayer() = default;

private:
    void onSlot(int slot) override;
    void onToggle() override;
};

}  // namespace mora

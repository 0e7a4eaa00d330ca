#pragma once
// The soul sheet of one player: the role sheet's header and attributes with the nine worn
// souls. Only the role sheet's toggle makes it; it is filled at once from the store, which
// the role sheet has shown, and never registers for "Player_Data". A filled slot opens the
// soul card in the mode Others, engraving from the shown player's pieces.
#include "src/game/arena/PlayerView.h"

namespace mora {

class PlayerSoulLayer : public PlayerView {
public:
    static constexpr const char* kLayout = "ui/role/SoulScene";

    static engine::RefPtr<PlayerSoulLayer> create();
    void createLayerMenu(int type);
    engine::RefPtr<engine::Node> createWearNode(int slot, int type) override;

protected:
    PlayerSoulLayer() = default;

private:
    void onSlot(int slot) override;
    void onToggle() override;
};

}  // namespace mora

#pragma once
// The PK map screen: the own kill value, the PK attempts left with their purchase, the PK
// records and help, and the players that may be attacked, in a lazy list rebuilt at every
// "Update_PlayerList". An attack hands the target to the hub's battle layer and the screen
// closes. The hub must be the screen's parent for an attack to go out.
#include <memory>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/ScreenLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PkCityPanel.h"

namespace engine::ui {
class Text;
}

namespace mora {

class PKMapLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/PkMapScene";
    static constexpr const char* kNodeLayout = "ui/map/PkPlayerNode";
    static constexpr const char* kBuyTitle = "buy_count_title.png";
    static constexpr int kRedValue = 500;
    static constexpr int kAttemptPrice = 20;

    static engine::RefPtr<PKMapLayer> create();
    // Removes the screen's own listeners and the screen.
    void clear();

    // Green at 0 to red at 500 and more.
    static engine::Color4B killColor(int kill);
    // The price of the next attempt: 20 × (bought + 1).
    static int attemptPrice(int bought);

protected:
    PKMapLayer() = default;

private:
    void build();
    void showPlayerList();
    engine::RefPtr<engine::Node> createRow(int i);
    void onHead(int i);
    void onAttack(int i);
    void openBuyBox();
    void onBuyPKCount();
    void showPkNumber();

    engine::ui::Text* number_ = nullptr;
    std::vector<PKMapDataHandler::Player> players_;
    LazyPlayerList list_;
    // The exploration half: the eight cities of Map_Panel and the current exploration.
    std::unique_ptr<PkCityPanel> cities_;
    // Set when a buy dialog opens, so a dialog closed unconfirmed keeps it; only a
    // "Buy_PK_Count" heard with it set counts as this screen's purchase.
    bool buyPending_ = false;
};

}  // namespace mora

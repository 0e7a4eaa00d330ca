#pragma once
// The map choice: one card per open map and, while one exists, the first locked map. A card
// makes its map the hang-up map; a card's boss button queues that map's boss fight, paid
// with a daily free challenge or, after a confirm box, with a challenge token. The screen
// sends nothing itself: it hands the choice to the host it was opened on (the hub), which
// shows its battle layer.
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "src/ScreenLayer.h"

namespace mora {

class BattleHost;

class MapLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/MapScene";
    static constexpr const char* kNodeLayout = "ui/map/MapNode";
    static constexpr const char* kCardFrame = "map_button.png";
    static constexpr const char* kHangingFrame = "map_hanging_title.png";
    static constexpr int kBossTipsZOrder = 10;

    // Built; the caller adds it to the hub.
    static engine::RefPtr<MapLayer> create();

    engine::ui::ListView* mapList() const { return mapList_; }

protected:
    MapLayer() = default;

private:
    enum Payment { Free = 0, Token = 1 };

    void createLayerMenu();
    engine::RefPtr<engine::ui::Button> makeCard(int index, bool locked, int lastMap);
    void onCard(int index);
    void onBoss(int index);
    void queueBossFight(int index, Payment payment);

    BattleHost* host() const;

    engine::ui::ListView* mapList_ = nullptr;
};

}  // namespace mora

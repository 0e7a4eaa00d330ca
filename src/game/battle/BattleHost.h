#pragma once
// What the battle layer needs of the screen that holds it. The hub implements it; the layer
// finds it as its parent, so any host that offers these calls can hold a battle layer. The
// screens the battle layer opens over the host (the map choice) reach it the same way.
namespace mora {

class BattleLayer;

class BattleHost {
public:
    virtual ~BattleHost() = default;

    // The hang-up map changed: redraw whatever tells where the character idles.
    virtual void hangsMapStatus() = 0;
    // Shows the battle layer on that map; with isBossFight only the map of the next boss
    // fight is set.
    virtual void showBattleLayer(int level, bool isBossFight = false) = 0;
    // The battle layer the host keeps; null while it has none.
    virtual BattleLayer* getBattleLayer() const = 0;
};

}  // namespace mora

#pragma once
// What the battle layer needs of the screen that holds it. The hub implements it; the layer
// finds it as its parent, so any host that offers these calls can hold a battle layer.
namespace mora {

class BattleHost {
public:
    virtual ~BattleHost() = default;

    // The hang-up map changed: redraw whatever tells where the character idles.
    virtual void hangsMapStatus() = 0;
    // Shows the battle layer on that map; with isBossFight only the map of the next boss
    // fight is set.
    virtual void showBattleLayer(int level, bool isBossFight = false) = 0;
};

}  // namespace mora

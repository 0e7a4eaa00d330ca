#pragma once
// A PK city's dialog: its name, the preview of its reward (the weights are the service's,
// never shown), its level and power needs, and the three lengths of exploration as one
// choice with the chosen one's price. Enter tests level, power and gems, in that order,
// then starts the exploration and closes at once; the PK map redraws on
// "exploration_change". The PK map adds the dialog to itself.
#include <optional>

#include "src/ScreenLayer.h"
#include "src/game/map/PKMapDataHandler.h"

namespace engine::ui {
class CheckBox;
}

namespace mora {

class PKMapTipLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/PKTipsLayer";
    static constexpr int kOptions = 3;

    // An empty layer, until createLayerMenu builds it.
    static engine::RefPtr<PKMapTipLayer> create();
    void createLayerMenu(const PKMapDataHandler::City& city);

    // The gems option 1 to 3 costs, from res/config/exploration_cost; empty for another
    // option or a row the table lacks.
    static std::optional<int> costOf(int option);
    int chosenOption() const { return chosen_; }

protected:
    PKMapTipLayer() = default;

private:
    void choose(int option);
    void enter();

    PKMapDataHandler::City city_;
    engine::ui::CheckBox* boxes_[kOptions] = {};
    int chosen_ = 1;
};

}  // namespace mora

#pragma once
// The auto-sell settings: one tick box per quality, white to purple. Dropped equipment of a
// ticked quality is sold by the server at once. Saving writes the flags into the store
// first, then tells the server; leaving any other way keeps the old flags.
#include <array>

#include "engine/ui/CheckBox.h"
#include "src/ScreenLayer.h"

namespace mora {

class BattleSettingsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/battle/BattleSettingsLayer";
    // The boxes of quality 1 white .. 4 purple.
    static constexpr std::array<const char*, 4> kCheckNames{"Wirte_Check", "Green_Check",
                                                            "Blue_Check", "Purple_Check"};

    static engine::RefPtr<BattleSettingsLayer> create();

protected:
    BattleSettingsLayer() = default;

private:
    void createLayerMenu();
    void save();

    std::array<engine::ui::CheckBox*, 4> checks_{};
};

}  // namespace mora

#pragma once
// Quick battle: shows the VIP level and the quick battles left, and on entering asks the
// server for one on the given map. The gains come back as an offline summary. The count is
// not tested here: the server refuses when none is left.
#include "src/ScreenLayer.h"

namespace mora {

class QuickBattleLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/battle/QuickBattleLayer";

    // An empty layer; the opener calls createLayerMenu.
    static engine::RefPtr<QuickBattleLayer> create();

    // mapType 0 and the battle layer's map index, sent as they are.
    void createLayerMenu(int mapType, int mapId);

protected:
    QuickBattleLayer() = default;

private:
    int mapType_ = 0;
    int mapId_ = 0;
};

}  // namespace mora

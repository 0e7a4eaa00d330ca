#pragma once
// The recharge screen: the VIP header over the grid of gem tiers. A tier's buy button starts
// its purchase. The grid is built once, as the store held it at opening; only the header
// follows "Update_Vip".
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/charge/VipHeader.h"

namespace mora {

class ChargeLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/charge/ChargeScene";
    static constexpr const char* kNodeLayout = "ui/charge/ChargeNode";
    static constexpr const char* kKind = "gem";

    static engine::RefPtr<ChargeLayer> create();

    // Row (0 the lowest) and column (0 the leftmost) of tier i. The lower row holds tiers
    // 2, 1, 0 from the left, the rows above four tiers each, the highest tier of a row at
    // its left.
    struct Place {
        int row = 0;
        int column = 0;
    };
    static Place placeOf(int index);

private:
    ChargeLayer() = default;
    void createLayerMenu();
    void buildGrid();
    void toVip();

    VipHeader header_;
};

}  // namespace mora

#pragma once
// The confirm dialog that buys one challenge for gems, as the elite boss ladder and the family
// guard ask it: the buy-count title and "是否花 <price> 元宝购买 1 次挑战次数".
#include <functional>

#include "src/game/family/Family_MessageBox_Layer.h"

namespace mora {

class ChallengePurchaseDialog {
public:
    static constexpr const char* kTitle = "boss_subtitle_buycount.png";

    static engine::RefPtr<Family_MessageBox_Layer> create(int price, std::function<void()> buy);
};

}  // namespace mora

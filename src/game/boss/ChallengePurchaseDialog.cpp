/*
 * Splits the question into five pieces so that price and count stand apart as {n=[..]} figures,
 * and passes the buy callback on to the family dialog.
 */
#include "src/game/boss/ChallengePurchaseDialog.h"

#include "src/Formatted.h"

namespace mora {

engine::RefPtr<Family_MessageBox_Layer> ChallengePurchaseDialog::create(int price,
                                                                        std::function<void()> buy) {
    return Family_MessageBox_Layer::create(
        kTitle,
        PieceList{"是否花 ", formatted("{n=[%d]}", price), " 元宝购买 ", formatted("{n=[%d]}", 1),
                  " 次挑战次数"},
        std::move(buy));
}

}  // namespace mora

#pragma once
// The family card as the temple draws it into its content panel: the card of the level the
// data gives, its price and gifts, whether the player bought it, the two shares with their
// claim buttons or claimed marks, and a box of the buyers that its button shows and hides.
// It keeps no state: every change comes back as new card data, which draws it again.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "src/game/family/FamilyEntry.h"

namespace mora::FamilyWelfareView {

inline constexpr const char* kLayout = "ui/family/Family_Temple_WelfareNode";
inline constexpr const char* kBuyerFont = "Helvetica";
inline constexpr float kBuyerLine = 18;
// Per card level: the price in yuan, the gems at once and the gems a day.
inline constexpr int kPricePerLevel = 10, kGemsAtOncePerLevel = 100, kGemsPerDayPerLevel = 10;

// host: where the help page opens.
engine::RefPtr<engine::Node> make(engine::Node* host, const FamilyCardEntry& card,
                                  const std::vector<std::string>& buyers, engine::Size size);

}  // namespace mora::FamilyWelfareView

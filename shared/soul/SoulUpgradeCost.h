#pragma once
// The material of a guide-soul step as soul_upgrade.json writes it: the tools id, a bar and
// the count ("1071|4"). Both sides read it the tolerant way the screen does, so a row the
// service accepts is the row the player sees.
#include <optional>
#include <string_view>

namespace mshared {

struct SoulUpgradeCost {
    int toolsId = 0;
    int count = 0;

    // The first run of digits followed by "|" and a second run of digits, wherever it stands;
    // empty when there is none or a number does not fit an int.
    static std::optional<SoulUpgradeCost> parse(std::string_view text);
};

}  // namespace mshared

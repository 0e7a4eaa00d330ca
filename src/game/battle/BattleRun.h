#pragma once
// A battle sentence: the coloured runs of one line of the battle log or the offline
// summary, ready for a rich-text label.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace mora {

struct BattleRun {
    int tag = 0;  // 1, 2, ... within its sentence
    engine::Color3B color;
    uint8_t opacity = 255;
    std::string text;
    std::string fontName = "Helvetica";
    // The handler's size when the run was made; none before one was set.
    std::optional<float> fontSize;

    bool operator==(const BattleRun&) const = default;
};

using BattleSentence = std::vector<BattleRun>;

}  // namespace mora

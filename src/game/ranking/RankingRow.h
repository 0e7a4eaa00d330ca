#pragma once
// One row of a ranking list, built from the entry of the gladiator list at its position:
// portrait, class badge, name, a value, the level, the number and, for the first three
// places, the place badge. The boards and the arena ranking screen differ only in the row
// layout, the value shown and whether the number is the place or the entry's own ranking.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace mora::ranking {

class RankingRow {
public:
    enum class Value { Exp, Power };       // shown in "Exp_Label" or "Power_Label"
    enum class Number { Place, Ranking };  // position + 1, or getRanking()

    struct Look {
        const char* layout;
        Value value;
        Number number;
    };

    // The row content of entry i, or null when the list has no such entry.
    static engine::RefPtr<engine::Node> create(const Look& look, int i);
};

}  // namespace mora::ranking

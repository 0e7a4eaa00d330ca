/*
 * A RankingBoard with the power layouts and request kind 2, which create() returns already wired
 * to its buttons.
 */
#pragma once
// PowerRankingLayer1
#include "src/game/ranking/RankingBoard.h"

namespace mora::ranking {

class PowerRankingLayer : public RankingBoard {
public:
    static constexpr const char* kLayout = "ui/ranking/PowerRankingScene";
    static constexpr const char* kNodeLayout = "ui/ranking/PowerRankingNode";
    static constexpr int kKind = 2;

    static engine::RefPtr<PowerRankingLayer> create();

protected:
    // Only binds the table; the opening steps follow in create().
    PowerRankingLayer();
};

}  // namespace mora::ranking

/*
 * Sets the shared board up as the arena one by its table: power values, the entries' own rankings
 * and the role record's standing.
 */
#include "src/game/ranking/ArenaRankingLayer.h"

#include "src/game/ranking/LevelRankingLayer.h"
#include "src/game/ranking/PowerRankingLayer.h"

namespace mora::ranking {
namespace {

// The base class keeps only a reference to this table, so it needs static lifetime.
const RankingBoard::Table kTable = {
    ArenaRankingLayer::kKind,
    ArenaRankingLayer::kLayout,
    {ArenaRankingLayer::kNodeLayout, RankingRow::Value::Power, RankingRow::Number::Ranking},
    RankingBoard::Standing::ArenaRanking,
    {{"Level_Button", &RankingBoard::open<LevelRankingLayer>},
     {"Power_Button", &RankingBoard::open<PowerRankingLayer>}},
};

}  // namespace

ArenaRankingLayer::ArenaRankingLayer() : RankingBoard(kTable) {}

engine::RefPtr<ArenaRankingLayer> ArenaRankingLayer::create() {
    return opened(new ArenaRankingLayer());
}

}  // namespace mora::ranking

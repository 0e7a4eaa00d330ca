/*
 * Sets the shared board up as the power one by its table: power values, list positions as numbers
 * and the own place searched in the answer.
 */
#include "src/game/ranking/PowerRankingLayer.h"

#include "src/game/ranking/ArenaRankingLayer.h"
#include "src/game/ranking/LevelRankingLayer.h"

namespace mora::ranking {
namespace {

// Each tab entry makes a fresh board by that class's create() when tapped.
const RankingBoard::Table kTable = {
    PowerRankingLayer::kKind,
    PowerRankingLayer::kLayout,
    {PowerRankingLayer::kNodeLayout, RankingRow::Value::Power, RankingRow::Number::Place},
    RankingBoard::Standing::OwnPlace,
    {{"Level_Button", &RankingBoard::open<LevelRankingLayer>},
     {"Ranking_Button", &RankingBoard::open<ArenaRankingLayer>}},
};

}  // namespace

PowerRankingLayer::PowerRankingLayer() : RankingBoard(kTable) {}

engine::RefPtr<PowerRankingLayer> PowerRankingLayer::create() {
    return opened(new PowerRankingLayer());
}

}  // namespace mora::ranking

/*
 * Sets the shared board up as the level one by its table: experience values, list positions as
 * numbers and the own place searched in the answer.
 */
#include "src/game/ranking/LevelRankingLayer.h"

#include "src/game/ranking/ArenaRankingLayer.h"
#include "src/game/ranking/PowerRankingLayer.h"

namespace mora::ranking {
namespace {

const RankingBoard::Table kTable = {
    LevelRankingLayer::kKind,
    LevelRankingLayer::kLayout,
    {LevelRankingLayer::kNodeLayout, RankingRow::Value::Exp, RankingRow::Number::Place},
    RankingBoard::Standing::OwnPlace,
    {{"Power_Button", &RankingBoard::open<PowerRankingLayer>},
     {"Ranking_Button", &RankingBoard::open<ArenaRankingLayer>}},
};

}  // namespace

LevelRankingLayer::LevelRankingLayer() : RankingBoard(kTable) {}

// opened() holds the new board in a RefPtr before createLayerMenu() runs on it.
engine::RefPtr<LevelRankingLayer> LevelRankingLayer::create() {
    return opened(new LevelRankingLayer());
}

}  // namespace mora::ranking

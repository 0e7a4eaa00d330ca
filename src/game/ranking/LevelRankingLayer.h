/*
 * A RankingBoard with the level layouts and request kind 1, which create() returns with its
 * request already sent.
 */
#pragma once
// LevelRankingLayer1
#include "src/game/ranking/RankingBoard.h"

namespace mora::ranking {

class LevelRankingLayer : public RankingBoard {
public:
    static constexpr const char* kLayout = "ui/ranking/LevelRankingScene";
    static constexpr const char* kNodeLayout = "ui/ranking/LevelRankingNode";
    static constexpr int kKind = 1;

    static engine::RefPtr<LevelRankingLayer> create();

protected:
    // Leaves the scroll and panel pointers null until create() runs createLayerMenu().
    LevelRankingLayer();
};

}  // namespace mora::ranking

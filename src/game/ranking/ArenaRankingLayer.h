/*
 * A RankingBoard with the arena layouts and request kind 3, which create() returns loaded and
 * listening.
 */
#pragma once
// ArenaRankingLayer1
#include "src/game/ranking/RankingBoard.h"

namespace mora::ranking {

class ArenaRankingLayer : public RankingBoard {
public:
    static constexpr const char* kLayout = "ui/ranking/ArenaRankingScene";
    static constexpr const char* kNodeLayout = "ui/ranking/ArenaRankingNode";
    static constexpr int kKind = 3;

    static engine::RefPtr<ArenaRankingLayer> create();

protected:
    // Construction alone loads no layout and sends no request.
    ArenaRankingLayer();
};

}  // namespace mora::ranking

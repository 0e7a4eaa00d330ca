#pragma once
// The arena ranking screen: the top twenty of the arena beside the own rank; any listed
// player's sheet opens from the chosen row's figure. The arena challenge screen opens it in
// its own place and this screen's arena button leads back the same way.
#include <optional>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/arena/LazyPlayerList.h"

namespace engine::ui {
class Button;
}

namespace mora {

class ArenaRankingLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/arena/ArenaRankingScene";
    static constexpr const char* kNodeLayout = "ui/ranking/ArenaRankingNode";
    static constexpr int kArenaBoard = 3;

    // Built with the own side; the list comes with "Ranking_List".
    static engine::RefPtr<ArenaRankingLayer> create();

    // The row of entry i of the gladiator list, or null past its end.
    static engine::RefPtr<engine::Node> createRow(int i);

    std::optional<int> selectTag;

protected:
    ArenaRankingLayer() = default;

private:
    void build();
    void showSelfSprite();
    void showRankingList();
    void onRow(int tag);

    engine::ui::Button* challenge_ = nullptr;
    LazyPlayerList list_;
};

}  // namespace mora

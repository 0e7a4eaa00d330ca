#pragma once
// The level, power and arena ranking boards: the top twenty of one server ranking in a lazy
// player list, the own figure and standing beside it and, once a row is tapped, that
// player's figure; both figures open the role sheet. The three boards are one screen told
// apart by their Table; a tab replaces the board with another one, which asks afresh.
#include <optional>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/ranking/RankingRow.h"

namespace engine::ui {
class ScrollView;
}

namespace mora::ranking {

class RankingBoard : public ScreenLayer<> {
public:
    static constexpr int kRowHeight = 106;

    enum class Standing {
        OwnPlace,     // the own place among the drawn rows, set by the answer
        ArenaRanking  // the role record's arena ranking, set at opening
    };
    struct Tab {
        const char* button;
        engine::RefPtr<engine::Node> (*open)();
    };
    struct Table {
        int kind;  // of getRankingList
        const char* layout;
        RankingRow::Look row;
        Standing standing;
        Tab tabs[2];
    };

    // Loads the layout, wires the buttons, shows the own side, listens for "Ranking_List"
    // and sends the board's request.
    void createLayerMenu();
    void showSelfSprite();
    // Every answer redraws the list from scratch: the answer carries no kind, and the
    // board's own answer comes after any late one meant for a board it replaced.
    void showRankingList();
    // The row loader, run at the lay-out and at every scroll event.
    void dynamicLoading();
    void showEnemySprite(int tag);

    int rowCount() const { return list_.rowCount(); }

    // The opening of a board of class T, for a Tab.
    template <class T>
    static engine::RefPtr<engine::Node> open() {
        return T::create();
    }

protected:
    explicit RankingBoard(const Table& table) : table_(table) {}
    // A new board's opening, for the create() of each board class.
    template <class T>
    static engine::RefPtr<T> opened(T* board) {
        engine::RefPtr<T> held(board);
        held->createLayerMenu();
        return held;
    }

private:
    const Table& table_;
    engine::ui::ScrollView* scroll_ = nullptr;
    engine::Node* panel_ = nullptr;
    LazyPlayerList list_;
    std::optional<int> ownRoleId_;
    // The selected row starts at 1 with every frame hidden, so no row shows as chosen.
    int selected_ = 1;
    // The role whose sheet the other figure opens; none before the first tap.
    std::optional<int> enemyRoleId_;
};

}  // namespace mora::ranking

// Screenshots of the three ranking boards on the hub (level, fight power, arena), each with
// a dozen players, the own role among them and a row chosen.
#include <gtest/gtest.h>

#include <string>

#include "src/game/arena/LazyPlayerList.h"
#include "src/game/ranking/ArenaRankingLayer.h"
#include "src/game/ranking/LevelRankingLayer.h"
#include "src/game/ranking/PowerRankingLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ArtShot.h"

namespace mora::test {
namespace {

class RankingShots : public artshots::Bench<HubFixture> {
protected:
    RankingShots() {
        // As the boards list the role third.
        enter(artshots::withFields(baseRole(),
                                   {{"arenaRanking", 3}, {"level", 64}, {"power", 183358}}));
        build();
        if (BattleLayer* battle = hub->getBattleLayer()) battle->setVisible(false);
    }
    // Twelve players ranked 1 to 12, the own role (7, a male warrior) third.
    static Json standings() {
        const char* names[] = {"剑指苍穹", "风中追风", "测试者", "一刀九九九", "月下独酌", "小道士",
                               "法神归来", "青衫客",   "霸刀",   "逍遥子",     "冷月",     "孤城"};
        Json rows = Json::array();
        for (int i = 0; i < 12; ++i)
            rows.push_back({{"ranking", i + 1},
                            {"roleId", i == 2 ? 7 : 100 + i},
                            {"name", names[i]},
                            {"level", 68 - i * 2},
                            {"occupation", i == 2 ? 1 : 1 + i % 3},
                            {"sex", i == 2 ? 0 : i % 2},
                            {"power", 198000 - i * 7321},
                            {"exp", 700 + i}});
        return rows;
    }
    template <class Board>
    void board(const std::string& name) {
        auto screen = Board::create();
        hub->addChild(screen.get());
        app.step();
        apply(Json::array({change("gladiators", standings())}),
              Json::array({Json{{"name", "Ranking_List"}}}));
        app.step();
        ASSERT_TRUE(app.tapIn(screen.get(), LazyPlayerList::rowName(4)));
        shot(name);
        screen->removeFromParent();
        app.step();
    }
};

TEST_F(RankingShots, EveryBoard) {
    board<ranking::LevelRankingLayer>("136-ranking-level");
    board<ranking::PowerRankingLayer>("137-ranking-power");
    board<ranking::ArenaRankingLayer>("138-ranking-arena");
}

}  // namespace
}  // namespace mora::test

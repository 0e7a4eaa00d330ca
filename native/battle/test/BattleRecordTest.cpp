/*
 * Feeds battle and offline changes through a fake server's answers and checks what the store then
 * reports. The values go in by apply() and are read back through the store's getters or the record
 * it hands out, so reading the JSON and checking the indexes are tested together.
 */
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class BattleRecordTest : public NativeTest {};

TEST_F(BattleRecordTest, BattleRecordIsReadByPositionWithEveryIndexChecked) {
    // Round 0 has two attacks, the first of one action and the second of two; round 1 is an empty
    // array, which must still count as a round.
    Json battle = {{"fighters",
                    {{{"team", 0}, {"name", "你"}, {"hp", 100}, {"occupation", 2}},
                     {{"team", 1}, {"name", "稻草人"}, {"type", 1}, {"tag", 17001}},
                     {{"team", 0}, {"name", "队友"}}}},
                   {"rounds",
                    {{{{{"atkTeam", 0},
                        {"destTeam", 1},
                        {"atker", 10},
                        {"dest", 11},
                        {"type", 1},
                        {"value", 12}}},
                      {{{"type", 7}, {"value", 13}}, {{"type", 2}, {"value", 3}}}},
                     Json::array()}},
                   {"result",
                    {{"winTeam", 0},
                     {"exp", 30},
                     {"gold", 12},
                     {"tools", {{{"toolsId", 1020}, {"quantity", 2}}}},
                     {"equips", {{{"serverId", 5}, {"equipId", 140}}}}}}};
    apply(FS::answerOf({FS::change("battle", battle)}, {}));
    auto* g = store();
    ASSERT_EQ(g->getBattleRoleNumber(), 3);
    // Members are counted per side: the first own fighter gets (0 + 1) * 10 + 0 = 10, the first
    // enemy (0 + 1) * 10 + 1 = 11, and the second own fighter 20, although it is third in the
    // list.
    EXPECT_EQ(g->getBattleRolePos(0), 10);
    EXPECT_EQ(g->getBattleRolePos(1), 11);
    EXPECT_EQ(g->getBattleRolePos(2), 20);
    EXPECT_EQ(g->getBattleRoleTag(1), 17001);
    // Index 3 is one past the three fighters, and -1 lies before them.
    EXPECT_EQ(g->getBattleRoleName(3), "");
    EXPECT_EQ(g->getBattleRoleHp(-1), 0);

    ASSERT_EQ(g->getBattleRoundNumber(), 2);
    EXPECT_EQ(g->getBattleAttackNumber(0), 2);
    EXPECT_EQ(g->getBattleAttackNumber(1), 0);
    // Round 2 does not exist, yet it reads 0 just as the empty round 1 does.
    EXPECT_EQ(g->getBattleAttackNumber(2), 0);
    EXPECT_EQ(g->getBattleActionNumber(0, 1), 2);
    EXPECT_EQ(g->getBattleActionNumber(1, 0), 0);
    EXPECT_EQ(g->getBattleActionValue(0, 0, 0), 12);
    EXPECT_EQ(g->getBattleActionDestTag(0, 0, 0), 11);
    EXPECT_EQ(g->getBattleActionType(0, 1, 0), 7);
    EXPECT_EQ(g->getBattleActionValue(0, 1, 1), 3);
    EXPECT_EQ(g->getBattleActionValue(0, 1, 2), 0);
    EXPECT_EQ(g->getBattleActionValue(5, 0, 0), 0);

    EXPECT_EQ(g->getBattleResultWinTeam(), 0);
    EXPECT_EQ(g->getBattleResultExp(), 30);
    ASSERT_EQ(g->getBattleResultItemListCount(), 1);
    // The change carries ids but no names for the drops, so the names must come from the config
    // tables.
    EXPECT_EQ(g->getFallToolsItem(0)->getName(), "黑铁矿石");
    EXPECT_EQ(g->getFallToolsItem(0)->getQuantity(), 2);
    EXPECT_EQ(g->getFallToolsItem(1), nullptr);
    EXPECT_EQ(g->getFallEquipItem(0)->getName(), "布鞋");
    EXPECT_EQ(g->getSoldEquipItem(0), nullptr);
}

TEST_F(BattleRecordTest, OfflineFiguresTellZeroFromMissing) {
    apply(FS::answerOf(
        {FS::change("offline",
                    {{"offlineTime", 0}, {"money", 500}, {"equipCountByColor", {1, nullptr, 3}}})},
        {}));
    OfflineData* d = store()->getOfflineData();
    ASSERT_NE(d, nullptr);
    // An empty optional never equals 0, so this shows that the 0 was kept as a sent value.
    EXPECT_EQ(d->getOfflineTime(), 0);
    EXPECT_EQ(d->getMoney(), 500);
    EXPECT_FALSE(d->getBattleNumber());
    EXPECT_EQ(d->getEquipCountByColor(0), 1);
    // Index 1 was sent as null, 4 lies past the three entries sent, and 5 past the five colours.
    EXPECT_FALSE(d->getEquipCountByColor(1));
    EXPECT_EQ(d->getEquipCountByColor(2), 3);
    EXPECT_FALSE(d->getEquipCountByColor(4));
    EXPECT_FALSE(d->getEquipCountByColor(5));
}

}  // namespace
}  // namespace mora::test

// The gift handler: the rows and offers copied out of the store, the titles of its tables,
// the claim crediting in its order, and its listeners.
#include <gtest/gtest.h>

#include "native/store/GlobalData.h"
#include "src/MapName.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/gift/test/GiftFixture.h"
#include "src/moraSingleHandlerDefine.h"

namespace {

using mora::test::Json;

// Each test starts inside the built hub, entered with the base role. gifts() looks the handler up
// at each call and keeps no pointer, so the helper itself holds nothing stale once a test destroys
// the instance.
class GiftDataHandlerTest : public mora::test::GiftFixture {
protected:
    void SetUp() override { enterHub(); }
    static mora::GiftDataHandler* gifts() { return mora::giftHandler.get(); }
};

// Feeds award texts through the claim answer and compares what changed in the store, which events
// went out and which toasts appeared. The list goes from an empty text to mixed separators, and
// the last claim looks at how a single toast is composed.
TEST_F(GiftDataHandlerTest, AClaimCreditsEachEntryInOrderWithItsToastThenOneGetAward) {
    auto* store = mora::GlobalData::getInstance();
    const std::string stone = store->getToolsItemInXml(1020)->getName();
    // The expected numbers are differences, not totals. mains counts Update_Main, which goes out
    // once per gem or gold entry and not for tools: "1|50,1020|2" gives one, "1020|3," none. A
    // zero amount such as "2|0" still sends it but shows no toast. Comma, semicolon and space all
    // separate entries, and the third field of "1|5|9" is ignored.
    struct Case {
        const char* award;
        int gems, gold, stones;
        size_t mains;
        StrList toasts;
    } cases[] = {
        {"", 0, 0, 0, 0, {}},
        {"1|50,1020|2", 50, 0, 2, 1, {"获得元宝*50", "获得" + stone + "*2"}},
        {"2|0", 0, 0, 0, 1, {}},
        {"1|5;2|7", 5, 7, 0, 2, {"获得元宝*5", "获得金币*7"}},
        {"1|5,2|7", 5, 7, 0, 2, {"获得元宝*5", "获得金币*7"}},
        {"1|5 2|7", 5, 7, 0, 2, {"获得元宝*5", "获得金币*7"}},
        {"1020|3,", 0, 0, 3, 0, {"获得" + stone + "*3"}},
        {"1|5|9", 5, 0, 0, 1, {"获得元宝*5"}},
    };
    for (const Case& c : cases) {
        // The role carries over from case to case, so the balances are read again before each
        // claim and only the difference is checked.
        const int gems = store->getRoleGem(), gold = store->getRoleGold();
        const int stones = store->getToolsItemCountForId(1020);
        // New counters for each case start at zero; that is why Get_Award is expected to be
        // exactly 1 every time, also for the empty award.
        size_t* mains = counting("Update_Main");
        size_t* awards = counting("Get_Award");
        const size_t toastsBefore = toasts().size();
        claimArrives(c.award);
        EXPECT_EQ(store->getRoleGem() - gems, c.gems) << c.award;
        EXPECT_EQ(store->getRoleGold() - gold, c.gold) << c.award;
        EXPECT_EQ(store->getToolsItemCountForId(1020) - stones, c.stones) << c.award;
        EXPECT_EQ(*mains, c.mains) << c.award;
        EXPECT_EQ(*awards, 1u) << c.award;
        const StrList all = toasts();
        // Toasts pile up over the loop, so only those added since toastsBefore belong to this
        // case.
        EXPECT_EQ(StrList(all.begin() + static_cast<long>(toastsBefore), all.end()), c.toasts)
            << c.award;
    }
    // The gems' toast names them in the gold quality colour, as a received toast.
    claimArrives("1|50");
    const auto shown = mora::test::shownToasts();
    ASSERT_FALSE(shown.empty());
    const auto& runs = shown.back().runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "获得");
    EXPECT_EQ(runs[1].text, "元宝");
    EXPECT_EQ(runs[1].color, engine::Color3B(255, 225, 61));
    EXPECT_EQ(runs[2].text, "*50");
}

TEST_F(GiftDataHandlerTest, TenKilobytesOfNoiseCreditWhatTheyCanRead) {
    std::string noise;
    for (int i = 0; i < 10 * 1024; ++i) noise += "|,;x9 #a"[i * 7 % 8];
    // 7 and 8 share no factor, so i * 7 % 8 walks the indices 0, 7, 6, 5, 4, 3, 2, 1 and each run
    // of eight characters holds every symbol once, here "|a# 9x;,".
    noise += ",1|3,99999999999|1,";
    auto* store = mora::GlobalData::getInstance();
    const int gems = store->getRoleGem();
    size_t* awards = counting("Get_Award");
    claimArrives(noise);
    EXPECT_EQ(*awards, 1u);
    // Only a lower bound is fixed: the readable "1|3" entry must add its 3 gems whatever the noise
    // around it yields. The entry after it has an id too large for a 32-bit int and must not stop
    // the claim.
    EXPECT_GE(store->getRoleGem(), gems + 3);
}

// Sends five rows of different types and checks title, state text and award list of each. The
// second row has id 0 and state 2, a type with nothing left to claim, and has to borrow its
// content from the achievement table.
TEST_F(GiftDataHandlerTest, RowsAreTitledByTheirTypeAndAClaimedOutTypeByItsLastRow) {
    size_t* updates = counting("Update_AchieveList");
    // achievement.json's last row of type 7 stands on map 10: the map of index 9.
    achievesArrive(Json::array({row(601, 6, 1, 7, "1|20,1029|2"), row(0, 7, 0, 0, ""),
                                row(101, 1, 0, 3, "1|100"), row(401, 4, 2, 5, "2|10"),
                                row(301, 3, 0, 5000, "2|30000")}));
    EXPECT_EQ(*updates, 1u);
    const auto& list = gifts()->getShowAchieveList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].title, "登陆奖励（第7天)");
    EXPECT_EQ(list[0].stateStr, "");
    EXPECT_EQ(list[0].awardList.size(), 2u);
    EXPECT_EQ(list[1].id, 0);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[1].stateStr, "已领取");
    const mora::AchieveItem* last =
        mora::GlobalData::getInstance()->getLastAchieveItemInXmlByType(7);
    ASSERT_TRUE(last);
    // The condition counts maps from 1 while mapNameOf takes an index from 0, so condition 10
    // looks up index 9.
    EXPECT_EQ(list[1].title,
              "战胜" + mora::mapNameOf(last->getAchieveCondiction() - 1).value() + "boss");
    // The row arrived with an empty award text, so two entries here can only come from the table.
    EXPECT_EQ(list[1].awardList.size(), 2u) << "the last row's award";
    EXPECT_EQ(list[2].title, "VIP等级达到3级");
    EXPECT_EQ(list[2].stateStr, "未达成");
    EXPECT_EQ(list[3].title, "龙鼎等级达到5级");
    EXPECT_EQ(list[4].title, "战力达到5000");

    // A map the tables do not know leaves the name out; each answer replaces the list.
    achievesArrive(Json::array({row(799, 7, 0, 400, "")}));
    // A size of 1 after the earlier five rows shows that the answer replaces the list instead of
    // adding to it.
    ASSERT_EQ(gifts()->getShowAchieveList().size(), 1u);
    EXPECT_EQ(gifts()->getShowAchieveList()[0].title, "战胜boss");
    EXPECT_TRUE(gifts()->getShowAchieveList()[0].awardList.empty());
}

TEST_F(GiftDataHandlerTest, OffersCountWhatIsLeftToBuy) {
    size_t* updates = counting("Update_DiscountList");
    // The three offers cover sold out (3 - 3 = 0 left), partly bought (5 - 1 = 4 left) and a tools
    // id without a table row, which keeps its place in the list with a null item.
    offersArrive(Json::array({offer(1, 3, 3), offer(2, 5, 1, 1035), offer(3, 1, 0, 4242)}));
    EXPECT_EQ(*updates, 1u);
    const auto& list = gifts()->getDiscountItemList();
    ASSERT_EQ(list.size(), 3u) << "the handler keeps every offer";
    EXPECT_EQ(list[0].number, 0);
    EXPECT_EQ(list[0].title, "特惠1");
    EXPECT_EQ(list[0].price, 40);
    EXPECT_EQ(list[0].discountPrice, 20);
    ASSERT_TRUE(list[0].item);
    EXPECT_EQ(list[0].item->getToolsId(), 1020);
    EXPECT_EQ(list[1].number, 4);
    EXPECT_FALSE(list[2].item) << "goods the tables lack";
    offersArrive(Json::array());
    EXPECT_TRUE(gifts()->getDiscountItemList().empty());
}

TEST_F(GiftDataHandlerTest, ItsTeardownRemovesItsOwnThreeListenersOnly) {
    // Counting adds a listener of its own to Get_FinishAward. That makes two there, the handler's
    // and this one, against one on each of the other events.
    size_t* others = counting("Get_FinishAward");
    for (const char* event : {"Get_FinishAwardState", "Get_FinishAward", "Open_DiscountShop"})
        EXPECT_EQ(listeners(event), event == std::string("Get_FinishAward") ? 2u : 1u) << event;
    mora::GiftDataHandler::destroyInstance();
    EXPECT_EQ(listeners("Get_FinishAwardState"), 0u);
    EXPECT_EQ(listeners("Open_DiscountShop"), 0u);
    EXPECT_EQ(listeners("Get_FinishAward"), 1u);
    // The surviving listener must still be called after the teardown, not merely be registered.
    dispatch("Get_FinishAward");
    EXPECT_EQ(*others, 1u);
}

}  // namespace

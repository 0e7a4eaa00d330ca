// The server-opening events against the local service over loopback, on fake clocks on both
// sides from a new game server's opening: from the hub's button a whole-list seven-day task
// and a picker task (only the chosen piece arrives, the places left fall), a mall purchase
// that opens a spending row, and after two days the level ranking's first place claimed by
// its frozen holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/activity/OpenActScene.h"
#include "src/game/activity/SelectAwardLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;
constexpr long long kDay = 24 * 3600;

class E2EOpeningEvents : public entry_test::LocalServiceFixture {
protected:
    E2EOpeningEvents()
        : LocalServiceFixture(12,
                              {"Get_Start_State", "Get_Start_Award", "Get_OpenAct_Data",
                               "Get_OpenAct_Award", "Buy_Item", "Get_Item_Msg"},
                              kWallLimit) {}

    mora::OpenActScene* screen() const {
        for (const auto& child : hub()->getChildren())
            if (auto* s = dynamic_cast<mora::OpenActScene*>(child.get())) return s;
        return nullptr;
    }
    mora::SelectAwardLayer* picker() const {
        for (const auto& child : screen()->getChildren())
            if (auto* p = dynamic_cast<mora::SelectAwardLayer*>(child.get())) return p;
        return nullptr;
    }
    engine::Node* item(const char* list, int n) const {
        const auto items = screen()->findDeep<engine::ui::ListView>(list)->getItems();
        return n <= static_cast<int>(items.size()) ? items[static_cast<size_t>(n - 1)].get()
                                                   : nullptr;
    }
    std::string textOf(engine::Node* under, const char* name) const {
        auto* t = under ? under->findDeep<engine::ui::Text>(name) : nullptr;
        return t ? t->getString() : "";
    }
    bool shown(engine::Node* under, const char* name) const {
        engine::Node* n = under ? under->findDeep(name) : nullptr;
        return n && n->isVisible();
    }
    // Taps and waits until the service's answer named `event` has come and the data it asks
    // for again (`again`) too.
    void claimAnswered(engine::Node* under, const char* button, const char* event,
                       const char* again) {
        const size_t claims = times(event), data = times(again);
        ASSERT_TRUE(app.tapIn(under, button));
        ASSERT_TRUE(waitFor([&] { return times(event) > claims && times(again) > data; }))
            << (errors.empty() ? "" : errors.back());
    }
    void pick(int position) {
        ASSERT_TRUE(picker());
        ASSERT_TRUE(app.tapIn(picker(), "Award_" + std::to_string(position)));
    }
    int piecesOf(int templateId) const {
        mora::GlobalData* store = mora::GlobalData::getInstance();
        int n = 0;
        for (int i = 0; i < store->getEquipItemCount(); ++i)
            n += store->getEquipItem(i)->getEquipId() == templateId;
        return n;
    }
};

TEST_F(E2EOpeningEvents, TasksSpendingAndTheFrozenFirstPlaceAreClaimedFromTheHub) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("opener", "开服侠"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            record["level"] = 20;
            record["power"] = 3000;
            record["gem"] = 1000;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::GlobalData* store = mora::GlobalData::getInstance();

    ASSERT_TRUE(app.tap("Sevendays_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Get_Start_State") && heard("Get_OpenAct_Data"); }));
    ASSERT_TRUE(screen());
    EXPECT_EQ(textOf(item("ListView_Info", 1), "Condition_Label"), "等级达到20级");
    EXPECT_EQ(textOf(item("ListView_Info", 2), "Left_Label"), "50");
    EXPECT_FALSE(shown(item("ListView_Info", 3), "Get_Button"));

    // The whole list of task 1: gold and stones.
    const int gold = store->getRoleGold();
    const int stones = store->getToolsItemCountForId(1020);
    ASSERT_NO_FATAL_FAILURE(claimAnswered(item("ListView_Info", 1), "Get_Button", "Get_Start_Award",
                                          "Get_Start_State"));
    // The idle fight keeps earning gold meanwhile: the award comes once, not twice.
    EXPECT_GE(store->getRoleGold(), gold + 50000);
    EXPECT_LT(store->getRoleGold(), gold + 100000);
    EXPECT_EQ(store->getToolsItemCountForId(1020), stones + 20);
    EXPECT_TRUE(shown(item("ListView_Info", 1), "HadGet_Sprite"));
    EXPECT_TRUE(toastShown("黑铁矿石"));

    // Task 2 lets the player pick: only the chosen staff arrives, and a place goes.
    ASSERT_TRUE(app.tapIn(item("ListView_Info", 2), "Get_Button"));
    ASSERT_NO_FATAL_FAILURE(pick(2));
    ASSERT_NO_FATAL_FAILURE(
        claimAnswered(picker(), "Enter_Button", "Get_Start_Award", "Get_Start_State"));
    EXPECT_EQ(piecesOf(2212), 1);
    EXPECT_EQ(piecesOf(2211) + piecesOf(2213), 0);
    EXPECT_EQ(textOf(item("ListView_Info", 2), "Left_Label"), "49");
    EXPECT_TRUE(toastShown("玄铁法杖"));

    // Spending in the mall opens the first spending row.
    const size_t bought = times("Buy_Item");
    mora::TranscodingSend::getInstance()->buyItem(1020, 10);
    ASSERT_TRUE(waitFor([&] { return times("Buy_Item") > bought; }));
    const size_t data = times("Get_OpenAct_Data");
    ASSERT_TRUE(app.tapIn(item("ListView_Btns", 4), "Button_Item"));
    ASSERT_TRUE(waitFor([&] { return times("Get_OpenAct_Data") > data; }));
    EXPECT_EQ(store->getOpenActConsumeAmount(), 100);
    ASSERT_TRUE(shown(item("ListView_Info", 1), "Get_Button"));
    EXPECT_TRUE(shown(item("ListView_Info", 2), "CannotGet_Button"));
    ASSERT_NO_FATAL_FAILURE(claimAnswered(item("ListView_Info", 1), "Get_Button",
                                          "Get_OpenAct_Award", "Get_OpenAct_Data"));
    EXPECT_TRUE(shown(item("ListView_Info", 1), "HadGet_Sprite"));

    // Two days on, both clocks: the level ranking is frozen with this role first.
    setEpoch(app.epoch() + 2 * kDay);
    app.step();
    serverNow = static_cast<int64_t>(app.epoch());
    const size_t frozen = times("Get_OpenAct_Data");
    ASSERT_TRUE(app.tapIn(item("ListView_Btns", 5), "Button_Item"));
    ASSERT_TRUE(waitFor([&] { return times("Get_OpenAct_Data") > frozen; }));
    app.advance(0.5);
    EXPECT_TRUE(screen()->isOverTime());
    ASSERT_EQ(store->getOpenActLevelListSize(), 1);
    EXPECT_EQ(textOf(item("ListView_Info", 1), "Name_Label"), "开服侠");
    ASSERT_TRUE(shown(item("ListView_Info", 1), "Get_Button"));
    ASSERT_TRUE(app.tapIn(item("ListView_Info", 1), "Get_Button"));
    ASSERT_NO_FATAL_FAILURE(pick(1));
    ASSERT_NO_FATAL_FAILURE(
        claimAnswered(picker(), "Enter_Button", "Get_OpenAct_Award", "Get_OpenAct_Data"));
    EXPECT_EQ(piecesOf(2411), 1);
    EXPECT_TRUE(shown(item("ListView_Info", 1), "HadGet_Sprite"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace

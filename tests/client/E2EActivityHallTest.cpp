// The activity hall and the seven-day task screen against the local service over loopback,
// on fake clocks on both sides, with the embedded service's auto payment: the hall added to
// the hub as an opener would, the 250 month card bought and its gems claimed on two days,
// the growth fund bought through its box and a level row claimed, a recharge opening a
// recharge row, and a seven-day task claimed on its own screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/ActivityLayer.h"
#include "src/game/activity/SevenDayLayer.h"
#include "src/game/charge/PurchaseStart.h"
#include "src/loading/LoadingScene.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

constexpr double kWallLimit = 40;
constexpr long long kDay = 24 * 3600;

class E2EActivityHall : public entry_test::LocalServiceFixture {
protected:
    E2EActivityHall()
        : LocalServiceFixture(54,
                              {"Update_Vip", "Update_MonthCard_View", "Get_MonthCard_Award",
                               "Update_Fund_View", "Update_Charge_View", "Buy_Grow_Gem",
                               "Get_Activity_Award", "Get_Start_State", "Get_Start_Award"},
                              kWallLimit) {}

    mora::ActivityLayer* hall() const { return engine::test::childOf<mora::ActivityLayer>(hub()); }
    engine::Node* tab(size_t n) const {
        return hall()
            ->findDeep<engine::ui::ListView>("Button_ListView")
            ->getItems()
            .at(n - 1)
            .get();
    }
    engine::Node* row(engine::Node* screen, size_t n) const {
        return screen->findDeep<engine::ui::ListView>("Content_ListView")
            ->getItems()
            .at(n - 1)
            .get();
    }
    // Taps and waits for one more of the event.
    void tapUntil(engine::Node* under, const std::string& name, const std::string& event) {
        const size_t before = times(event);
        ASSERT_TRUE(app.tapIn(under, name)) << name;
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << event << " " << errorList();
    }
    void selectTab(size_t n, const std::string& event) {
        const size_t before = times(event);
        app.touchAt(engine::test::TestApp::centreOf(tab(n)));
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << event << " " << errorList();
    }
    std::string gems() const { return hub()->findDeep<engine::ui::Text>("Gem_Label")->getString(); }
    static bool shown(engine::Node* under, const std::string& name) {
        engine::Node* n = under ? under->findDeep(name) : nullptr;
        return n && n->isVisible();
    }
};

TEST_F(E2EActivityHall, CardsFundRechargeRowsAndASevenDayTask) {
    ASSERT_TRUE(started);
    serviceOptions.testPayment = mserver::TestPayment::Auto;
    ASSERT_NO_FATAL_FAILURE(rewriteStore([](mserver::Storage&) {}));
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("hallplayer", "大厅客"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            record["level"] = 20;
            record["gem"] = 2000;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::GlobalData* store = mora::GlobalData::getInstance();

    hub()->addChild(mora::ActivityLayer::create().get());
    ASSERT_TRUE(waitFor([&] { return heard("Update_MonthCard_View"); })) << errorList();
    engine::Node* card = hall()->findDeep("MonthCard_250");
    ASSERT_TRUE(shown(card, "Buy_Button"));
    ASSERT_NO_FATAL_FAILURE(tapUntil(card, "Buy_Button", "Update_Vip"));

    // The hall hears no delivery: the cards are drawn anew when their tab is selected again.
    ASSERT_NO_FATAL_FAILURE(selectTab(2, "Update_Fund_View"));
    ASSERT_NO_FATAL_FAILURE(selectTab(1, "Update_MonthCard_View"));
    card = hall()->findDeep("MonthCard_250");
    EXPECT_FALSE(shown(card, "Buy_Button"));
    EXPECT_EQ(card->findDeep<engine::ui::Text>("Left_Label")->getString(), "剩余天数：30天");
    ASSERT_NO_FATAL_FAILURE(tapUntil(card, "Get_Button", "Get_MonthCard_Award"));
    ASSERT_TRUE(waitFor([&] { return times("Update_MonthCard_View") >= 3; }));
    EXPECT_EQ(gems(), "2100");
    card = hall()->findDeep("MonthCard_250");
    EXPECT_TRUE(shown(card, "HadGet_Sprite"));

    // The next day on both clocks: the card gives again.
    setEpoch(app.epoch() + kDay);
    ASSERT_NO_FATAL_FAILURE(tapUntil(card, "Get_Button", "Get_MonthCard_Award"));
    EXPECT_EQ(gems(), "2200");
    EXPECT_TRUE(errors.empty()) << errorList();

    // The fund through its confirm box, then the level-10 row.
    ASSERT_NO_FATAL_FAILURE(selectTab(2, "Update_Fund_View"));
    ASSERT_TRUE(app.tapIn(hall(), "GoCharge_Button"));
    auto* box = engine::test::childOf<mora::TipsBoxLayer>(hall());
    ASSERT_TRUE(box);
    const size_t views = times("Update_Fund_View");
    ASSERT_NO_FATAL_FAILURE(tapUntil(box, "Enter_Button", "Buy_Grow_Gem"));
    EXPECT_TRUE(toastShown("购买成功"));
    EXPECT_EQ(gems(), "1200");
    ASSERT_TRUE(waitFor([&] { return times("Update_Fund_View") > views; }));
    ASSERT_TRUE(shown(row(hall(), 1), "Get_Button"));
    EXPECT_TRUE(shown(row(hall(), 3), "CannotGet_Button"));
    ASSERT_NO_FATAL_FAILURE(tapUntil(row(hall(), 1), "Get_Button", "Get_Activity_Award"));
    ASSERT_TRUE(waitFor([&] { return times("Update_Fund_View") > views + 1; }));
    EXPECT_EQ(gems(), "1300");
    EXPECT_TRUE(shown(row(hall(), 1), "HadGet_Sprite"));

    // 25 yuan of the card and 30 of a gem tier: 550 gems recharged reach the row of 500.
    const size_t vips = times("Update_Vip");
    mora::startPurchase("gem", 1);
    ASSERT_TRUE(waitFor([&] { return times("Update_Vip") > vips; })) << errorList();
    ASSERT_NO_FATAL_FAILURE(selectTab(4, "Update_Charge_View"));
    EXPECT_EQ(hall()->findDeep<engine::ui::Text>("Charge_Label")->getString(),
              "累计充值：550 元宝");
    ASSERT_TRUE(shown(row(hall(), 2), "Get_Button"));
    const int stones = store->getToolsItemCountForId(1020);
    ASSERT_NO_FATAL_FAILURE(tapUntil(row(hall(), 2), "Get_Button", "Get_Activity_Award"));
    ASSERT_TRUE(waitFor([&] { return times("Update_Charge_View") >= 3; })) << errorList();
    EXPECT_EQ(store->getToolsItemCountForId(1020), stones + 10);
    EXPECT_TRUE(shown(row(hall(), 2), "HadGet_Sprite"));
    ASSERT_TRUE(app.tapIn(hall(), "Close_Button"));
    app.step();
    EXPECT_EQ(hall(), nullptr);

    // The seven-day tasks on their own screen: the level-20 task's whole list.
    auto sevenDays = mora::SevenDayLayer::create();
    hub()->addChild(sevenDays.get());
    mora::activityHandler.get()->requestStartActivityState();
    ASSERT_TRUE(waitFor([&] { return heard("Get_Start_State"); })) << errorList();
    app.step();
    engine::Node* task = row(sevenDays.get(), 1);
    EXPECT_EQ(task->findDeep<engine::ui::Text>("Left_Label")->getString(), "剩余:100");
    const size_t lists = times("Get_Start_State");
    ASSERT_NO_FATAL_FAILURE(tapUntil(task, "Get_Button", "Get_Start_Award"));
    ASSERT_TRUE(waitFor([&] { return times("Get_Start_State") > lists; }));
    app.step();
    task = row(sevenDays.get(), 1);
    EXPECT_TRUE(shown(task, "HadGet_Sprite"));
    EXPECT_EQ(task->findDeep<engine::ui::Text>("Left_Label")->getString(), "剩余:99");
    EXPECT_EQ(store->getToolsItemCountForId(1020), stones + 30);
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace

// Mail against the local service over loopback: 乙 won a piece of 甲's in the arena (the
// pair seeded as the arena leaves it); 甲 revenges from its mailbox at the battle layer's
// next request, wins, sees "复仇成功" at the next list and takes the piece back; 乙 sees the
// loss stamped and the service refuses its take; an award mail of gems and tools is taken,
// with its toasts, the HUD and the bag following.
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/mail/MailStore.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/mail/MailLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/RichToasts.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace {

using engine::test::childOf;
using mserver::MailStore;

constexpr double kWallLimit = 90;
constexpr int kHelmet = 1216;
constexpr int kTiangong = 1021;
constexpr int64_t kPiece = 880001;

class E2EMail : public entry_test::LocalServiceFixture {
protected:
    E2EMail()
        : LocalServiceFixture(42, {"Start_Battle", "MailList_Set", "Get_Mail", "Get_Item_Msg"},
                              kWallLimit) {}

    static std::string textOf(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    // The hub's mailbox opened and its list arrived.
    mora::MailLayer* openMailbox() {
        mora::MainScene* scene = hub();
        scene->battleLayer->setVisible(false);
        const size_t lists = times("MailList_Set");
        tapIn(scene, "Mail_Button");
        EXPECT_TRUE(waitFor([&] { return times("MailList_Set") > lists; })) << errorList();
        app.step();
        return childOf<mora::MailLayer>(scene);
    }
    static std::vector<engine::Node*> rows(mora::MailLayer* box) {
        std::vector<engine::Node*> out;
        auto* view = dynamic_cast<engine::ui::ListView*>(box->findDeep("Mail_ListView"));
        for (const auto& item : view->getItems()) out.push_back(item->getChildren().at(0).get());
        return out;
    }
    // The row that has a widget of that name (one row of each layout here).
    static engine::Node* rowWith(mora::MailLayer* box, const std::string& name) {
        for (engine::Node* row : rows(box))
            if (row->findDeep(name)) return row;
        return nullptr;
    }
    // The battle layer's first fight, waited for so the queue runs.
    void startFighting() {
        const size_t fights = times("Start_Battle");
        hub()->showBattleLayer(0);
        ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fights; })) << errorList();
    }
};

TEST_F(E2EMail, ARevengeWonTakesThePieceBackAndAnAwardIsTaken) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("mailwinner", "乙乙"));
    const int64_t winner = mora::GlobalData::getInstance()->getRoleData()->getRoleId();
    // A second character: the events of the first one were heard already.
    const size_t registered = times("Register_Success"), created = times("Create_Role"),
                 started = times("Start_Main");
    mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
    send->connectServer("127.0.0.1:" + std::to_string(service->loginPort()));
    send->registerAccount("mailloser", "secret1");
    ASSERT_TRUE(waitFor([&] { return times("Register_Success") > registered; })) << errorList();
    send->login("mailloser", "secret1");
    ASSERT_TRUE(waitFor([&] { return times("Area_Success") > 1; })) << errorList();
    mora::GlobalData* data = mora::GlobalData::getInstance();
    send->reconnectServer(data->getGameServerData(0)->getAddr());
    send->enter(data->getGameServerData(0)->getServerId(), data->getUserId());
    ASSERT_TRUE(waitFor([&] { return times("Create_Role") > created; })) << errorList();
    send->setCharactor("甲甲", "01", "M");
    ASSERT_TRUE(waitFor([&] { return times("Start_Main") > started; })) << errorList();
    const int64_t loser = data->getRoleData()->getRoleId();
    ASSERT_NE(loser, winner);

    int64_t winnerMail = 0;
    ASSERT_NO_FATAL_FAILURE(
        rewriteRoles({loser}, [](mserver::RoleRow&, nlohmann::json& record, nlohmann::json&) {
            // Strong enough to beat 乙 whatever the draws.
            record["hp"] = 1000000;
            record["pAttack_min"] = 100000;
            record["pAttack_max"] = 100000;
            record["accuracy"] = 1000;
        }));
    ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
        MailStore mails(storage.database());
        nlohmann::json piece = mserver::EquipTables::entry(kHelmet, kPiece);
        const int64_t now = serverNow.load();
        MailStore::Mail won;
        won.roleId = winner;
        won.kind = MailStore::ArenaRevenge;
        won.side = MailStore::Winner;
        won.createdAt = now - 60;
        won.senderId = loser;
        won.senderName = "甲甲";
        won.senderOccupation = 1;
        won.piece = piece.dump();
        MailStore::Mail lost = won;
        lost.roleId = loser;
        lost.side = MailStore::Loser;
        lost.senderId = winner;
        lost.senderName = "乙乙";
        winnerMail = mails.add(won);
        mails.pair(winnerMail, mails.add(lost));
        MailStore::Mail award;
        award.roleId = loser;
        award.kind = MailStore::SystemAward;
        award.createdAt = now - 120;
        award.attachments = "1|1:100,3|1021:2";
        mails.add(award);
    }));

    ASSERT_NO_FATAL_FAILURE(playAs("mailloser"));
    ASSERT_NO_FATAL_FAILURE(startFighting());
    errors.clear();  // the restarts' lost links
    mora::GlobalData* store = mora::GlobalData::getInstance();
    mora::MailLayer* box = openMailbox();
    ASSERT_TRUE(box);
    ASSERT_EQ(rows(box).size(), 2u) << errorList();
    engine::Node* lossRow = rowWith(box, "RevengeNumber_Label");
    ASSERT_TRUE(lossRow);
    EXPECT_EQ(textOf(lossRow, "RevengeNumber_Label"), "可复仇次数:3");
    EXPECT_EQ(textOf(lossRow, "Name_Label"), "乙乙");

    // The revenge leaves at the battle layer's next request and is fought.
    const size_t fights = times("Start_Battle");
    tapIn(lossRow, "Get_Button");
    EXPECT_FALSE(childOf<mora::MailLayer>(hub()));
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fights; })) << errorList();
    EXPECT_TRUE(errors.empty()) << errorList();
    EXPECT_EQ(store->getBattleResultWinTeam(), 0);

    box = openMailbox();
    ASSERT_TRUE(box);
    lossRow = rowWith(box, "RevengeNumber_Label");
    ASSERT_TRUE(lossRow);
    EXPECT_EQ(textOf(lossRow, "RevengeNumber_Label"), "复仇成功");
    const size_t takes = times("Get_Mail");
    tapIn(lossRow, "Get_Button");
    ASSERT_TRUE(waitFor([&] { return times("Get_Mail") > takes; })) << errorList();
    ASSERT_TRUE(store->getEquipItemForId(static_cast<int>(kPiece)));
    ASSERT_TRUE(waitFor([&] { return times("MailList_Set") > 2; })) << errorList();
    app.step();

    // The award: gems and tools, shown at once.
    ASSERT_EQ(rows(box).size(), 1u);
    const int gems = store->getRoleGem();
    const mora::ToolsItem* before = store->getToolsItemForId(kTiangong);
    const int stones = before ? before->getQuantity() : 0;
    const size_t items = times("Get_Item_Msg");
    tapIn(rows(box)[0], "Get_Button");
    ASSERT_TRUE(waitFor([&] { return times("Get_Item_Msg") >= items + 2; })) << errorList();
    app.step();
    EXPECT_EQ(store->getRoleGem(), gems + 100);
    EXPECT_EQ(textOf(hub(), "Gem_Label"), std::to_string(gems + 100));
    ASSERT_TRUE(store->getToolsItemForId(kTiangong));
    EXPECT_EQ(store->getToolsItemForId(kTiangong)->getQuantity(), stones + 2);
    const auto toasts = mora::test::shownToastTexts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "获得元宝*100"), toasts.end());
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "获得天工神石*2"), toasts.end());
    ASSERT_TRUE(waitFor([&] { return rows(box).empty(); })) << errorList();

    // The winner sees its loss revenged, and the service refuses the take.
    ASSERT_NO_FATAL_FAILURE(playAs("mailwinner"));
    box = openMailbox();
    ASSERT_TRUE(box);
    engine::Node* winRow = rowWith(box, "Lose_Sprite");
    ASSERT_TRUE(winRow);
    EXPECT_TRUE(winRow->findDeep("Lose_Sprite")->isVisible());
    errors.clear();
    mora::TranscodingSend::getInstance()->getMail(static_cast<int>(winnerMail));
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), "3100");
    // Playing another role rebuilt the store.
    EXPECT_FALSE(mora::GlobalData::getInstance()->getEquipItemForId(static_cast<int>(kPiece)));
}

}  // namespace

// Into the hub against the local service over loopback: a new character goes through the
// loading scene into the hub, whose hidden battle layer asks for a fight at once; the fight
// is replayed on the fake clock into the battle log, the summary moves when the fight's role
// change arrives, and the won fight floats its gains.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

constexpr double kWallLimit = 30;

class E2EHub : public entry_test::LocalServiceFixture {
protected:
    E2EHub() : LocalServiceFixture(7, {"Start_Battle", "Update_Main", "Battle_Win"}, kWallLimit) {}

    std::string text(const char* name) const {
        auto* t = app.find<engine::ui::Text>(name);
        return t ? t->getString() : "";
    }
    std::vector<std::string> floatsOn(const char* name) const {
        std::vector<std::string> out;
        for (const auto& child : app.find(name)->getChildren())
            if (auto* t = dynamic_cast<engine::ui::Text*>(child.get()))
                out.push_back(t->getString());
        return out;
    }
    static std::string lineText(engine::ui::RichText* line) {
        std::string s;
        for (const auto& e : line->getElements()) s += e.text;
        return s;
    }
};

TEST_F(E2EHub, AFightPlaysBehindTheHubAndMovesItsSummary) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("hubplayer", "挂机侠"));

    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::MainScene* scene = hub();
    mora::RoleData* role = mora::GlobalData::getInstance()->getRoleData();

    // The summary of the new role, idling on the first map, a new server's window open.
    EXPECT_EQ(text("Name_Label"), "挂机侠");
    EXPECT_EQ(text("Gold_Label"), mora::int2string(role->getGold()));
    EXPECT_EQ(text("Map_Label"), "在[青石村郊]挂机中");
    EXPECT_TRUE(app.find("Sevendays_Button")->isVisible());
    // The first gift's wait began when the character was made, a few fake seconds ago.
    const long long waited =
        static_cast<long long>(app.epoch()) - role->getRoleExtendNumber("online_gift_time");
    ASSERT_GE(waited, 0);
    ASSERT_LT(waited, 60);
    // The label ticks once a second, so it may still show the second before now.
    auto leftAfter = [](long long w) {
        char left[48];
        std::snprintf(left, sizeof left, "00:%02lld:%02lld", (180 - w) / 60, (180 - w) % 60);
        return std::string(left);
    };
    const std::string shown = text("gift_time");
    EXPECT_TRUE(shown == leftAfter(waited) || shown == leftAfter(waited - 1)) << shown;
    const std::string goldBefore = text("Gold_Label");
    const std::string expBefore = text("Exp_Label");

    // The hidden battle layer asks at once; the record and the role change come together.
    mora::BattleLayer* battle = scene->battleLayer.get();
    ASSERT_TRUE(battle);
    EXPECT_FALSE(battle->isVisible());
    const size_t linesBefore = battle->battleLog()->lineCount();
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(heard("Update_Main"));
    EXPECT_NE(text("Gold_Label"), goldBefore);
    EXPECT_EQ(text("Gold_Label"), mora::int2string(role->getGold()));
    EXPECT_NE(text("Exp_Label"), expBefore);

    // The replay fills the log, one attack every 2.2 s, while the layer stays hidden.
    ASSERT_TRUE(waitFor([&] { return battle->battleLog()->lineCount() > linesBefore + 1; }));
    // The log names the opponent of the record the server sent.
    mora::GlobalData* record = mora::GlobalData::getInstance();
    std::string enemy;
    for (int i = 0; i < record->getBattleRoleNumber() && enemy.empty(); ++i)
        if (record->getBattleRoleTeam(i) == 1) enemy = record->getBattleRoleName(i);
    ASSERT_FALSE(enemy.empty());
    bool named = false;
    for (size_t i = 0; i < battle->battleLog()->lineCount(); ++i)
        named = named || lineText(battle->battleLog()->line(i)).find(enemy) != std::string::npos;
    EXPECT_TRUE(named) << enemy;

    ASSERT_TRUE(waitFor([&] { return heard("Battle_Win"); }));
    mora::GlobalData* store = mora::GlobalData::getInstance();
    EXPECT_EQ(floatsOn("Exp_Progress"),
              std::vector<std::string>{"经验+" + std::to_string(store->getBattleResultExp())});
    EXPECT_EQ(floatsOn("Gold_Label"),
              std::vector<std::string>{"+" + std::to_string(store->getBattleResultGold())});
    EXPECT_FALSE(battle->isVisible());

    // The gains go after their four seconds; ten seconds later the next fight comes.
    app.advance(4.1);
    EXPECT_TRUE(floatsOn("Exp_Progress").empty());
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 2; })) << errors.size();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(text("Gold_Label"), mora::int2string(role->getGold()));
    EXPECT_EQ(text("Map_Label"), "在[青石村郊]挂机中");
}

}  // namespace

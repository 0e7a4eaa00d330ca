// The family guard on one local service over loopback: two members of one family, each this
// client in turn. The first challenges boss 1 and the fight plays on the fake clock; the
// second sees the share the first left, and fells the boss once it is nearly beaten; with the
// fifth felled both claim the chest, and the service refuses a second claim.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "server/game/StoredJson.h"
#include "server/game/family/FamilyStore.h"
#include "server/storage/Database.h"
#include "src/game/MainScene.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_Guard_Box.h"
#include "src/game/family/Family_Guard_Tip.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"

namespace {

using nlohmann::json;

constexpr double kWallLimit = 60;

class E2EFamilyGuard : public entry_test::LocalServiceFixture {
protected:
    E2EFamilyGuard()
        : LocalServiceFixture(
              17, {"Open_Family", "Start_Battle", "Buy_Bat_Times", "Get_Family_Boss_Box"},
              kWallLimit) {}

    // Two level-20 members of a level-1 family that the first leads.
    void makeFamily() {
        entry_test::WirePlayer makerA, makerB;
        const uint16_t login = service->loginPort(), game = service->gamePorts().front();
        a_ = makerA.newCharacter(login, game, "guarda", "守卫甲", "01", "M");
        b_ = makerB.newCharacter(login, game, "guardb", "守卫乙", "02", "F");
        ASSERT_GT(a_, 0);
        ASSERT_GT(b_, 0);
        ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
            mserver::FamilyStore families(storage.database());
            auto id = families.found(1, "镇守四方", a_, 0);
            ASSERT_TRUE(id);
            families.admit(*id, b_, 0);
            for (int64_t roleId : {a_, b_}) {
                auto row = storage.findRoleById(roleId);
                json record = json::parse(row->record);
                record["level"] = 20;
                record["extend"]["family_name"] = "镇守四方";
                row->level = 20;
                row->record = record.dump();
                storage.saveRole(*row);
            }
        }));
    }
    // The family's boss while the service is down.
    void seedBoss(int position, int64_t blood) {
        ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
            storage.database()
                .prepare("UPDATE families SET guard_boss = ?, guard_blood = ?")
                .bind(1, int64_t{position})
                .bind(2, blood)
                .execute();
        }));
    }
    // My family, then its temple, which opens on the guard.
    mora::Family_Member_TempleLayer* openTemple() {
        const size_t opened = times("Open_Family");
        EXPECT_TRUE(app.tap("Guild_Button"));

        EXPECT_TRUE(waitFor([&] { return times("Open_Family") > opened; })) << errors.size();
        engine::Node* mine = hub()->familyMineLayer.get();
        if (!mine) return nullptr;
        tapNode(mine->findDeep("Temple_Button"));
        return dynamic_cast<mora::Family_Member_TempleLayer*>(hub()->familyMineLayer.get());
    }
    // Challenges the boss at that position from the temple; true once its fight came back.
    bool challenge(mora::Family_Member_TempleLayer* temple, int position) {
        static const char* kNodes[] = {"Boss_one", "Boss_two", "Boss_three", "Boss_four",
                                       "Boss_five"};
        tapNode(temple->findDeep(kNodes[position - 1])->findDeep("Boss_Button"));
        auto* tip = childOf<mora::Family_Guard_Tip>(temple);
        if (!tip) return false;
        const size_t fights = times("Start_Battle");
        const int before = guardLeft();
        tapNode(tip->findDeep("Chanllenge_Button"));
        EXPECT_FALSE(hub()->familyMineLayer);
        return waitFor([&] { return times("Start_Battle") > fights && guardLeft() < before; });
    }
    static int guardLeft() {
        const mora::RoleGuardInfo* g = mora::GlobalData::getInstance()->getRoleGuardInfo();
        return g ? g->getCishu() : -1;
    }
    static const mora::FamilyItem* family() {
        return mora::GlobalData::getInstance()->getMyFamilyItem();
    }
    static int fullHp(int position) {
        auto table =
            mserver::StoredJson::file(mserver::Service::defaultConfigDir() / "family_guard.json");
        return table->at(0).at("bosses").at(position - 1).at("hp");
    }
    static std::string hpText(engine::Node* temple, int position) {
        return temple->findDeep<engine::ui::Text>("Text_number_" + std::to_string(position))
            ->getString();
    }
    template <class T>
    static T* childOf(engine::Node* node) {
        T* found = nullptr;
        for (const auto& child : node->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    void claimChest(mora::Family_Member_TempleLayer* temple) {
        ASSERT_TRUE(temple);
        tapNode(temple->findDeep("Button_baoxiang"));
        auto* box = childOf<mora::Family_Guard_Box>(temple);
        ASSERT_TRUE(box);
        const size_t claims = times("Get_Family_Boss_Box");
        tapNode(box->findDeep("Chanllenge_Button"));
        ASSERT_TRUE(waitFor([&] { return times("Get_Family_Boss_Box") > claims; }));
        EXPECT_TRUE(toastShown("领取成功"));
    }

    int64_t a_ = 0, b_ = 0;
};

TEST_F(E2EFamilyGuard, MembersWearTheBossDownTogetherAndEachClaimsTheChestOnce) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(makeFamily());

    // The first challenges the untouched boss 1; the fight is replayed and the next follows.
    ASSERT_NO_FATAL_FAILURE(playAs("guarda"));
    mora::Family_Member_TempleLayer* temple = openTemple();
    ASSERT_TRUE(temple);
    EXPECT_EQ(hpText(temple, 1), "100%");
    EXPECT_EQ(temple->findDeep<engine::ui::Text>("Number_Label")->getString(), "3");
    ASSERT_TRUE(challenge(temple, 1)) << errors.size();
    ASSERT_TRUE(family());
    const int left = family()->getBossBlood();
    ASSERT_GT(left, 0) << "a level-20 role does not fell the boss alone";
    const size_t fights = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fights; })) << "the replay ends";

    // The second sees the share the first left.
    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    temple = openTemple();
    ASSERT_TRUE(temple);
    const int share = static_cast<int>(std::ceil(left * 100.0 / fullHp(1)));
    EXPECT_EQ(hpText(temple, 1), std::to_string(share) + "%");

    // Nearly beaten, the boss falls to the second, and boss 2 stands untouched.
    ASSERT_NO_FATAL_FAILURE(seedBoss(1, 1));
    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    temple = openTemple();
    ASSERT_TRUE(temple);
    EXPECT_EQ(hpText(temple, 1), "1%");
    ASSERT_TRUE(challenge(temple, 1)) << errors.size();
    EXPECT_EQ(family()->getBossId(), 2);
    // The battle layer now stands over the hub; the next visit starts from a new one.
    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    temple = openTemple();
    ASSERT_TRUE(temple);
    EXPECT_TRUE(temple->findDeep("Image_over_1")->isVisible());
    EXPECT_EQ(hpText(temple, 2), "100%");
    tapNode(temple->findDeep("Close_Button"));

    // The fifth felled: both claim the chest; the second's second claim is refused.
    ASSERT_NO_FATAL_FAILURE(seedBoss(5, 1));
    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    temple = openTemple();
    ASSERT_TRUE(temple);
    ASSERT_TRUE(challenge(temple, 5)) << errors.size();
    EXPECT_EQ(family()->getBoxStatus(), 1);
    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    ASSERT_NO_FATAL_FAILURE(claimChest(openTemple()));
    EXPECT_EQ(guardLeft(), 1);
    ASSERT_NO_FATAL_FAILURE(playAs("guarda"));
    const size_t refusals = errors.size();
    ASSERT_NO_FATAL_FAILURE(claimChest(openTemple()));
    EXPECT_EQ(errors.size(), refusals) << errors.back();

    ASSERT_NO_FATAL_FAILURE(playAs("guardb"));
    temple = openTemple();
    ASSERT_TRUE(temple);
    EXPECT_TRUE(temple->findDeep("Get_All_Unoperate_Sprite")->isVisible());
    mora::familyHandler->requestGetFamilyBossBox();
    const size_t before = errors.size();
    ASSERT_TRUE(waitFor([&] { return errors.size() > before; }));
    EXPECT_EQ(errors.back(), "3129");
}

}  // namespace

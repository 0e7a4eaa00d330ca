// The family temple on the service: each member's seven offers, bought with contribution
// while their slot is open, drawn again for gems and at the day change; the family card's
// shares, its delivery and the card data going out to the family's online members. Every
// refusal changes nothing.
#include <gtest/gtest.h>

#include <set>

#include "server/game/StoredJson.h"
#include "server/game/family/test/FamilyServiceFixture.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"
#include "server/test/support/TestService.h"

namespace {

using family_test::Events;
using family_test::Player;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr int64_t kDay = 24 * 3600;

// Wraps the temple requests in helpers. offers and card check the answer's event name and hand
// back the one change the tests compare; buy and claim return the raw answer, since the tests use
// them for refusals as well.
class FamilyTempleTest : public family_test::FamilyServiceFixture {
protected:
    // A chairman and a member in a family of that level, the contributions given, both
    // entered again.
    void temple(Player& a, Player& b, int level, int64_t contributionA, int64_t gemsA = 1000) {
        // Seeding happens twice: the first pass gives the chairman the level and gems to found the
        // family, and the second needs the family's rows to exist before it can change them. The
        // second pass also sets every player's gems back to 1000, whatever founding cost.
        seed();
        family(a, "神殿家族", {&b});
        seed([&](mserver::Storage& storage) {
            auto& db = storage.database();
            // No WHERE clause is needed while the temple family is the one family in the database.
            db.prepare("UPDATE families SET level = ?").bind(1, int64_t{level}).execute();
            db.prepare("UPDATE family_members SET contribution = ? WHERE role_id = ?")
                .bind(1, contributionA)
                .bind(2, a.roleId)
                .execute();
            // Loaded after seed has saved its 1000 gems, so gemsA is the final amount for a, while
            // b keeps 1000.
            auto row = storage.findRoleById(a.roleId);
            json record = json::parse(row->record);
            record["gem"] = gemsA;
            row->record = record.dump();
            storage.saveRole(*row);
        });
    }
    static json offers(Player& p) {
        auto answer = p.game->call("openFamilyShop");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Open_Family_Shop"});
        return TestClient::change(answer, "familyShop");
    }
    // Sends just the itemId, so a test can pass a handmade object with an unknown or mistyped id
    // in place of a drawn offer.
    static json buy(Player& p, const json& offer) {
        return p.game->call("buyFamilyShopItem", {{"itemId", offer.at("itemId")}});
    }
    static std::string refusedBuy(Player& p, const json& offer) {
        return TestClient::errorCode(buy(p, offer));
    }
    static json card(Player& p) {
        auto answer = p.game->call("openFamilyCard");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Open_Family_Card"});
        return TestClient::change(answer, "familyCard");
    }
    // True asks for the family's share (allGem, allGetState), false for the buyer's own (myGem,
    // myGetState).
    static json claim(Player& p, bool familyShare) {
        return p.game->call("getFamilyGem", {{"freeTag", familyShare}});
    }
    // The card data of the next push to the player.
    static json pushedCard(Player& p) {
        auto push = p.game->takePush(2000ms);
        // A fatal ASSERT cannot be used in a function that returns a value, hence the soft check
        // and the null return.
        EXPECT_TRUE(push);
        if (!push) return nullptr;
        EXPECT_EQ(TestClient::eventNames(*push), Events{"Open_Family_Card"});
        return TestClient::change(*push, "familyCard");
    }
    static std::vector<std::string> items(const json& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(o.at("itemString"));
        return out;
    }
    static std::set<int64_t> ids(const json& list) {
        std::set<int64_t> out;
        for (const auto& o : list) out.insert(o.at("itemId").get<int64_t>());
        return out;
    }
    // The shipped pools, slot by slot.
    static std::vector<std::set<std::string>> pools() {
        auto table =
            mserver::StoredJson::file(mserver::Service::defaultConfigDir() / "family_shop.json");
        // The sets keep the order of the file's slots, so index i here belongs to offer i in the
        // shop answer.
        std::vector<std::set<std::string>> out;
        for (const auto& slot : table->at("slots")) {
            out.emplace_back();
            for (const auto& offer : slot) out.back().insert(offer.at("item").get<std::string>());
        }
        return out;
    }
};

TEST_F(FamilyTempleTest, OffersOfOpenSlotsSellForContributionOnce) {
    Player& a = newPlayer("templeAA");
    Player& b = newPlayer("templeBB");
    Player& out = newPlayer("outsider");
    temple(a, b, 3, 500);

    const json shop = offers(a);
    ASSERT_EQ(shop.size(), 7u);
    const auto slots = pools();
    for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(slots[i].count(shop[i].at("itemString"))) << i;
    EXPECT_EQ(offers(a), shop) << "the draw stays for the day";
    EXPECT_EQ(offers(b).size(), 7u) << "each member has a draw of his own";

    // Refused, changing nothing: a slot above the level, an id not drawn, the price over
    // the contribution, a bad id, a role in no family.
    EXPECT_EQ(refusedBuy(a, shop[3]), "3121");
    EXPECT_EQ(refusedBuy(a, json{{"itemId", 987654}}), "3120");
    // At family level 3 this slot is open, so the price is what stops the purchase: 500
    // contribution against at least 800.
    EXPECT_EQ(refusedBuy(a, shop[2]), "3122") << "the rings cost 800 and more";
    EXPECT_EQ(refusedBuy(a, json{{"itemId", "1"}}), "2009");
    EXPECT_EQ(TestClient::errorCode(out.game->call("openFamilyShop")), "3115");

    const int64_t price = shop[0].at("contribute");
    auto bought = buy(a, shop[0]);
    EXPECT_EQ(TestClient::eventNames(bought), (Events{"Buy_Family_Shop_Item", "Update_Tools"}));
    EXPECT_EQ(TestClient::change(bought, "familyContribute"), 500 - price);
    const std::string item = shop[0].at("itemString");
    // Drops two leading characters and stops at the bar: a string such as 1020|10 has the bar at
    // index 4, so two characters from index 2 give 20.
    const int toolsId = std::stoi(item.substr(2, item.find('|') - 2));
    const json stacks = TestClient::change(bought, "toolsMerge");
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(stacks[0].at("toolsId"), toolsId);
    // A bought offer gets the same 3120 as an id that was not drawn, though the list still shows
    // it.
    EXPECT_EQ(refusedBuy(a, shop[0]), "3120") << "bought already";
    EXPECT_EQ(own(a).at("contribute"), 500 - price);
    EXPECT_EQ(offers(a), shop) << "a purchase draws nothing new";
}

TEST_F(FamilyTempleTest, RefreshAndTheDayChangeDrawAnew) {
    Player& a = newPlayer("templeAA");
    Player& b = newPlayer("templeBB");
    temple(a, b, 7, 0, 30);
    const json first = offers(a);

    auto refreshed = a.game->call("refreshFamilyShop");
    EXPECT_EQ(TestClient::eventNames(refreshed),
              (Events{"Refresh_Family_Shop", "Update_Role", "Update_Main"}));
    // Going from 30 gems to 10 means a refresh costs 20, so the second attempt below, with 10 in
    // hand, fails with 3001.
    EXPECT_EQ(TestClient::change(refreshed, "roleMerge").at("gem"), 10);
    const json second = offers(a);
    EXPECT_TRUE(
        std::ranges::none_of(ids(second), [&](int64_t id) { return ids(first).count(id); }));
    const auto before = items(first), after = items(second);
    // Ids alone could change while the goods stayed the same, so each slot's item is compared too.
    for (size_t i = 0; i < 7; ++i) EXPECT_NE(before[i], after[i]) << "slot " << i + 1;

    EXPECT_EQ(TestClient::errorCode(a.game->call("refreshFamilyShop")), "3001");
    EXPECT_EQ(offers(a), second);

    // A step of a full day crosses one day change whatever the hour at which the test starts.
    ts.advance(kDay);
    const json next = offers(a);
    EXPECT_TRUE(std::ranges::none_of(ids(next), [&](int64_t id) { return ids(second).count(id); }));
    EXPECT_EQ(refusedBuy(a, second[0]), "3120") << "yesterday's offer";
}

TEST_F(FamilyTempleTest, CardSharesOncePerDayAndTheDataGoesToOnlineMembers) {
    Player& a = newPlayer("templeAA");
    Player& b = newPlayer("templeBB");
    Player& out = newPlayer("outsider");
    temple(a, b, 1, 0, 100);

    EXPECT_EQ(card(a), (json{{"cardLevel", 0},
                             {"buyState", false},
                             {"allGem", 0},
                             {"myGem", 0},
                             {"allGetState", false},
                             {"myGetState", false},
                             {"buyers", json::array()}}));
    EXPECT_EQ(TestClient::errorCode(claim(a, true)), "3124");
    EXPECT_EQ(TestClient::errorCode(claim(a, false)), "3124");
    EXPECT_EQ(TestClient::errorCode(a.game->call("getFamilyGem", {{"freeTag", 1}})), "2009");

    // Delivery is called on the service itself, not through a client. Had either refused delivery
    // sent a card, the pushedCard call below would read that one first.
    EXPECT_EQ(ts.service().deliverFamilyCard(out.roleId, 3),
              mserver::ErrorCode::eREC_FamilyNoRight);
    EXPECT_EQ(ts.service().deliverFamilyCard(b.roleId, 8),
              mserver::ErrorCode::eREC_InvalidParameter);
    ASSERT_EQ(ts.service().deliverFamilyCard(b.roleId, 3), 0);
    const json seenByA = pushedCard(a);
    EXPECT_EQ(seenByA.at("cardLevel"), 3);
    EXPECT_EQ(seenByA.at("buyState"), false);
    EXPECT_EQ(seenByA.at("allGem"), 30);
    EXPECT_EQ(seenByA.at("myGem"), 0);
    EXPECT_EQ(seenByA.at("buyers"), json::array({"templeBB"}));
    // The gem change reaches b ahead of the card, so the two pushes must be taken in this order.
    auto gems = b.game->takePush(2000ms);
    ASSERT_TRUE(gems);
    EXPECT_EQ(TestClient::change(*gems, "roleMerge"), (json{{"gem", 1000 + 300}}));
    const json seenByB = pushedCard(b);
    EXPECT_EQ(seenByB.at("buyState"), true);
    EXPECT_EQ(seenByB.at("myGem"), 30);

    auto taken = claim(a, true);
    EXPECT_EQ(TestClient::eventNames(taken),
              (Events{"Get_Family_Gem", "Update_Role", "Update_Main"}));
    // The 100 gems set by temple plus the family's share of 30.
    EXPECT_EQ(TestClient::change(taken, "roleMerge"), (json{{"gem", 130}}));
    EXPECT_EQ(TestClient::errorCode(claim(a, true)), "3123");
    EXPECT_EQ(TestClient::errorCode(claim(a, false)), "3124") << "a bought no card";
    EXPECT_EQ(TestClient::eventNames(claim(b, false)).front(), "Get_Family_Gem");
    EXPECT_EQ(TestClient::errorCode(claim(b, false)), "3123");
    EXPECT_EQ(card(a).at("allGetState"), true);
    EXPECT_EQ(card(b).at("myGetState"), true);
    // Claims are tracked for each member: a has taken the family's share, b so far just his own.
    EXPECT_EQ(card(b).at("allGetState"), false);

    // The next day's first temple request sends the new day's card to the others online.
    ts.advance(kDay);
    // a gets the new card as his answer and b gets it as a push. Both of b's pushes from the
    // delivery were read above, so this is the next one waiting.
    const json today = card(a);
    EXPECT_EQ(today.at("allGetState"), false);
    const json pushed = pushedCard(b);
    EXPECT_EQ(pushed.at("myGetState"), false);
    // The delivered card pays again the next day with no second delivery.
    EXPECT_EQ(TestClient::eventNames(claim(b, false)).front(), "Get_Family_Gem");
}

}  // namespace

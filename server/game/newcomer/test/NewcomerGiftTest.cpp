// The newcomer online gift: five tiers in order, each once its wait from the last claim has
// passed, credited whole or refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/test/support/TestService.h"

using nlohmann::json;

namespace {

using Names = std::vector<std::string>;

// Both values are put in as raw text, not as numbers, so that a test can send a quoted number or
// one of 5000 digits.
std::string package(const std::string& roleId, const std::string& tier) {
    return "{\n\"role_id\":" + roleId + ",\n\"id\":" + tier + "\n}\n";
}

// One player with a fresh role, its client and short calls for claiming. It holds a reference to
// the service, which must therefore be declared before it in each test.
struct Newcomer {
    Newcomer(TestService& service, const std::string& playerName) : ts(service), name(playerName) {
        roleId = ts.newRole(game, name);
    }
    json claim(int64_t tier) {
        return claimText(package(std::to_string(roleId), std::to_string(tier)));
    }
    json claimText(const std::string& text) { return game->callPackage(110, text); }
    json entered() { return ts.enterGame(game, name); }
    // Enters the game again after the change, so the next claim can be sent at once.
    void edit(const std::function<void(json&, json&)>& change) {
        ts.editRole(roleId, change);
        entered();
    }

    TestService& ts;
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

std::vector<int64_t> idsOf(const json& list, const char* key) {
    std::vector<int64_t> out;
    for (const auto& e : list) out.push_back(e.at(key));
    return out;
}

}  // namespace

// Walks through all five tiers on one role, checking what each gives and which events announce it.
// The first two tiers are also tried one second early.
TEST(NewcomerGift, FiveTiersInOrderEachWaitRunningFromTheLastClaim) {
    TestService ts;
    Newcomer p(ts, "新人");
    const json role = TestClient::change(p.entered(), "role");
    const int64_t gem = role.at("gem");

    // The first wait is 180 s: refused at 179 and given one second later.
    ts.advance(179);
    EXPECT_EQ(TestClient::errorCode(p.claim(1)), "3233");
    ts.advance(1);
    json first = p.claim(1);
    EXPECT_EQ(first.at("code"), 110);
    EXPECT_EQ(TestClient::eventNames(first),
              (Names{"get_newcomer_gift", "Update_Role", "Update_Main"}));
    // The merge holds only what the claim changed. The extend values are strings even where they
    // hold numbers.
    EXPECT_EQ(
        TestClient::change(first, "roleMerge"),
        (json{{"gem", gem + 288},
              {"extend", {{"online_gift", "1"}, {"online_gift_time", std::to_string(ts.now())}}}}));

    // The second waits 600 s from the first claim.
    ts.advance(599);
    EXPECT_EQ(TestClient::errorCode(p.claim(2)), "3233");
    ts.advance(1);
    json second = p.claim(2);
    EXPECT_EQ(TestClient::eventNames(second),
              (Names{"get_newcomer_gift", "Update_Equip", "Update_Role", "Update_Main"}));
    EXPECT_EQ(idsOf(TestClient::change(second, "equipMerge"), "equipId"),
              (std::vector<int64_t>{120, 130, 140}));

    ts.advance(900);
    json third = p.claim(3);
    // Souls are answered as the bag's list, while pieces and tools of the other tiers come as
    // merges of what was added.
    EXPECT_EQ(idsOf(TestClient::change(third, "soulBag"), "soulId"),
              (std::vector<int64_t>{801, 801, 801}));
    EXPECT_EQ(TestClient::eventNames(third)[1], "Update_Soul");

    ts.advance(1800);
    EXPECT_EQ(idsOf(TestClient::change(p.claim(4), "equipMerge"), "equipId"),
              (std::vector<int64_t>{1216, 1316, 1416}));
    ts.advance(3600);
    json fifth = p.claim(5);
    EXPECT_EQ(TestClient::change(fifth, "toolsMerge"),
              (json::array(
                  {{{"toolsId", 1028}, {"quantity", 10}}, {{"toolsId", 1031}, {"quantity", 3}}})));
    EXPECT_EQ(TestClient::eventNames(fifth)[1], "Update_Tools");

    // A whole day later, time can no longer be the reason for a refusal. Tier 5 is refused because
    // 5 is already stored, and tier 6 because the table ends at 5, which makes it a bad argument.
    ts.advance(86400);
    EXPECT_EQ(TestClient::errorCode(p.claim(5)), "3232");
    EXPECT_EQ(TestClient::errorCode(p.claim(6)), "2009");
    const json kept = TestClient::change(p.entered(), "role");
    EXPECT_EQ(kept.at("extend").at("online_gift"), "5");
    EXPECT_EQ(kept.at("gem"), gem + 288);
}

// Tries each way a claim can be refused and compares the role with a snapshot. The claims that
// succeed in between prove that the refusals left the tier open.
TEST(NewcomerGift, EveryRefusalChangesNothing) {
    TestService ts;
    Newcomer other(ts, "别人");
    Newcomer p(ts, "规矩人");
    ts.advance(180);
    ASSERT_EQ(TestClient::eventNames(p.claim(1))[0], "get_newcomer_gift");
    // The wait of the second tier is over, so the first case below is stopped by the bag alone.
    ts.advance(600);
    // The bag holds as many pieces as it may: the three pieces of the next tier do not fit.
    p.edit([](json& record, json& state) {
        // Two places are left for three pieces. An award that fits in part is still refused whole.
        record["packageCapacity"] =
            static_cast<int64_t>(state.value("equipBag", json::array()).size()) + 2;
    });
    const json before = TestClient::change(p.entered(), "role");

    const std::string own = std::to_string(p.roleId);
    // The cases share one role and one moment. That works only because none of them may change
    // anything.
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {package(own, "2"), "3005"},  // the bag is full
        {package(own, "1"), "3232"},  // claimed already
        {package(own, "3"), "3232"},  // out of order
        {package(own, "0"), "2009"},
        {package(own, "\"2\""), "2009"},
        {package(own, std::string(5000, '9')), "2009"},
        {package(std::to_string(other.roleId), "2"), "2009"},
        {"{\"id\":2}", "2009"},
        {"id=2", "2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        json answer = p.claimText(c.text);
        EXPECT_EQ(TestClient::errorCode(answer), c.code);
        EXPECT_EQ(TestClient::eventNames(answer), Names{"Error_Info"});
    }
    EXPECT_EQ(TestClient::change(p.entered(), "role"), before);

    // With room again the tier is credited whole; then a full soul bag refuses the souls.
    p.edit([](json& record, json&) { record["packageCapacity"] = 200; });
    ASSERT_EQ(TestClient::eventNames(p.claim(2))[0], "get_newcomer_gift");
    ts.advance(900);
    p.edit([](json& record, json& state) {
        // The same trick for souls: two places free and three souls to come.
        record["soulCapacity"] =
            static_cast<int64_t>(state.value("soulBag", json::array()).size()) + 2;
    });
    // Taken after the capacity was changed, so the comparison below sees only what the refused
    // claim did.
    const json full = p.entered();
    EXPECT_EQ(TestClient::errorCode(p.claim(3)), "3076");
    const json after = p.entered();
    // The bags are compared besides the role, since a partly credited tier would show there.
    for (const char* kind : {"role", "soulBag", "equipBag"})
        EXPECT_EQ(TestClient::change(after, kind), TestClient::change(full, kind)) << kind;
}

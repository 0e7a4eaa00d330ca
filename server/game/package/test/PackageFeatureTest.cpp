// The bags' requests through the game server: expansions priced by capacity up to 250,
// selling a colour (unlocked pieces that are no artifacts), resolving a grade of souls;
// refusals change nothing, and what changed is kept with the role.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// Builds a bag entry with slot 0 and strengthen level 0. Pieces are unlocked unless the third
// argument says otherwise.
json piece(int64_t serverId, int templateId, int locked = 0) {
    return {{"serverId", serverId},
            {"equipId", templateId},
            {"slot", 0},
            {"strengthenLevel", 0},
            {"locked", locked}};
}

json soul(int64_t serverId, int soulId) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", 0},
            {"level", 1},
            {"exp", 0},
            {"soulGrade", 0},
            {"rand", json::array()},
            {"basic", json::array()}};
}

// Keeps the order of the list, so comparisons with it check the order of the remaining entries as
// well as which ones remain.
std::vector<int64_t> serverIds(const json& list) {
    std::vector<int64_t> ids;
    for (const auto& entry : list) ids.push_back(entry.at("serverId"));
    return ids;
}

class PackageFeatureTest : public ::testing::Test {
protected:
    // Edits the stored role first and then enters the game again, so the requests that follow run
    // on a session opened after the edit.
    void hold(const std::function<void(json& record, json& state)>& edit) {
        ts.editRole(roleId, edit);
        entered = ts.enterGame(game, "行囊");
    }

    // The order of these members matters: roleId is initialised by calling ts.newRole with game,
    // so both must already be constructed when it runs.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "行囊");
    json entered;
};

TEST_F(PackageFeatureTest, ExpansionsCostByCapacityAndStopAt250) {
    struct Case {
        const char* op;
        const char* field;
        const char* bagEvent;
        int64_t capacity, gems;
        int64_t price, after;
    } cases[] = {
        {"expandPackage", "packageCapacity", "Update_Equip", 140, 500, 50, 150},
        {"expandPackage", "packageCapacity", "Update_Equip", 150, 500, 100, 160},
        {"expandPackage", "packageCapacity", "Update_Equip", 240, 100, 100, 250},
        // A capacity off the tens stops at the top all the same.
        {"expandPackage", "packageCapacity", "Update_Equip", 245, 100, 100, 250},
        {"expandSoulPackage", "soulCapacity", "Update_Soul", 140, 50, 50, 150},
        {"expandSoulPackage", "soulCapacity", "Update_Soul", 240, 500, 100, 250},
    };
    // One role serves all the cases. Each round sets its own capacity and gems, so nothing carries
    // over from the round before. At 140 the price is 50, at 150 it is already 100, and 245 gains
    // only 5 places because the result is capped at 250.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.capacity));
        hold([&](json& record, json&) {
            record[c.field] = c.capacity;
            record["gem"] = c.gems;
        });
        auto answer = game->call(c.op);
        EXPECT_EQ(TestClient::eventNames(answer),
                  (Events{c.bagEvent, "Update_Role", "Update_Main"}))
            << answer;
        // The spending totals are the wallet's, tested with it.
        json merge = TestClient::change(answer, "roleMerge");
        // The total must be present as an integer whenever gems were spent. Indexing a missing key
        // would give null, which fails this check instead of throwing.
        EXPECT_EQ(merge["totalCost"].is_number_integer(), c.price > 0);
        merge.erase("totalCost");
        merge.erase("opening");
        // With the two extra keys removed, the merge must hold exactly the new capacity and the
        // remaining gems. For 140 places and 500 gems that is 150 and 450, so any other changed
        // field fails the test.
        EXPECT_EQ(merge, (json{{c.field, c.after}, {"gem", c.gems - c.price}}));
        // Entering after a restart shows that the new capacity and the payment were saved and did
        // not live only in the running service.
        ts.restart();
        auto again = ts.enterGame(game, "行囊");
        EXPECT_EQ(TestClient::change(again, "role").at(c.field), c.after);
        EXPECT_EQ(TestClient::change(again, "role").at("gem"), c.gems - c.price);
    }
}

TEST_F(PackageFeatureTest, AnExpansionAtTheTopOrShortOfGemsChangesNothing) {
    struct Case {
        const char* op;
        const char* field;
        int64_t capacity, gems;
        const char* code;
    } cases[] = {
        {"expandPackage", "packageCapacity", 250, 1000, "3004"},
        {"expandPackage", "packageCapacity", 149, 49, "3001"},
        {"expandPackage", "packageCapacity", 150, 99, "3001"},
        {"expandSoulPackage", "soulCapacity", 260, 1000, "3004"},
        {"expandSoulPackage", "soulCapacity", 100, 0, "3001"},
    };
    // The gem cases sit one below the price: 49 where 50 is due at 149 places, and 99 where 100 is
    // due at 150. A capacity of 260, already past the top, is refused with the same code as 250,
    // although the gems would suffice.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.code);
        hold([&](json& record, json&) {
            record[c.field] = c.capacity;
            record["gem"] = c.gems;
        });
        auto refused = game->call(c.op);
        EXPECT_EQ(TestClient::eventNames(refused), (Events{"Error_Info"}));
        EXPECT_EQ(TestClient::errorCode(refused), c.code);
        EXPECT_TRUE(refused.at("changes").empty());
        // The role is read again because an error answer alone would not show whether gems or
        // capacity had been altered in storage.
        auto again = ts.enterGame(game, "行囊");
        EXPECT_EQ(TestClient::change(again, "role").at(c.field), c.capacity);
        EXPECT_EQ(TestClient::change(again, "role").at("gem"), c.gems);
    }
}

TEST_F(PackageFeatureTest, SellingAColourSellsItsUnlockedPiecesButNoArtifact) {
    // 2011 and 2060 white (150 gold each), 2111 green, 2311 a purple artifact.
    hold([](json& record, json& state) {
        record["gold"] = 1000;
        // Piece 14 shares its template with piece 11 and differs only in its lock, so its survival
        // can come from nothing but the lock.
        state["equipBag"] = {piece(11, 2011), piece(12, 2111), piece(13, 2060), piece(14, 2011, 1),
                             piece(15, 2311)};
        state["wearEquip"] = {{{"serverId", 16},
                               {"equipId", 2020},
                               {"slot", 2},
                               {"strengthenLevel", 0},
                               {"locked", 0}}};
    });
    auto sold = game->call("setEquipSellForColor", {{"color", 1}});
    EXPECT_EQ(TestClient::eventNames(sold), (Events{"Update_Equip", "Update_Role", "Update_Main"}))
        << sold;
    // Pieces 11 and 13 are gone. Green 12, locked 14 and artifact 15 stay in their former order.
    EXPECT_EQ(serverIds(TestClient::change(sold, "equipBag")), (std::vector<int64_t>{12, 14, 15}));
    // Two pieces at 150 gold each on top of 1000 give 1300. Gold must be the only field of the
    // role that changed.
    EXPECT_EQ(TestClient::change(sold, "roleMerge"), (json{{"gold", 1300}}));

    // Purple and gold pieces are all artifacts: nothing of them is sold with its colour.
    auto refused = game->call("setEquipSellForColor", {{"color", 4}});
    // The purple piece 15 is still in the bag here, so the refusal comes from its being an
    // artifact and not from a lack of purple pieces.
    EXPECT_EQ(TestClient::errorCode(refused), "3078");
    EXPECT_TRUE(refused.at("changes").empty());

    ts.restart();
    auto again = ts.enterGame(game, "行囊");
    EXPECT_EQ(serverIds(TestClient::change(again, "equipBag")), (std::vector<int64_t>{12, 14, 15}));
    // The worn piece 16 must still be there, since a sale by colour reaches into the bag only.
    EXPECT_EQ(serverIds(TestClient::change(again, "wearEquip")), (std::vector<int64_t>{16}));
    EXPECT_EQ(TestClient::change(again, "role").at("gold"), 1300);
}

TEST_F(PackageFeatureTest, ResolvingAGradeResolvesEverySoulOfItForItsYield) {
    // 801 and 802 are souls of grades 1 and 2; a grade-1 soul gives 10 soul blood.
    hold([](json&, json& state) {
        // Two of the bag's souls are of grade 1, with one of grade 2 between them. Soul 24 is of
        // grade 1 too but is worn, which lets the test tell the bag from the worn list.
        state["soulBag"] = {soul(21, 801), soul(22, 802), soul(23, 801)};
        state["wearSoul"] = {soul(24, 801)};
        state["wearSoul"][0]["slot"] = 1;
        state["tools"] = {{{"toolsId", 1077}, {"quantity", 5}}};
    });
    auto resolved = game->call("soulAllResolve", {{"grade", 1}});
    EXPECT_EQ(TestClient::eventNames(resolved),
              (Events{"Soul_All_Resolve", "Update_Soul", "Update_Tools"}))
        << resolved;
    EXPECT_EQ(serverIds(TestClient::change(resolved, "soulBag")), (std::vector<int64_t>{22}));
    // The yield is added to the stack already held: 5 + 2 × 10 = 25. A separate second stack would
    // fail the comparison.
    EXPECT_EQ(TestClient::change(resolved, "tools"), (json{{{"toolsId", 1077}, {"quantity", 25}}}));

    auto none = game->call("soulAllResolve", {{"grade", 1}});
    // The bag now holds only the grade 2 soul. The worn grade 1 soul 24 does not count, so there
    // is nothing to resolve.
    EXPECT_EQ(TestClient::errorCode(none), "3079");
    EXPECT_TRUE(none.at("changes").empty());

    ts.restart();
    auto again = ts.enterGame(game, "行囊");
    EXPECT_EQ(serverIds(TestClient::change(again, "soulBag")), (std::vector<int64_t>{22}));
    EXPECT_EQ(serverIds(TestClient::change(again, "wearSoul")), (std::vector<int64_t>{24}));
}

TEST_F(PackageFeatureTest, AColourOrGradeOutOfRangeIsRefused) {
    hold([](json&, json& state) {
        state["equipBag"] = {piece(11, 2011)};
        state["soulBag"] = {soul(21, 801)};
    });
    // The numbers lie just outside the accepted ranges, 0 and 6 for a colour, 0 and 5 for a grade.
    // A missing argument and a number sent as a string are refused with the same code.
    const std::pair<const char*, json> cases[] = {
        {"setEquipSellForColor", {{"color", 0}}}, {"setEquipSellForColor", {{"color", 6}}},
        {"setEquipSellForColor", json::object()}, {"setEquipSellForColor", {{"color", "1"}}},
        {"soulAllResolve", {{"grade", 0}}},       {"soulAllResolve", {{"grade", 5}}},
        {"soulAllResolve", json::object()},
    };
    for (const auto& [op, args] : cases) {
        SCOPED_TRACE(std::string(op) + " " + args.dump());
        auto refused = game->call(op, args);
        EXPECT_EQ(TestClient::errorCode(refused), "2009");
        EXPECT_TRUE(refused.at("changes").empty());
    }
    // One look at the end covers all the refusals, because a sale or resolve in any round would
    // have removed piece 11 or soul 21.
    auto again = ts.enterGame(game, "行囊");
    EXPECT_EQ(serverIds(TestClient::change(again, "equipBag")), (std::vector<int64_t>{11}));
    EXPECT_EQ(serverIds(TestClient::change(again, "soulBag")), (std::vector<int64_t>{21}));
}

}  // namespace

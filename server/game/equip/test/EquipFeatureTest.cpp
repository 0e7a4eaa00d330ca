// The equipment requests through the game server: wearing and taking off with the slot,
// class and level rules and the attributes worked out again, the refusals that resync the
// client, selling and locking, and what is kept over a restart.
#include <gtest/gtest.h>

#include "server/game/equip/EquipTables.h"
#include "server/game/role/ClassGrowth.h"
#include "server/test/support/TestService.h"

using mserver::EquipTables;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// The tests compare the whole list, so an event added, left out or moved in an accepted wear or
// take-off fails them. The attribute event belongs here because both requests change what the worn
// pieces add.
const Events kWorn = {"Update_Wear", "Update_Equip", "Equip_AttributeChange", "Update_Role",
                      "Update_Main"};
// A refused wear or take-off still asks the client to redraw both lists, which undoes a move it
// may have shown already. The selling and locking refusals further down send "Error_Info" alone.
const Events kResync = {"Error_Info", "Update_Wear", "Update_Equip"};

json piece(int templateId, int64_t serverId) {
    return EquipTables::entry(templateId, serverId);
}

// Keeps the order of the changes, so comparing with a list also pins which change comes first.
std::vector<std::string> changeKinds(const json& answer) {
    std::vector<std::string> kinds;
    for (const auto& c : answer.at("changes")) kinds.push_back(c.at("kind"));
    return kinds;
}

// The order is kept on purpose: the expectations rely on a piece that returns to the bag going to
// its end.
std::vector<int64_t> idsOf(const json& list) {
    std::vector<int64_t> ids;
    for (const auto& p : list) ids.push_back(p.at("serverId"));
    return ids;
}

// Both arguments are json rather than integers, so that the refusal cases can send text or numbers
// out of range through the same helper.
json wear(std::unique_ptr<TestClient>& game, const json& serverId, const json& hand) {
    return game->call("setEquipWear", {{"serverId", serverId}, {"hand", hand}});
}

// The growth is dereferenced unchecked, so the class and level passed here must be ones the growth
// table knows.
int64_t growth(int occupation, int level, const char* key) {
    return (*mserver::ClassGrowth::attributes(occupation, level))[key].get<int64_t>();
}

// Each test gets a service and a role of its own. Every editRole in these tests is followed by an
// entering before that role sends its next request, so the requests work on the edited role; a new
// test should keep that order.
class EquipFeatureTest : public ::testing::Test {
protected:
    // A level-1 warrior holding a sword (2011), two bracelets (2060) and a magician's staff
    // (2012) in the bag.
    void SetUp() override {
        roleId = ts.newRole(game, "装备者");
        // Two pieces share template 2060 so that they can compete for one side, and the server ids
        // are fixed so that the tests can name each piece.
        ts.editRole(roleId, [](json&, json& state) {
            state["equipBag"] = {piece(2011, 900001), piece(2060, 900002), piece(2060, 900003),
                                 piece(2012, 900004)};
        });
        ts.enterGame(game, "装备者");
    }
    json enter() { return ts.enterGame(game, "装备者"); }

    // Declared before the client, so the service is destroyed after it: members go in the reverse
    // order of their declaration.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

TEST_F(EquipFeatureTest, WearingAndTakingOffMoveThePieceAndWorkTheAttributesOutAgain) {
    auto sword = wear(game, 900001, 0);
    ASSERT_EQ(TestClient::eventNames(sword), kWorn) << sword;
    // The bag, the worn list and the changed role keys come in this order, and both lists are sent
    // whole.
    EXPECT_EQ(changeKinds(sword), (std::vector<std::string>{"equipBag", "wearEquip", "roleMerge"}));
    json worn = TestClient::change(sword, "wearEquip");
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0].at("serverId"), 900001);
    EXPECT_EQ(worn[0].at("slot"), 1);
    EXPECT_EQ(idsOf(TestClient::change(sword, "equipBag")),
              (std::vector<int64_t>{900002, 900003, 900004}));
    // The sword's 7-14 physical attack on top of the class's growth, and more power.
    json merge = TestClient::change(sword, "roleMerge");
    EXPECT_EQ(merge.at("pAttack_min"), growth(1, 1, "pAttack_min") + 7);
    EXPECT_EQ(merge.at("pAttack_max"), growth(1, 1, "pAttack_max") + 14);
    EXPECT_TRUE(merge.contains("power"));
    // Wearing costs no gold, and the merge leaves out a key that did not change.
    EXPECT_FALSE(merge.contains("gold"));

    // Bracelets: the hand picks the side; a second one on a taken side sends the first back.
    EXPECT_EQ(TestClient::change(wear(game, 900002, 1), "wearEquip")[1].at("slot"), 8);
    // The bag held 900003 and 900004 after the first bracelet went on. Now 900003 leaves it and
    // the displaced 900002 is added behind 900004, while the sword keeps its place in the worn
    // list.
    auto again = wear(game, 900003, 1);
    ASSERT_EQ(TestClient::eventNames(again), kWorn);
    EXPECT_EQ(idsOf(TestClient::change(again, "wearEquip")),
              (std::vector<int64_t>{900001, 900003}));
    EXPECT_EQ(idsOf(TestClient::change(again, "equipBag")), (std::vector<int64_t>{900004, 900002}));
    // A piece back in the bag loses its slot: the first bracelet had 8 and now has 0.
    EXPECT_EQ(TestClient::change(again, "equipBag")[1].at("slot"), 0);

    auto off = game->call("setEquipUnwear", {{"serverId", 900001}});
    ASSERT_EQ(TestClient::eventNames(off), kWorn);
    // The sword's 7 is gone and the bracelet's 2 stays, which shows that the sum is built from
    // what is still worn.
    EXPECT_EQ(TestClient::change(off, "roleMerge").at("pAttack_min"),
              growth(1, 1, "pAttack_min") + 2);  // the bracelet's alone
    EXPECT_EQ(idsOf(TestClient::change(off, "equipBag")),
              (std::vector<int64_t>{900004, 900002, 900001}));

    // Kept over a restart: the worn bracelet, the bag, the attributes and the power.
    const int64_t power = TestClient::change(off, "roleMerge").at("power");
    // The power is read before the restart and compared after it, so the test needs no figure for
    // it. The mana below includes the 21 of the bracelet still worn.
    ts.restart();
    auto entered = enter();
    json role = TestClient::change(entered, "role");
    EXPECT_EQ(role.at("mp"), growth(1, 1, "mp") + 21);
    EXPECT_EQ(role.at("power"), power);
    EXPECT_EQ(idsOf(TestClient::change(entered, "wearEquip")), (std::vector<int64_t>{900003}));
    EXPECT_EQ(idsOf(TestClient::change(entered, "equipBag")),
              (std::vector<int64_t>{900004, 900002, 900001}));
}

TEST_F(EquipFeatureTest, RefusedWearsChangeNothingAndResyncTheClient) {
    // With the sword worn, the resynced worn list has something to show, and the case of a piece
    // worn already has its piece.
    ASSERT_EQ(TestClient::eventNames(wear(game, 900001, 0)), kWorn);
    std::unique_ptr<TestClient> other;
    const int64_t otherRole = ts.newRole(other, "旁人");
    // This piece exists, yet asking for it answers 3007, the same code as for an id nobody holds.
    ts.editRole(otherRole, [](json&, json& state) { state["equipBag"] = {piece(2030, 900100)}; });
    // Three pieces are left in the bag after the sword went on; these two make the five that each
    // refusal must still list. Level 4 puts the level-10 sword six levels above the role, one more
    // than is allowed.
    ts.editRole(roleId, [](json& record, json& state) {
        record["level"] = 4;
        state["equipBag"].push_back(piece(2111, 900005));  // a level-10 sword
        state["equipBag"].push_back(piece(2030, 900006));  // a helmet
    });
    enter();
    struct Case {
        const char* what;
        json serverId, hand;
        std::string code;
    } cases[] = {
        {"a magician's staff", 900004, 0, "3070"},
        {"six levels above the role", 900005, 0, "3002"},
        {"a helmet on the right", 900006, 1, "3071"},
        {"a piece worn already", 900001, 0, "3008"},
        {"another role's piece", 900100, 0, "3007"},
        {"no such piece", 123456, 0, "3007"},
        {"a hand of 2", 900006, 2, "2009"},
        {"a hand as text", 900006, "0", "2009"},
        {"server id 0", 0, 0, "2009"},
        {"a negative server id", -3, 0, "2009"},
        {"a server id as text", "900006", 0, "2009"},
        {"a server id past the wire's range", 4294967296LL, 0, "2009"},
    };
    // The cases run one after another on the same role, so a refusal that moved a piece would also
    // show in the cases after it.
    for (const auto& c : cases) {
        auto answer = wear(game, c.serverId, c.hand);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.what;
        EXPECT_EQ(TestClient::eventNames(answer), kResync) << c.what;
        EXPECT_EQ(changeKinds(answer), (std::vector<std::string>{"equipBag", "wearEquip"}))
            << c.what;
        EXPECT_EQ(idsOf(TestClient::change(answer, "wearEquip")), (std::vector<int64_t>{900001}))
            << c.what;
        EXPECT_EQ(TestClient::change(answer, "equipBag").size(), 5u) << c.what;
    }
    // A take-off refused resyncs the same way.
    auto notWorn = game->call("setEquipUnwear", {{"serverId", 900002}});
    // The bracelet is the role's own but lies in the bag, so the code differs from the 3007 of a
    // piece the role does not hold.
    EXPECT_EQ(TestClient::errorCode(notWorn), "3009");
    EXPECT_EQ(TestClient::eventNames(notWorn), kResync);

    // Five levels above the role is still allowed.
    ts.editRole(roleId, [](json& record, json&) { record["level"] = 5; });
    // Level 10 minus level 5 is exactly the allowed five, the other side of the limit from the
    // case refused above.
    enter();
    EXPECT_EQ(TestClient::eventNames(wear(game, 900005, 0)), kWorn);
    // Nothing of the other role moved.
    auto theirs = ts.enterGame(other, "旁人");
    EXPECT_EQ(idsOf(TestClient::change(theirs, "equipBag")), (std::vector<int64_t>{900100}));
}

TEST_F(EquipFeatureTest, TakingOffNeedsRoomInTheBag) {
    ASSERT_EQ(TestClient::eventNames(wear(game, 900001, 0)), kWorn);
    ts.editRole(roleId, [](json& record, json& state) {
        // The sword is worn, so the bag counts three pieces and the capacity becomes 3: full to
        // the last place, with nowhere for the sword to go.
        record["packageCapacity"] = static_cast<int>(state["equipBag"].size());
    });
    enter();
    auto full = game->call("setEquipUnwear", {{"serverId", 900001}});
    EXPECT_EQ(TestClient::errorCode(full), "3005");
    EXPECT_EQ(TestClient::eventNames(full), kResync);
    EXPECT_EQ(idsOf(TestClient::change(full, "wearEquip")), (std::vector<int64_t>{900001}));
}

TEST_F(EquipFeatureTest, SellingCreditsTheTemplatesPriceAndALockKeepsThePiece) {
    // Gold is read first and later expectations are relative to it, so a new role's starting gold
    // may change freely.
    const int64_t gold = TestClient::change(enter(), "role").at("gold");
    auto locked = game->call("setEquipLocked", {{"serverId", 900002}, {"locked", 1}});
    // A lock answers with the changed piece alone, without a redraw event.
    EXPECT_TRUE(TestClient::eventNames(locked).empty());
    ASSERT_EQ(changeKinds(locked), std::vector<std::string>{"equipMerge"});
    EXPECT_EQ(TestClient::change(locked, "equipMerge")[0].at("locked"), 1);
    auto refused = game->call("setEquipSell", {{"serverId", 900002}});
    EXPECT_EQ(TestClient::errorCode(refused), "3011");
    EXPECT_EQ(TestClient::eventNames(refused), Events{"Error_Info"});
    // A refused sale sends no lists, unlike a refused wear.
    EXPECT_TRUE(refused.at("changes").empty());

    auto unlocked = game->call("setEquipLocked", {{"serverId", 900002}, {"locked", 0}});
    EXPECT_EQ(TestClient::change(unlocked, "equipMerge")[0].at("locked"), 0);
    auto sold = game->call("setEquipSell", {{"serverId", 900002}});
    EXPECT_EQ(TestClient::eventNames(sold), (Events{"Update_Equip", "Update_Role", "Update_Main"}));
    EXPECT_EQ(changeKinds(sold), (std::vector<std::string>{"equipRemove", "roleMerge"}));
    EXPECT_EQ(TestClient::change(sold, "equipRemove"), json::array({900002}));
    // The whole object is compared: selling from the bag changes gold and nothing else, so no
    // attribute or power may appear here.
    EXPECT_EQ(TestClient::change(sold, "roleMerge"), (json{{"gold", gold + 150}}));

    // The sword has to be worn for the two cases that sell and lock a worn piece.
    ASSERT_EQ(TestClient::eventNames(wear(game, 900001, 0)), kWorn);
    struct Case {
        const char* what;
        const char* op;
        json args;
        std::string code;
    } cases[] = {
        {"a worn piece", "setEquipSell", {{"serverId", 900001}}, "3008"},
        {"a piece sold already", "setEquipSell", {{"serverId", 900002}}, "3007"},
        {"a server id as text", "setEquipSell", {{"serverId", "900003"}}, "2009"},
        {"a worn piece locked", "setEquipLocked", {{"serverId", 900001}, {"locked", 1}}, "3008"},
        {"a lock of 2", "setEquipLocked", {{"serverId", 900003}, {"locked", 2}}, "2009"},
        {"no lock given", "setEquipLocked", {{"serverId", 900003}}, "2009"},
    };
    for (const auto& c : cases) {
        auto answer = game->call(c.op, c.args);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.what;
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Error_Info"}) << c.what;
    }
    auto entered = enter();
    // One sale's 150 and no more: none of the refused requests credited anything, and the sale was
    // saved.
    EXPECT_EQ(TestClient::change(entered, "role").at("gold"), gold + 150);
    EXPECT_EQ(idsOf(TestClient::change(entered, "equipBag")),
              (std::vector<int64_t>{900003, 900004}));
}

TEST_F(EquipFeatureTest, PiecesOfRenumberedTemplatesAreRenamedAsTheRoleEnters) {
    // Templates 2120 and 52130 each move up by one, the second in another colour; 2150 was not
    // renumbered and must pass through untouched.
    ts.editRole(roleId, [](json&, json& state) {
        state["equipBag"] = {piece(2120, 900010), piece(52130, 900011), piece(2150, 900012)};
    });
    json bag = TestClient::change(enter(), "equipBag");
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_EQ(bag[0].at("equipId"), 2121);
    EXPECT_EQ(bag[1].at("equipId"), 52131);
    EXPECT_EQ(bag[2].at("equipId"), 2150);
    // And saved so: the next entering reads the new ids.
    EXPECT_EQ(TestClient::change(enter(), "equipBag")[0].at("equipId"), 2121);
}

}  // namespace

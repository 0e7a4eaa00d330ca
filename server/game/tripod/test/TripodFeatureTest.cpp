// The tripod's requests through the game server: what each answer carries and in what order,
// what is kept with the role, and refusals that answer the error alone and change nothing.
// Melting runs on the shipped tables with every hand-back certain, so its answer is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/Service.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/test/FightTestTables.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// The first template of that quality: the shipped rows decide the ids.
int templateOf(int quality) {
    // Ids are tried upwards, so the lowest match wins. The 0 for no match has to be asserted
    // against by the tests, since it would otherwise be used as a template id.
    for (int id = 1; id < 60000; ++id) {
        const auto* t = gameConfig().equipment().equipment(id);
        if (t && t->quality == quality) return id;
    }
    return 0;
}

// Builds a piece as the role's state holds it. The tests leave slot at 0 for bag pieces and pass 1
// for worn ones.
json stored(int64_t serverId, int templateId, int slot = 0) {
    json p = mserver::EquipTables::entry(templateId, serverId);
    p["slot"] = slot;
    return p;
}

// The shipped tables with every item and piece handed back at each melting.
fs::path certainReturns() {
    // Process id and test name keep tests running side by side out of each other's directory.
    // current_test_info() is null outside a test, so this must be called while one is being set up
    // or run, as the fixture's member initializer does.
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("tripod-config-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers under the same name have to go first, because fs::copy without an overwrite option
    // reports an error on a file that already exists.
    fs::remove_all(dir);
    fs::copy(mserver::Service::defaultConfigDir(), dir, fs::copy_options::recursive);
    std::ifstream in(dir / "tripod.json");
    json tripod = json::parse(in);
    // The document is fully parsed by now, so the same path can be closed and reopened for
    // writing, which truncates it.
    in.close();
    for (auto& item : tripod["returns"]["items"]) item["chance"] = 10000;
    // 1 is the lowest fromColor the loader accepts and 10000 the highest chance, so no colour is
    // left out and no roll can fail.
    tripod["returns"]["equipment"] = {{"fromColor", 1}, {"chance", 10000}};
    // The stream is a temporary, destroyed at the end of this statement; that flushes the file
    // before the directory is handed to the service.
    std::ofstream(dir / "tripod.json") << tripod.dump(1);
    return dir;
}

// Gives each test its own configuration directory, a service running on it and one role with a
// client. Tests plant pieces, tools and gold with editRole, then send requests through game and
// read the outcome from the answer or by entering again.
class TripodFeatureTest : public ::testing::Test {
protected:
    ~TripodFeatureTest() override { fs::remove_all(config); }

    // The name must be the one roleId was created with below, so that entering and editRole
    // concern the same role.
    json enter() { return ts.enterGame(game, "炼器师"); }
    // A missing stack reads as 0, so callers can compare amounts without first checking that the
    // stack exists.
    static int64_t quantity(const json& stacks, int toolsId) {
        for (const auto& s : stacks)
            if (s.at("toolsId") == toolsId) return s.at("quantity");
        return 0;
    }
    // Keeps the order of the pieces, which the melting test compares as well as the ids.
    static std::vector<int64_t> ids(const json& pieces) {
        std::vector<int64_t> out;
        for (const auto& p : pieces) out.push_back(p.at("serverId"));
        return out;
    }
    // Every refusal: the error alone, and the role entered again as it was.
    void expectRefused(const std::string& op, const json& args, const std::string& code) {
        // Adds the operation and its arguments to any failure below, which is how a failing row of
        // a case table can be told apart.
        SCOPED_TRACE(op + " " + args.dump());
        // State is compared through what entering reports, before and after the request, so a
        // change that was stored but left out of the refusal's answer would still show.
        const json before = enter();
        auto refused = game->call(op, args);
        EXPECT_EQ(TestClient::eventNames(refused), (Events{"Error_Info"})) << refused;
        EXPECT_EQ(TestClient::errorCode(refused), code);
        EXPECT_TRUE(refused.at("changes").empty());
        const json after = enter();
        for (const char* kind : {"equipBag", "wearEquip", "tripod", "tools"})
            EXPECT_EQ(TestClient::change(after, kind), TestClient::change(before, kind)) << kind;
        EXPECT_EQ(TestClient::change(after, "role").at("gold"),
                  TestClient::change(before, "role").at("gold"));
    }

    const int plain = templateOf(1);
    const int artifact = templateOf(2);
    // Declaration order matters from here on: members are initialised top to bottom, ts is built
    // from config, and newRole needs ts and fills game.
    fs::path config = certainReturns();
    TestService ts{config};
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "炼器师");
};

TEST_F(TripodFeatureTest, EnteringSendsTheTripodAndMeltingAnswersInOrder) {
    ASSERT_NE(plain, 0);
    const json fresh = TestClient::change(enter(), "tripod");
    EXPECT_EQ(fresh.at("level"), 1);
    EXPECT_EQ(fresh.at("exp"), 0);

    // Experience is set one short of the level, so a gain of 1 is enough to reach level 2. Of the
    // three pieces, 910002 is not melted and must survive.
    ts.editRole(roleId, [&](json&, json& state) {
        state["equipBag"] = {stored(910001, plain), stored(910002, plain), stored(910003, plain)};
        state["tripod"]["exp"] = fresh.at("maxExp").get<int64_t>() - 1;
    });
    enter();
    // The ids are out of bag order with an empty slot between them, so the equipRemove check below
    // shows that removals are listed in slot order.
    auto melted = game->call("setTripodMelting", {{"serverIds", {910003, -1, 910001, -1, -1, -1}}});
    ASSERT_EQ(TestClient::errorCode(melted), "") << melted;
    // Two items rows hand back one toast each; each melted piece hands back a new one.
    EXPECT_EQ(TestClient::eventNames(melted),
              (Events{"Tripod_Update", "Melting_Upgrade", "Get_Item_Msg", "Get_Item_Msg",
                      "Get_EquipList_Msg", "Update_Equip", "Update_Tools", "Update_Role",
                      "Update_Main"}));
    std::vector<std::string> kinds;
    for (const auto& c : melted.at("changes")) kinds.push_back(c.at("kind"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"equipRemove", "equipMerge", "toolsMerge", "tripod",
                                               "roleMerge"}));
    EXPECT_EQ(TestClient::change(melted, "equipRemove"), (json{910003, 910001}));
    const auto handedBack = ids(TestClient::change(melted, "equipMerge"));
    ASSERT_EQ(handedBack.size(), 2u);
    std::string list;
    for (int64_t id : handedBack) list += std::to_string(id) + "|";
    // Event 4 is Get_EquipList_Msg. Its message puts a "|" after each new id, the last included:
    // ids 5 and 6 would read "5|6|".
    EXPECT_EQ(melted.at("events")[4].at("message"), list);
    const json tripod = TestClient::change(melted, "tripod");
    EXPECT_EQ(tripod.at("level"), 2);
    EXPECT_GT(tripod.at("changeExp"), 0);
    // Level 2 adds its attributes to the role's.
    EXPECT_TRUE(TestClient::change(melted, "roleMerge").contains("hp"));

    // Entering again reads what was kept, not what the melting answered: the untouched piece comes
    // first and the new ones follow in the order they were announced.
    const json again = enter();
    EXPECT_EQ(TestClient::change(again, "tripod").at("level"), 2);
    auto bag = ids(TestClient::change(again, "equipBag"));
    EXPECT_EQ(bag, (std::vector<int64_t>{910002, handedBack[0], handedBack[1]}));
    EXPECT_EQ(quantity(TestClient::change(again, "tools"), 1022), 1);
}

TEST_F(TripodFeatureTest, BadMeltingsAndFeedsAreRefusedWhole) {
    ASSERT_NE(artifact, 0);
    // Another player's piece is no piece of this role.
    std::unique_ptr<TestClient> other;
    const int64_t otherId = ts.newRole(other, "旁人");
    ts.editRole(otherId, [&](json&, json& state) { state["equipBag"] = {stored(920001, plain)}; });
    // The gold is the amount that pays for a refine and a feed in the next test, so price should
    // not decide these refusals. The role holds a plain piece and two artifacts in the bag, and
    // wears a third artifact.
    ts.editRole(roleId, [&](json& record, json& state) {
        record["gold"] = 10'000'000;
        state["equipBag"] = {stored(910001, plain), stored(910002, artifact),
                             stored(910004, artifact)};
        state["wearEquip"] = {stored(910003, artifact, 1)};
    });
    // A named string because Case keeps bare pointers; it must outlive the table that points into
    // it.
    const std::string invalid = "2009";
    // Each row breaks one rule: a repeated id, a worn piece, a quality 2 piece, another role's
    // piece, six empty slots, a list of the wrong length, a repeated feed, the target fed to
    // itself, a target that is not worn, tiers on either side of 1-5, and a refine of another
    // role's piece.
    struct Case {
        const char* op;
        json args;
        const char* code;
    } cases[] = {
        {"setTripodMelting", {{"serverIds", {910001, 910001, -1, -1, -1, -1}}}, "3083"},
        {"setTripodMelting", {{"serverIds", {910003, -1, -1, -1, -1, -1}}}, "3008"},
        {"setTripodMelting", {{"serverIds", {910002, -1, -1, -1, -1, -1}}}, "3083"},
        {"setTripodMelting", {{"serverIds", {920001, -1, -1, -1, -1, -1}}}, "3007"},
        {"setTripodMelting", {{"serverIds", {-1, -1, -1, -1, -1, -1}}}, "3082"},
        {"setTripodMelting", {{"serverIds", {910001}}}, invalid.c_str()},
        {"setTripodSwallow", {{"feeds", {910002, 910002, -1, -1}}, {"target", 910003}}, "3086"},
        {"setTripodSwallow", {{"feeds", {910003, -1, -1, -1}}, {"target", 910003}}, "3086"},
        {"setTripodSwallow", {{"feeds", {910002, -1, -1, -1}}, {"target", 910004}}, "3085"},
        {"setEquipSmeltingUp", {{"serverId", 910001}, {"tier", 0}}, invalid.c_str()},
        {"setEquipSmeltingUp", {{"serverId", 910001}, {"tier", 6}}, invalid.c_str()},
        {"setEquipSmeltingUp", {{"serverId", 920001}, {"tier", 1}}, "3007"},
    };
    // One setup serves all the rows, because a refused request must leave the role as the next row
    // expects it.
    for (const auto& c : cases) expectRefused(c.op, c.args, c.code);
}

TEST_F(TripodFeatureTest, RefiningAndRaisingAWornPieceTellTheWear) {
    // 910001 is the later feed, 910002 the bag piece to reroll and 910003 the worn piece that is
    // refined and then raised.
    ts.editRole(roleId, [&](json& record, json& state) {
        record["gold"] = 10'000'000;
        state["equipBag"] = {stored(910001, artifact), stored(910002, plain)};
        state["wearEquip"] = {stored(910003, artifact, 1)};
        state["tools"] = {{{"toolsId", 1022}, {"quantity", 500}}};
    });
    enter();
    auto refined = game->call("setEquipSmeltingUp", {{"serverId", 910003}, {"tier", 1}});
    ASSERT_EQ(TestClient::errorCode(refined), "") << refined;
    EXPECT_EQ(TestClient::eventNames(refined),
              (Events{"Smelting_Up", "Update_Wear", "Equip_AttributeChange", "Update_Role",
                      "Update_Main"}));
    // equipMerge carries a changed worn piece too, not just bag pieces. The result of tier 1 is
    // kept under "xue1" in the piece's extend.
    const json piece = TestClient::change(refined, "equipMerge").at(0);
    EXPECT_EQ(piece.at("serverId"), 910003);
    EXPECT_TRUE(piece.at("extend").contains("xue1"));

    // A bag piece's reroll tells the stones, not the wear.
    auto rerolled = game->call("setEquipSmeltingChange", {{"serverId", 910002}});
    ASSERT_EQ(TestClient::errorCode(rerolled), "") << rerolled;
    const Events events = TestClient::eventNames(rerolled);
    // Must be an ASSERT: the next lines index the first two events, and an EXPECT would carry on
    // past the end of a shorter list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Smelting_Change");
    EXPECT_EQ(events[1], "Update_Tools");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Update_Wear"), 0);
    EXPECT_LT(quantity(TestClient::change(rerolled, "toolsMerge"), 1022), 500);

    auto raised =
        game->call("setTripodSwallow", {{"feeds", {910001, -1, -1, -1}}, {"target", 910003}});
    ASSERT_EQ(TestClient::errorCode(raised), "") << raised;
    EXPECT_EQ(
        TestClient::eventNames(raised),
        (Events{"Tripod_Swallow", "Update_Equip", "Update_Wear", "Update_Role", "Update_Main"}));
    EXPECT_EQ(TestClient::change(raised, "equipRemove"), (json{910001}));
    EXPECT_LT(TestClient::change(raised, "roleMerge").at("gold"), 10'000'000);
    const json worn = TestClient::change(enter(), "wearEquip").at(0);
    // Adding level and experience covers both outcomes of a feed. Level 1 with no experience sums
    // to exactly 1, while either gained experience or a passed level brings it above that.
    EXPECT_GT(worn.at("swallowExp").get<int64_t>() + worn.at("swallowLevel").get<int64_t>(), 1);
    EXPECT_TRUE(worn.at("extend").contains("xue1")) << "kept with the role";
}

}  // namespace

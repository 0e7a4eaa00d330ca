/*
 * Logs players in over TestClient connections and drives families through the requests a client
 * sends, so suites built on it can judge answers by their event names and changes. newPlayer
 * creates the roles, seed then edits their saved records while the service is down, and family
 * founds and fills a family. That order matters, because founding draws on the level and gems that
 * seed writes. A restart is followed by enter, which puts a fresh connection into the same Player
 * object.
 */
#pragma once
// Players of one game server of the local service, each with a role and a connection, and
// families founded among them the way players found and join them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

namespace family_test {

using nlohmann::json;
using Events = std::vector<std::string>;

struct Player {
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

class FamilyServiceFixture : public ::testing::Test {
protected:
    Player& newPlayer(const std::string& name) {
        // Each Player is held by pointer, so the reference returned here stays valid when later
        // players make the vector grow.
        players_.push_back(std::make_unique<Player>());
        Player& p = *players_.back();
        p.name = name;
        enter(p);
        auto created = p.game->call("setCharactor", {{"name", name}, {"job", "02"}, {"sex", "F"}});
        p.roleId = TestClient::change(created, "role").at("roleId");
        return p;
    }
    void enter(Player& p) {
        // The login connection is local to this call; what it yields is passed on to a second
        // connection on the game port, and assigning that one to game drops the former client.
        TestClient login(ts.service().loginPort());
        auto loggedIn = ts.loginAs(login, p.name);
        p.game = std::make_unique<TestClient>(ts.gamePort());
        p.game->call("enter", TestClient::enterArgs(loggedIn));
    }
    // Every player at level 20 with gems to found a family; more SQL runs while the service
    // is down; then the players listed (all when none are) enter again.
    void seed(const std::function<void(mserver::Storage&)>& more = {},
              std::vector<Player*> entering = {}) {
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            for (auto& p : players_) {
                auto row = storage.findRoleById(p->roleId);
                ASSERT_TRUE(row);
                json record = json::parse(row->record);
                // The level is written twice, in the JSON record and in the row's own field, so
                // that the two agree when the role is loaded.
                record["level"] = 20;
                record["gem"] = 1000;
                record["vip"] = 3;
                row->level = 20;
                row->record = record.dump();
                storage.saveRole(*row);
            }
            // Runs after the standard values are saved, so a callback can override them; a gem
            // count set here replaces the 1000.
            if (more) more(storage);
        });
        if (entering.empty())
            for (auto& p : players_) entering.push_back(p.get());
        for (Player* p : entering) enter(*p);
    }
    // A family founded by the chairman, the members applied and accepted in order.
    int64_t family(Player& chairman, const std::string& name, std::vector<Player*> members = {}) {
        EXPECT_EQ(TestClient::eventNames(chairman.game->call("createFamily", {{"name", name}})),
                  (Events{"Create_Family", "Update_Role", "Update_Main"}));
        const int64_t id =
            TestClient::change(chairman.game->call("openFamily"), "myFamily").at("familyId");
        for (Player* m : members) {
            EXPECT_EQ(TestClient::eventNames(m->game->call("joinFamily", {{"familyId", id}})),
                      Events{"Join_Family"});
            // Operation 5 accepts an application, so it has to follow the member's joinFamily.
            EXPECT_EQ(TestClient::eventNames(operate(chairman, *m, 5)), Events{"Operate_Family"});
        }
        return id;
    }
    static json operate(Player& who, const Player& target, int op) {
        return who.game->call("operateFamily", {{"roleId", target.roleId}, {"operateType", op}});
    }
    static std::string refused(Player& who, const Player& target, int op) {
        return TestClient::errorCode(operate(who, target, op));
    }
    // role id -> job, as the member list shows them.
    static std::map<int64_t, int> jobs(Player& viewer) {
        std::map<int64_t, int> out;
        for (const auto& m : members(viewer)) out[m.at("roleId")] = m.at("job");
        return out;
    }
    static json members(Player& viewer) {
        auto answer = viewer.game->call("getFamilyMemberInfo");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_Family_MemberList"});
        return TestClient::change(answer, "familyMembers");
    }
    static json applicants(Player& officer) {
        auto answer = officer.game->call("getFamilyApplyerList");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_Family_ApplyerList"});
        return TestClient::change(answer, "familyApplyers");
    }
    static json own(Player& p) {
        return TestClient::change(p.game->call("openFamily"), "myFamily");
    }
    std::string familyNameOf(const Player& p) {
        std::string name = "?";
        // Reads the name from the saved record rather than from an answer, which takes a restart;
        // the players therefore enter again before the name is returned.
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            json record = json::parse(storage.findRoleById(p.roleId)->record);
            name = record.at("extend").value("family_name", "");
        });
        for (auto& other : players_) enter(*other);
        return name;
    }

    // Declared before players_ and so destroyed after it: the clients go away while the service
    // still exists.
    TestService ts;
    std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace family_test

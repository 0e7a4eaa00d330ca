#pragma once
// The hub with recharge tables of a test's own in front of the shipped ones, and the ways
// into the recharge, VIP and first-charge screens.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "native/store/ConfigTables.h"
#include "tests/client/HubFixture.h"

namespace mora::test {

class ChargeFixture : public HubFixture {
protected:
    // Tables written under res/config in front of the shipped ones; the store made next reads
    // them.
    void useTable(const std::string& name, const Json& rows) {
        const std::string dir = app.tempDir() + "/tables/";
        std::filesystem::create_directories(dir + "res/config");
        std::ofstream(dir + "res/config/" + name + ".json", std::ios::trunc) << rows.dump();
        engine::FileUtils::getInstance()->setSearchPaths({dir, "res/"});
        GlobalData::destroyInstance();
    }
    // n gem tiers: codes 101.., price 10 × (i + 1), the double bonus on the odd ones.
    static Json gemTiers(int n) {
        Json rows = Json::array();
        for (int i = 0; i < n; ++i)
            rows.push_back({{"kind", "gem"},
                            {"code", 101 + i},
                            {"money", 10 * (i + 1)},
                            {"chargeId", i + 1},
                            {"getGem", 100 * (i + 1)},
                            {"giveGem", i},
                            {"doubleGive", i % 2}});
        return rows;
    }
    // The hub entered as baseRole() with the changes given.
    void enterWith(const Json& role, const Json& more = Json::array()) {
        Json r = baseRole();
        r.update(role);
        enter(r);
        if (!more.empty()) apply(more);
        build();
    }
    void useChannel(const std::string& name) {
        engine::UserDefault::getInstance()->setStringForKey("sdk_name", name);
    }
    template <class T>
    T* open(const std::string& button) {
        EXPECT_TRUE(app.tap(button)) << button;
        app.step();
        return hubChild<T>();
    }
    void vipArrives(const Json& bought) {
        apply(Json::array({change("vipBought", bought)}),
              Json::array({FakeServer::event("Update_Vip")}));
        app.step();
    }
    void itemsArrive(const std::string& award) {
        apply(Json::array(), Json::array({FakeServer::event("Get_Item", award)}));
        app.step();
    }
    std::vector<std::pair<int, int>> ordersSent() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : server.requestsOf("createOrder"))
            out.emplace_back(r.args.at("chargeCode"), r.args.at("money"));
        return out;
    }
};

}  // namespace mora::test

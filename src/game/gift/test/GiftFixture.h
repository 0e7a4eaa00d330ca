/*
 * Plays the server's side of the gift feature for the tests. Each "arrive" helper applies a store
 * change together with the event that announces it and then steps the app once, so the handler and
 * an open screen have reacted before the test goes on. enterHub comes first, since the other
 * helpers work on the hub it builds; openAchievements and tapIn then drive the screens, and sent
 * counts the requests that came out.
 */
#pragma once
// The hub with the gift handler's answers scripted: the achievement rows, the discount
// offers, a claim's award and a purchase, and the ways into the two screens.
#include <string>
#include <vector>

#include "engine/ui/ListView.h"
#include "src/game/gift/GiftAchieveLayer.h"
#include "src/game/gift/GiftPurchaseLayer.h"
#include "tests/client/EventCounting.h"
#include "tests/client/HubFixture.h"

namespace mora::test {

class GiftFixture : public HubFixture, public EventCounting {
protected:
    using StrList = std::vector<std::string>;

    // Keys given in role override those of the base role, and the rest stay as they are.
    void enterHub(const Json& role = Json::object()) {
        Json r = baseRole();
        r.update(role);
        enter(r);
        build();
    }
    static Json row(int id, int type, int state, int condition, const std::string& award) {
        return {{"achieveId", id},
                {"achieveType", type},
                {"achieveState", state},
                {"achieveCondiction", condition},
                {"achieveAward", award}};
    }
    static Json offer(int id, int limit, int bought, int toolsId = 1020) {
        return {{"discountId", id},     {"name", "特惠" + std::to_string(id)},
                {"limitNumber", limit}, {"hadBuyNum", bought},
                {"price", 40},          {"discountPrice", 20},
                {"itemId", toolsId}};
    }
    void achievesArrive(const Json& rows) {
        apply(Json::array({change("achieveList", rows)}),
              Json::array({FakeServer::event("Get_FinishAwardState")}));
        app.step();
    }
    void offersArrive(const Json& offers) {
        apply(Json::array({change("discountList", offers)}),
              Json::array({FakeServer::event("Open_DiscountShop")}));
        app.step();
    }
    void claimArrives(const std::string& award) {
        apply(Json::array({change("achieveAward", award)}),
              Json::array({FakeServer::event("Get_FinishAward")}));
        app.step();
    }
    // Returns the layer found in the hub after the tap, or null if none opened. No rows are
    // delivered here; that takes achievesArrive.
    GiftAchieveLayer* openAchievements() {
        EXPECT_TRUE(app.tap("Gift_Button"));
        app.step();
        return hubChild<GiftAchieveLayer>();
    }
    // An absent list gives an empty vector, the same result as an empty list. The pointers are not
    // owning, so fetch them again after an answer that rebuilds the rows.
    std::vector<engine::Node*> rows() const {
        std::vector<engine::Node*> out;
        auto* list = app.find<engine::ui::ListView>("Achieve_List");
        if (!list) return out;
        for (const auto& item : list->getItems()) out.push_back(item.get());
        return out;
    }
    // ASSERT_TRUE leaves only this helper when the node cannot be tapped; the failure is recorded
    // but the calling test runs on.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    size_t sent(const std::string& op) const { return server.requestsOf(op).size(); }
};

}  // namespace mora::test

// The logged-in-elsewhere alert: shown once over every screen, and its one button ends the
// client.
#include <gtest/gtest.h>

#include "src/game/AlertLayer.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;

class AlertLayerTest : public HubFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
    }
    std::vector<mora::AlertLayer*> alerts() const {
        std::vector<mora::AlertLayer*> out;
        for (const auto& child : hub->getChildren())
            if (auto* alert = dynamic_cast<mora::AlertLayer*>(child.get())) out.push_back(alert);
        return out;
    }
    void pushLoggedInElsewhere() {
        server.push({{"changes", Json::array()},
                     {"events", Json::array({{{"name", "Check_Login_Again"}}})}});
    }
};

TEST_F(AlertLayerTest, TwoPushesShowOneAlertBetweenScreensAndToasts) {
    pushLoggedInElsewhere();
    pushLoggedInElsewhere();
    app.step(2);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->getLocalZOrder(), 11);
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher().customListenerCount(
                  "Check_Login_Again"),
              0u);
    // Above the update check (10), below the toasts (100 and up).
    for (const auto& child : hub->getChildren()) {
        if (child.get() == alerts()[0]) continue;
        if (child->getLocalZOrder() >= 100) continue;
        EXPECT_LT(child->getLocalZOrder(), 11);
    }
    EXPECT_FALSE(app.director()->isEnded());
}

TEST_F(AlertLayerTest, ItsButtonEndsTheClientAndNothingElseCanBeTouched) {
    dispatch("Check_Login_Again");
    ASSERT_EQ(alerts().size(), 1u);
    // The hub's buttons lie under the alert's cover.
    ASSERT_TRUE(app.tap("Battle_Button"));
    EXPECT_FALSE(hub->battleLayer->isVisible());
    ASSERT_TRUE(app.tap("Counterpart_Button"));
    EXPECT_TRUE(toasts().empty());
    server.clearRequests();
    ASSERT_TRUE(app.tap("btnConfirm"));
    EXPECT_TRUE(app.director()->isEnded());
    // Nothing is sent on the way out.
    for (const auto& r : server.requests()) EXPECT_EQ(r.op, "setBattle");
}

}  // namespace

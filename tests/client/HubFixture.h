#pragma once
// A hub on the headless harness: a role put in the store the way the server's answers put
// it, the data handlers made as the loading scene makes them, and a scripted server that
// records what the hub and its battle layer send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/RichToasts.h"
#include "tests/client/StartupTestSupport.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace mora::test {

class HubFixture : public ::testing::Test {
protected:
    HubFixture() {
        static bool registered = false;
        if (!registered) {
            engine::test::TestApp::addGlobalReset(entry_test::resetClientSingletons);
            registered = true;
        }
        entry_test::resetClientSingletons();
        // The search path as the start-up builds it.
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();
        server.install();
        TranscodingSend::getInstance()->connectServer("game.test:9001");
    }

    // A level-20 warrior half way through the level, on the first map, with nothing to
    // badge; each test changes what it is about.
    static Json baseRole() {
        return {{"roleId", 7},
                {"name", "测试者"},
                {"level", 20},
                {"exp", 50},
                {"exp_max", 200},
                {"power", 1234},
                {"occupation", 1},
                {"sex", 0},
                {"vip", 0},
                {"gold", 5000},
                {"gem", 88},
                {"chargeDouble", 1},
                {"chargeFirst", 0},
                {"bossChallengeNum", 0},
                {"quickBattleBuy", 0},
                {"challengeNumber", 0},
                {"extend", {{"online_gift", "0"}, {"online_gift_time", "1700000000"}}}};
    }

    // Applies an answer straight away, as the main thread does with one from the wire.
    static void apply(const Json& changes, const Json& events = Json::array()) {
        Json answer = {{"seq", 0}, {"changes", changes}, {"events", events}};
        std::string error;
        auto parsed = WireAnswer::parse(answer.dump(), &error);
        ASSERT_TRUE(parsed) << error;
        parsed->apply();
    }
    static Json change(const std::string& kind, Json value) {
        return {{"kind", kind}, {"value", std::move(value)}};
    }

    // Entered: server time equal to the device clock, the servers opened `openedAgo` seconds
    // before, every VIP gift bought unless listed otherwise.
    void enter(Json role, int mapId = 0, long long openedAgo = 3600) {
        const long long now = static_cast<long long>(app.epoch());
        apply(Json::array({change("serverTime", now), change("serverOpenTime", now - openedAgo),
                           change("role", std::move(role)), change("lastLoginMapId", mapId),
                           change("vipBought", Json::array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))}));
    }

    // Entered as baseRole() that has claimed `claimed` newcomer gifts and began waiting for
    // the next `waited` s ago on the device clock.
    void enterWaitingForGift(int claimed, long long waited) {
        Json role = baseRole();
        role["extend"] = {
            {"online_gift", std::to_string(claimed)},
            {"online_gift_time", std::to_string(static_cast<long long>(app.epoch()) - waited)}};
        enter(role);
    }

    MainScene* build() {
        moraSingleHandlerDefine();
        hub = MainScene::create();
        app.run(hub);
        return hub.get();
    }

    // The texts of the package requests sent so far, each expected to carry this code.
    std::vector<std::string> packagesSent(int code) const {
        std::vector<std::string> out;
        for (const auto& r : server.requestsOf("package")) {
            EXPECT_EQ(r.code, code);
            out.push_back(r.text);
        }
        return out;
    }

    // The hub's first child screen that is a T; null when none is open.
    template <class T>
    T* hubChild() const {
        for (const auto& child : hub->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }

    void dispatch(const std::string& event) {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom(event);
    }

    std::string text(const std::string& name) const {
        auto* t = app.find<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    engine::Node* badgeOf(const std::string& button) const {
        engine::Node* b = app.find(button);
        return b ? b->getChildByName("Tips_Effect") : nullptr;
    }
    bool badgeShown(const std::string& button) const {
        engine::Node* badge = badgeOf(button);
        EXPECT_TRUE(badge) << button;
        return badge && badge->isVisible();
    }

    // The texts of the rich toasts queued or on screen, oldest first.
    static std::vector<std::string> toasts() { return shownToastTexts(); }

    engine::test::TestApp app;
    FakeServer server;
    engine::RefPtr<MainScene> hub;
};

}  // namespace mora::test

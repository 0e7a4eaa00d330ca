#pragma once
// The equipment card on the headless harness: a store filled the way server answers fill it
// (a role, the bag, the worn pieces), a scripted server that records the requests, and a
// host scene that opens cards the way the character screen and the bag do and records the
// call-backs it gets. Screens that open the card (character screen, bag) test against it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/game/equip/EquipTipsHost.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/RichToasts.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace equiptest {

using FS = mora::test::FakeServer;
using Json = nlohmann::json;

class TestHost : public engine::Scene, public mora::EquipTipsHost {
public:
    static engine::RefPtr<TestHost> create() { return engine::RefPtr<TestHost>(new TestHost()); }
    void wear(int serverId) override { calls.push_back("wear:" + std::to_string(serverId)); }
    void takeoff(int slot) override { calls.push_back("takeoff:" + std::to_string(slot)); }
    void updateFliter() override { calls.push_back("updateFliter"); }
    engine::Node* followUpParent() override { return this; }
    std::vector<std::string> calls;
};

// A stored piece as the wire carries it.
inline Json piece(int serverId, int templateId, int slot = 0, int strengthen = 0) {
    return {{"serverId", serverId},
            {"equipId", templateId},
            {"slot", slot},
            {"strengthenLevel", strengthen}};
}

class EquipCardFixture : public ::testing::Test {
protected:
    EquipCardFixture() {
        resetAll();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();
        server.install();
        mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
        host = TestHost::create();
        toasts = mora::RichTipsLayer::create();
        host->addChild(toasts, mora::RichTipsLayer::kZOrder);
        app.run(host);
    }
    ~EquipCardFixture() override { resetAll(); }

    static void resetAll() {
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
    }

    // Applies an answer at once, as the main thread does with one from the wire.
    static void apply(const std::vector<Json>& changes, const std::vector<Json>& events = {}) {
        Json answer = FS::answerOf(changes, events);
        answer["seq"] = 0;
        std::string error;
        auto parsed = mora::WireAnswer::parse(answer.dump(), &error);
        ASSERT_TRUE(parsed) << error;
        parsed->apply();
    }
    // The own role, its bag (pieces in bag order) and what it wears.
    static void hold(int job, int level, const std::vector<Json>& bag,
                     const std::vector<Json>& worn = {}) {
        apply({FS::change("role", {{"roleId", 7}, {"occupation", job}, {"level", level}}),
               FS::change("equipBag", Json(bag)), FS::change("wearEquip", Json(worn))});
    }

    // A card built as an opener builds it and added to the host.
    mora::EquipTipsLayer* open(int equipId, int wearType, int mode, int level = -1, int tag = 0,
                               bool smelting = false) {
        auto card = mora::EquipTipsLayer::create();
        if (smelting) {
            card->createWithSmeltingVisible(equipId, wearType, mode, level, tag);
        } else {
            card->createLayerMenu(equipId, wearType, mode, level, tag);
        }
        host->addChild(card.get());
        app.step();
        return card.get();
    }
    // The card still on the host; null once it closed.
    mora::EquipTipsLayer* openCard() const {
        for (const auto& child : host->getChildren())
            if (auto* card = dynamic_cast<mora::EquipTipsLayer*>(child.get())) return card;
        return nullptr;
    }
    // A tap through the real touch dispatch on the widget of that name in the card.
    void tap(mora::EquipTipsLayer* card, const std::string& name) {
        app.tapIn(card, name);
        app.step();
    }
    template <class T>
    static T* in(mora::EquipTipsLayer* card, const std::string& name) {
        auto* node = dynamic_cast<T*>(card->findDeep(name));
        EXPECT_TRUE(node) << name;
        return node;
    }
    // The texts of the rich toasts on screen, oldest first.
    std::vector<std::string> tips() const { return mora::test::shownToastTexts(); }

    engine::test::TestApp app;
    FS server;
    engine::RefPtr<TestHost> host;
    engine::RefPtr<mora::RichTipsLayer> toasts;
};

}  // namespace equiptest

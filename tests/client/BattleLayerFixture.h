/*
 * Builds battle records as JSON and runs a battle layer against them, keeping what the layer does
 * in plain strings and counters that a test can compare. The constructor prepares the store, fake
 * server, handlers and host scene; a test then calls open() before using anything that reads the
 * layer. Fight requests are read back from the server, call-backs from the host, and sounds, wins
 * and the start time from the fixture's own members. The handlers, connection and store are
 * process-wide singletons, so they are destroyed both before and after each test.
 */
#pragma once
// A battle layer on the headless harness: the store holds a role the way the server's
// answers put it, the skill and battle-sentence handlers are made as the loading scene makes
// them, a scripted server records every fight request, and the layer sits in a host scene
// that records the call-backs it gets.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/ui/RichText.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/game/battle/BattleHost.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/boss/BossDataHandler.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace battletest {

using FS = mora::test::FakeServer;
using Json = nlohmann::json;

// Being both scene and BattleHost, one object can parent the layer and receive its call-backs.
// Each recorded call is one string in order of arrival, so a test can compare names, arguments and
// order together.
class RecordingHost : public engine::Scene, public mora::BattleHost {
public:
    static engine::RefPtr<RecordingHost> create() {
        return engine::RefPtr<RecordingHost>(new RecordingHost());
    }
    void hangsMapStatus() override {
        // The map id is read from the store at the moment of the call, so the string keeps that
        // value even if the store changes later.
        calls.push_back("hangsMapStatus:" +
                        std::to_string(mora::GlobalData::getInstance()->getLastLoginMapId()));
    }
    void showBattleLayer(int level, bool isBossFight) override {
        // Level 12 gives "showBattleLayer:12", or "showBattleLayer:12:boss" for a boss fight.
        calls.push_back("showBattleLayer:" + std::to_string(level) + (isBossFight ? ":boss" : ""));
    }
    mora::BattleLayer* getBattleLayer() const override { return battleLayer.get(); }
    std::vector<std::string> calls;
    // The layer open() made, as the hub keeps its own.
    engine::WeakPtr<mora::BattleLayer> battleLayer;
};

// One fighter of a record: team 0 own side, 1 enemy; type 0 a player character, 1 a monster.
inline Json fighter(int team, const std::string& name, int hp, int mp = 50, int type = 0,
                    int tag = 0) {
    return {{"team", team}, {"name", name},    {"level", 12}, {"hp", hp},  {"mp", mp},
            {"type", type}, {"occupation", 1}, {"sex", 0},    {"tag", tag}};
}

// The last digit of a fighter's number is its team: action(10, 11, 1, 30) gives atkTeam 0 and
// destTeam 1.
inline Json action(int atker, int dest, int type, int value, int skill = 0, int passive = 0) {
    return {{"atkTeam", atker % 10}, {"destTeam", dest % 10}, {"atker", atker},
            {"dest", dest},          {"type", type},          {"skill", skill},
            {"passive", passive},    {"value", value}};
}

// The hero (10) against one monster (11) of that name.
inline Json record(const Json& rounds, const std::string& enemy = "稻草人", int winTeam = 0,
                   int isUpLevel = 0) {
    return {
        {"fighters", {fighter(0, "勇士", 300), fighter(1, enemy, 120, 0, 1, 17002)}},
        {"rounds", rounds},
        {"result", {{"winTeam", winTeam}, {"isUpLevel", isUpLevel}, {"exp", 10}, {"gold", 20}}}};
}

// Rounds of single-action attacks: rounds[r] lists the damage of each attack of round r.
inline Json hits(const std::vector<std::vector<int>>& damage) {
    // The nesting is rounds, attacks, actions: hits({{30, 20}, {50}}) gives two rounds, the first
    // with two attacks and the second with one. Each attack is still an array around its single
    // action, and an empty inner list gives a round without attacks.
    Json rounds = Json::array();
    for (const auto& round : damage) {
        Json attacks = Json::array();
        for (int value : round) attacks.push_back(Json::array({action(10, 11, 1, value)}));
        rounds.push_back(attacks);
    }
    return rounds;
}

// The battle change goes in front of the extra changes, and the answer carries the Start_Battle
// event that the fixture listens for. The list is taken by value, so the caller's own list is not
// altered.
inline Json startBattle(const Json& battle, std::vector<Json> more = {}) {
    more.insert(more.begin(), FS::change("battle", battle));
    return FS::answerOf(std::move(more), {FS::event("Start_Battle")});
}

class BattleLayerFixture : public ::testing::Test {
protected:
    BattleLayerFixture() {
        // Singletons left by an earlier test in the same process must go first, or this test would
        // start with their state.
        resetAll();
        engine::FileUtils::getInstance()->addSearchPath("res/");
        engine::test::HeadlessRender::useGeneratedAssets();
        // The fake server is installed before the connection is opened, so that connecting already
        // finds it in place.
        server.install();
        mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
        apply({change("role", {{"roleId", 7}, {"name", "勇士"}, {"level", 12}, {"bossId", 3}}),
               change("lastLoginMapId", 0)});

        // The global handler pointers are set anew for every test, because resetAll() destroyed
        // the objects they pointed to before.
        mora::SkillDataHandler* skills = mora::SkillDataHandler::getInstance();
        mora::skillHandler = skills;
        skills->setAllSkillInfo();
        skills->setAllBuffInfo();
        mora::battleHandler = mora::BattleWordDataHandler::getInstance();
        mora::bossHandler = mora::BossDataHandler::getInstance();

        host = RecordingHost::create();
        toasts = mora::RichTipsLayer::create();
        host->addChild(toasts, mora::RichTipsLayer::kZOrder);
        app.run(host);
        dispatcher().addCustomListener("Battle_Win",
                                       [this](const engine::EventCustom&) { ++wins; });
        dispatcher().addCustomListener("Start_Battle",
                                       [this](const engine::EventCustom&) { startedAt = now(); });
    }
    ~BattleLayerFixture() override { resetAll(); }

    static void resetAll() {
        mora::BattleWordDataHandler::destroyInstance();
        mora::BossDataHandler::destroyInstance();
        mora::SkillDataHandler::destroyInstance();
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
    }
    static engine::EventDispatcher& dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static double now() { return engine::Director::getInstance()->getTotalTime(); }
    static Json change(const std::string& kind, Json value) {
        return {{"kind", kind}, {"value", std::move(value)}};
    }
    // Applies an answer at once, as the main thread does with one from the wire.
    static void apply(const std::vector<Json>& changes) {
        Json answer = {{"seq", 0}, {"changes", changes}, {"events", Json::array()}};
        std::string error;
        // The changes pass through text and the wire parser, so a malformed one fails here with
        // the parser's message. ASSERT_TRUE needs a void function and leaves only this one; the
        // caller carries on after a failure.
        auto parsed = mora::WireAnswer::parse(answer.dump(), &error);
        ASSERT_TRUE(parsed) << error;
        parsed->apply();
    }

    // The sound recorder is set before the menu is built, so sounds played during building are
    // caught too. The host learns of the layer last and holds it weakly, while the fixture's own
    // reference keeps it alive. A second call replaces that reference but does not take the
    // earlier layer out of the host.
    mora::BattleLayer* open(int map = 0) {
        layer = mora::BattleLayer::create();
        layer->setEffectPlayer([this](std::string_view name) { sounds.emplace_back(name); });
        layer->createLayerMenu(map);
        host->addChild(layer.get());
        host->battleLayer = layer.get();
        return layer.get();
    }

    // The fight requests sent so far, as "op" or "op:detail".
    std::vector<std::string> fights() const {
        // Requests with other ops are skipped and the rest keep their sending order. A missing
        // argument shows as -1, as in "setBattle:-1".
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (r.op == "setBattle") {
                out.push_back("setBattle:" + std::to_string(r.args.value("mapIndex", -1)));
            } else if (r.op == "setArenaBattle") {
                out.push_back("setArenaBattle:" + std::to_string(r.args.value("ranking", -1)));
            } else if (r.op == "startFamilyBoss") {
                out.push_back("startFamilyBoss:" + std::to_string(r.args.value("position", -1)));
            } else if (r.op == "fightBoss") {
                out.push_back("fightBoss:" + std::to_string(r.args.value("number", -1)));
            } else if (r.op == "package") {
                out.push_back("package:" + std::to_string(r.code));
            }
        }
        return out;
    }
    size_t requestsOf(const std::string& op) const { return server.requestsOf(op).size(); }

    // The log's lines as plain text, oldest first.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        mora::BattleLog* log = layer->battleLog();
        for (size_t i = 0; i < log->lineCount(); ++i) {
            std::string text;
            // A rich text line is split into elements, so their texts are joined to let a search
            // match across them.
            for (const auto& e : log->line(i)->getElements()) text += e.text;
            out.push_back(text);
        }
        return out;
    }
    size_t linesContaining(const std::string& part) const {
        size_t n = 0;
        // Each matching line adds one, however often the text occurs in it.
        for (const auto& line : logLines()) n += line.find(part) != std::string::npos;
        return n;
    }
    template <class T>
    T* child(const std::string& name) const {
        // A widget of another class gives null, so a test should check the result before using it.
        return dynamic_cast<T*>(layer->findDeep(name));
    }

    // Members are built in this order and destroyed in reverse, so the app exists before the
    // server, host and layer and outlives them.
    engine::test::TestApp app;
    FS server;
    engine::RefPtr<RecordingHost> host;
    engine::RefPtr<mora::RichTipsLayer> toasts;
    engine::RefPtr<mora::BattleLayer> layer;
    std::vector<std::string> sounds;
    int wins = 0;
    // Stays -1 until the first Start_Battle; each later one overwrites it with the time now()
    // gives.
    double startedAt = -1;
};

}  // namespace battletest

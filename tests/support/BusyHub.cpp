/*
 * Runs the real hub scene in a headless app against a fake server, so that fights can go on
 * without a network. The constructor clears the singletons, connects through the fake transport,
 * loads a starting role and only then creates the scene. After that each setBattle request is
 * answered with a scripted fight and the new gold and exp totals, while frame() moves the app on
 * one step. The order in the constructor matters: the transport must be set before connecting, and
 * the role's data be in place before the hub is built.
 */
#include "tests/support/BusyHub.h"

#include "engine/core/FileUtils.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"

namespace mora::test {
namespace {

// The last digit of a fighter's number is its team: when 20 strikes 21, atkTeam is 0 and destTeam
// is 1.
Json action(int atker, int dest, int type, int value) {
    return {{"atkTeam", atker % 10}, {"destTeam", dest % 10}, {"atker", atker},
            {"dest", dest},          {"type", type},          {"skill", 0},
            {"passive", 0},          {"value", value}};
}

// The hero and a companion against two monsters; each round both sides strike, now and
// then with a dodge or a critical hit.
Json fightRecord(int rounds) {
    Json list = Json::array();
    // Everything follows from the round number, so fights of equal length are identical. Type 4
    // comes in rounds 0, 3, 6 and so on, type 3 in rounds 0, 4, 8; round 5 has type 1 throughout
    // and a first value of 12.
    for (int r = 0; r < rounds; ++r) {
        list.push_back(Json::array({Json::array({action(10, 11, 1, 12 + r % 5)}),
                                    Json::array({action(20, 21, r % 3 ? 1 : 4, 20)}),
                                    Json::array({action(11, 10, r % 4 ? 1 : 3, 6)})}));
    }
    auto fighter = [](int team, const char* name, int type, int tag) {
        return Json{{"team", team}, {"name", name},    {"level", 20}, {"hp", 900}, {"mp", 100},
                    {"type", type}, {"occupation", 1}, {"sex", 0},    {"tag", tag}};
    };
    // The result is fixed and not worked out from the rounds. Its 40 exp and 25 gold must match
    // what the setBattle responder adds to the totals.
    return {{"fighters",
             {fighter(0, "挂机侠", 0, 0), fighter(0, "随从", 0, 0), fighter(1, "野狼", 1, 17003),
              fighter(1, "毒蛇", 1, 17004)}},
            {"rounds", list},
            {"result", {{"winTeam", 0}, {"isUpLevel", 0}, {"exp", 40}, {"gold", 25}}}};
}

// Goes past the fake server: the answer is parsed and applied at once, without waiting for a
// frame. If it does not parse, nothing is applied.
void apply(const Json& changes) {
    Json answer = {{"seq", 0}, {"changes", changes}, {"events", Json::array()}};
    if (auto parsed = WireAnswer::parse(answer.dump())) parsed->apply();
}

}  // namespace

BusyHub::BusyHub(int rounds) : rounds_(rounds) {
    // Drops what an earlier hub or test left in these singletons. This has to come before
    // install(), which sets the transport on the current TranscodingSend.
    TranscodingSend::destroyInstance();
    SdkApi::destroyInstance();
    GlobalData::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({"res/"});
    engine::test::HeadlessRender::useGeneratedAssets();
    server_.install();
    TranscodingSend::getInstance()->connectServer("bench.test:9001");
    // The responder captures this, so it is tied to the object's address; the class cannot be
    // copied.
    server_.onRequest("setBattle", [this](const FakeServer::Request&) {
        ++fights_;
        gold_ += 25;
        exp_ += 40;
        // The totals are sent, not the gains: gold is 5025 after the first fight. Exp wraps at the
        // role's exp_max of 5000, so after 125 fights it is sent as 0 again.
        return FakeServer::answerOf(
            {FakeServer::change("battle", fightRecord(rounds_)),
             FakeServer::change("roleMerge", {{"gold", gold_}, {"exp", exp_ % 5000}})},
            {FakeServer::event("Start_Battle"), FakeServer::event("Update_Main")});
    });

    apply({FakeServer::change("serverTime", static_cast<long long>(app_.epoch())),
           FakeServer::change("serverOpenTime", static_cast<long long>(app_.epoch())),
           FakeServer::change("role",
                              {{"roleId", 7},
                               {"name", "挂机侠"},
                               {"level", 20},
                               {"exp", 0},
                               {"exp_max", 5000},
                               {"occupation", 1},
                               {"gold", gold_},
                               {"gem", 50},
                               {"chargeDouble", 1},
                               {"bossChallengeNum", 3},
                               {"challengeNumber", 5},
                               {"newMail", 1},
                               {"newLuck", 1},
                               {"extend", {{"online_gift", "0"}, {"online_gift_time", "0"}}}}),
           FakeServer::change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 12}},
                                                    {{"toolsId", 1079}, {"quantity", 2}}})),
           FakeServer::change("lastLoginMapId", 0)});

    // As the loading scene leaves things.
    moraSingleHandlerDefine();
    if (SkillDataHandler* skills = skillHandler.get()) {
        skills->setAllSkillInfo();
        skills->setAllBuffInfo();
        skills->setSettingSkillData();
    }
    hub_ = MainScene::create();
    app_.run(hub_);
}

// Defined here because the header only declares MainScene, and releasing hub_ needs the full type.
BusyHub::~BusyHub() = default;

void BusyHub::frame() {
    RichTipsLayer* toasts = RichTipsLayer::current();
    // A new toast is added only when none is queued, so the queue does not grow with the number of
    // frames.
    if (toasts && toasts->queuedCount() == 0) showRichTips(tipsType::System, "暂未开放");
    app_.step();
}

size_t BusyHub::logLines() const {
    BattleLayer* battle = hub_->battleLayer.get();
    return battle ? battle->battleLog()->lineCount() : 0;
}

}  // namespace mora::test

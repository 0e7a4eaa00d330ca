// The local service's fights read through the client's own battle sentences: every class
// from the first map to the last, their map bosses, level-ups, time away and quick battles.
// Each answer goes over the wire format into the client's store, and each record is told
// the way the battle layer tells it. What a player reads must make sense (no markup, no
// empty or missing names, the own character always "你", no loss shown negative, a buff
// told with the hit that laid it), and the gold shown must be the gold credited.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "native/store/StoreChanges.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "server/game/GameConfig.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightService.h"
#include "server/game/role/RoleFactory.h"
#include "server/game/role/RoleProgress.h"
#include "server/storage/Storage.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraDefine.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using mora::ActionType::ADD_BUFF;
using mora::ActionType::MP_CHANGE;
using nlohmann::json;

std::string textOf(const mora::BattleSentence& runs) {
    std::string text;
    for (const auto& run : runs) text += run.text;
    return text;
}

// A sentence's runs alternate: plain text, a tag's text, plain text, ... A tag whose text is
// empty is a name, skill or figure that the record left blank.
bool hasEmptyTag(const mora::BattleSentence& runs) {
    for (size_t i = 1; i < runs.size(); i += 2) {
        if (runs[i].text.empty()) return true;
    }
    return false;
}

std::optional<std::smatch> match(const std::string& text, const char* pattern) {
    std::smatch m;
    static std::map<std::string, std::regex> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.emplace(pattern, std::regex(pattern)).first;
    if (!std::regex_match(text, m, it->second)) return std::nullopt;
    return m;
}

int64_t number(const std::ssub_match& m) {
    return std::stoll(m.str());
}

class FightRecordsReadRight : public ::testing::Test {
protected:
    FightRecordsReadRight() {
        resetClient();
        engine::test::HeadlessRender::useGeneratedAssets();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        mserver::ServerLog::setQuiet(true);

        std::string error;
        auto config = mserver::GameConfig::load(mserver::Service::defaultConfigDir(), error);
        auto tables = mserver::BattleTables::load(mserver::Service::defaultConfigDir(), error);
        if (!config || !tables) throw std::runtime_error("tables: " + error);
        config_ = std::make_unique<mserver::GameConfig>(std::move(*config));
        tables_ = std::make_unique<mserver::BattleTables>(std::move(*tables));
        storage_ =
            std::make_unique<mserver::Storage>(std::string(app.tempDir()) + "/fights.sqlite3");
        storage_->ensureGameServer(1, "一区", 0, now_);
        fights_ = std::make_unique<mserver::FightService>(mserver::FightService::Context{
            *storage_, *config_, *tables_, [this] { return now_; }, 20240601});

        mora::SkillDataHandler* skills = mora::SkillDataHandler::getInstance();
        mora::skillHandler = skills;
        skills->setAllSkillInfo();
        skills->setAllBuffInfo();
        words_ = mora::BattleWordDataHandler::getInstance();
        mora::battleHandler = words_;
        words_->setElementFontSize(18);
    }
    ~FightRecordsReadRight() override { resetClient(); }

    static void resetClient() {
        mora::BattleWordDataHandler::destroyInstance();
        mora::SkillDataHandler::destroyInstance();
        mora::GlobalData::destroyInstance();
    }
    static mora::GlobalData* store() { return mora::GlobalData::getInstance(); }
    static mora::RoleData* role() { return store()->getRoleData(); }

    // A new role of the class, the way role creation makes it; the client holds it as the
    // enter answer would load it.
    void newRole(const std::string& name, int occupation) {
        auto user = storage_->createAccount(name, "-", now_);
        ASSERT_TRUE(user);
        mserver::RoleFactory::NewRole fresh;
        fresh.serverId = 1;
        fresh.userId = *user;
        fresh.name = name;
        fresh.occupation = occupation;
        fresh.arenaRank = storage_->lowestArenaRank(1) + 1;
        fresh.now = now_;
        fresh.roleId = storage_->insertRole(1, *user, name, now_);
        mserver::RoleRow row = mserver::RoleFactory::create(*config_, fresh);
        fights_->created(row);
        storage_->saveRole(row);
        roleId_ = row.roleId;
        roleName_ = name;
        load();
    }
    mserver::RoleRow row() const { return *storage_->findRoleById(roleId_); }
    // What "enter" gives the client: the record, the bag and the last map.
    void load() {
        const mserver::RoleRow r = row();
        const json state = json::parse(r.state);
        apply("role", json::parse(r.record));
        apply("equipBag", state.value("equipBag", json::array()));
        apply("lastLoginMapId", state.value("lastLoginMapId", json(0)));
    }
    void apply(const std::string& kind, const json& value) {
        mora::StoreChanges::Change change;
        ASSERT_EQ(mora::StoreChanges::read(kind, value, change), mora::StoreChanges::Result::Ok)
            << kind;
        change.apply(*store());
    }
    // Changes the stored role between two sessions.
    void edit(const std::function<void(json& record, json& state)>& change) {
        mserver::RoleRow r = row();
        json record = json::parse(r.record), state = json::parse(r.state);
        change(record, state);
        r.record = record.dump();
        r.state = state.dump();
        r.level = record.at("level");
        storage_->saveRole(r);
        load();
    }
    // The role grown to the level as fights would grow it and about to rise again, the map
    // open, its boss challenges back, and every learned active skill in its battle order.
    void ready(int mapIndex, int level) {
        edit([&](json& record, json& state) {
            int64_t exp = -record.value("exp", int64_t{0});
            for (int l = record.at("level").get<int>(); l < level; ++l)
                exp += *config_->expToNext(l);
            if (exp > 0) {
                mserver::RoleProgress::addExp(record, state, exp, *config_, tables_->rules);
            }
            // On the brink of the next level, so that the map's first won fight lifts it.
            if (auto need = config_->expToNext(record.at("level").get<int>())) {
                record["exp"] = *need - 1;
            }
            record["bossId"] = std::max<int64_t>(record.at("bossId").get<int64_t>(), mapIndex + 1);
            record["bossChallengeNum"] = 3;
            json order = json::array();
            for (const auto& learned : state.value("skillList", json::array())) {
                const auto* s = config_->skillLevel(learned.at("skillId"));
                if (s && s->active && order.size() < 4) order.push_back(s->id);
            }
            while (order.size() < 4) order.push_back(0);
            state["settingSkills"] = order;
        });
    }

    // One answer of the service, through the wire into the client's store.
    json deliver(const mserver::Answer& answer) {
        const std::string line = answer.toLine();
        std::string error;
        auto wire = mora::WireAnswer::parse(line, &error);
        EXPECT_TRUE(wire) << error << "\n" << line;
        if (wire) wire->apply();
        return json::parse(line);
    }
    static bool has(const json& answer, const std::string& kind) {
        for (const auto& c : answer.at("changes"))
            if (c.at("kind") == kind) return true;
        return false;
    }
    mserver::Request request(const std::string& op, json args, int code = 0) {
        mserver::Request r;
        r.op = op;
        r.seq = ++seq_;
        r.code = code;
        r.args = std::move(args);
        return r;
    }
    // Past the replay window of the last record, so the next request is fought.
    void rest() { now_ += 600; }

    // A map fight or a map-boss fight, told and checked.
    void fight(int mapIndex, bool boss) {
        rest();
        const int levelBefore = role()->getLevel();
        const int goldBefore = role()->getGold();
        const int bagBefore = store()->getEquipItemCount();
        json answer =
            boss ? deliver(fights_->bossFight(
                       roleId_,
                       request("package",
                               {{"role_id", roleId_}, {"map_id", mapIndex + 1}, {"type", 0}}, 104)))
                 : deliver(fights_->mapFight(
                       roleId_, request("setBattle", {{"mapType", 0}, {"mapIndex", mapIndex}})));
        ASSERT_TRUE(has(answer, "battle")) << answer.dump();
        ++fought_;
        if (has(answer, "offline")) {
            tellOffline(offlineGold_, offlineBag_, offlineLevel_);
        }
        // The panels read the record: it must carry the level the role has now, also after
        // time away or a quick battle raised it.
        ASSERT_GE(store()->getBattleRoleNumber(), 2);
        EXPECT_EQ(store()->getBattleRoleName(0), roleName_);
        EXPECT_EQ(store()->getBattleRoleLevel(0), levelBefore);
        tell();
        const int gold = role()->getGold() - goldBefore;
        if (store()->getBattleResultWinTeam() == 0) {
            ++won_;
            // "获得金钱" and the hub's floating gain show this figure.
            EXPECT_EQ(store()->getBattleResultGold(), gold);
            EXPECT_EQ(shownGold_, gold);
            EXPECT_EQ(store()->getEquipItemCount() - bagBefore,
                      store()->getBattleResultEquipListCount());
        } else {
            EXPECT_EQ(gold, 0);
        }
        levelled_ += store()->getBattleResultIsUpLevel() != 0 ? 1 : 0;
    }

    // Time away: the service fights it at the next entering; the first fight tells it.
    void away(int64_t seconds) {
        rest();
        offlineGold_ = role()->getGold();
        offlineBag_ = static_cast<int>(json::parse(row().state).at("equipBag").size());
        offlineLevel_ = role()->getLevel();
        fights_->left(roleId_);
        now_ += seconds;
        mserver::RoleRow r = row();
        fights_->entered(r, true);
        load();
        offlineGold_ = role()->getGold() - offlineGold_;
        offlineBag_ =
            static_cast<int>(json::parse(row().state).at("equipBag").size()) - offlineBag_;
        offlineLevel_ = role()->getLevel() > offlineLevel_ ? role()->getLevel() : 0;
    }
    void quickBattle(int mapIndex) {
        const int gold = role()->getGold();
        const int bag = store()->getEquipItemCount();
        const int level = role()->getLevel();
        json answer = deliver(fights_->quickBattle(
            roleId_, request("setQuickBattle", {{"mapType", 0}, {"mapIndex", mapIndex}})));
        ASSERT_TRUE(has(answer, "offline")) << answer.dump();
        tellOffline(role()->getGold() - gold, store()->getEquipItemCount() - bag,
                    role()->getLevel() > level ? role()->getLevel() : 0);
    }

    // The record of the last "Start_Battle", told as the battle layer tells it.
    void tell() {
        mora::BattleFighterTable table;
        std::set<std::string> foes;
        for (int i = 0; i < store()->getBattleRoleNumber(); ++i) {
            const int pos = store()->getBattleRolePos(i);
            table[pos].pos = pos;
            table[pos].name = store()->getBattleRoleName(i);
            if (store()->getBattleRoleTeam(i) == 1) foes.insert(store()->getBattleRoleName(i));
        }
        words_->setBattleTable(table);
        for (int i = 0; i < store()->getBattleRoleNumber(); ++i) {
            if (store()->getBattleRoleTeam(i) == 1)
                words_->setEnemyMsg(store()->getBattleRoleName(i));
        }
        for (const auto& line : takeLines()) {
            const std::string text = textOf(line);
            auto m = match(text, "^你遇见了(.+)$");
            ASSERT_TRUE(m) << text;
            EXPECT_TRUE(foes.count((*m)[1].str())) << text;
        }
        for (int r = 0; r < store()->getBattleRoundNumber(); ++r) {
            for (int a = 0; a < store()->getBattleAttackNumber(r); ++a) {
                for (int x = 0; x < store()->getBattleActionNumber(r, a); ++x) {
                    words_->setAttackMsg(r, a, x);
                }
                for (const auto& line : takeLines()) readAction(line, r, a, foes);
            }
        }
        words_->setEndMsg(store()->getBattleResultWinTeam() == 0 ? "win" : "lose");
        if (store()->getBattleResultIsUpLevel() != 0) words_->setEndMsg("levelUp");
        shownGold_ = -1;
        for (const auto& line : takeLines()) readResult(line);
        words_->setBattleTable({});
    }
    std::vector<mora::BattleSentence> takeLines() {
        std::vector<mora::BattleSentence> lines = words_->getEnemyElementList();
        for (const auto& l : words_->getFightElementList()) lines.push_back(l);
        for (const auto& l : words_->getEndElementList()) lines.push_back(l);
        words_->resetElementList();
        words_->resetBattleInfoList();
        for (const auto& line : lines) {
            const std::string text = textOf(line);
            EXPECT_FALSE(hasEmptyTag(line)) << text;
            EXPECT_EQ(text.find("(null)"), std::string::npos) << text;
            EXPECT_FALSE(match(text, ".*\\{[a-z]=\\[.*")) << text;
            EXPECT_EQ(text.find("]}"), std::string::npos) << text;
            // The own character is always "你", never named.
            EXPECT_EQ(text.find(roleName_), std::string::npos) << text;
        }
        return lines;
    }

    // A sentence of one attack. Names are "你" or a foe of this fight.
    void readAction(const mora::BattleSentence& line, int round, int attack,
                    const std::set<std::string>& foes) {
        const std::string text = textOf(line);
        SCOPED_TRACE(text);
        auto named = [&](const std::string& name) {
            EXPECT_TRUE(name == "你" || foes.count(name)) << name;
        };
        // One side of a blow is the own character, the other a foe.
        auto blow = [&](const std::string& actor, const std::string& target) {
            named(actor);
            named(target);
            EXPECT_NE(actor == "你", target == "你");
        };
        if (auto m = match(text,
                           "^(.+)使用了(.+)对(.+)造成了伤害，血量-(\\d+)( 法力-(\\d+))?"
                           "(\\((.+)\\))?$")) {
            ++hits_;
            blow((*m)[1], (*m)[3]);
            const std::string effect = (*m)[8];
            if (effect.empty() || effect == "闪避" || effect == "暴击") return;
            // A bracketed buff belongs to this attack: the shield that took MP, or a buff
            // the hit laid on the side it struck.
            bool laid = false;
            for (int x = 0; x < store()->getBattleActionNumber(round, attack); ++x) {
                const auto* a = store()->getBattleRecord()->getAction(round, attack, x);
                if (a->atkTeam == a->destTeam) continue;
                if (effect == "护体" && a->type == MP_CHANGE) laid = true;
                if (a->type == ADD_BUFF) {
                    const auto* buff = words_->getSkillDataHandler()->getBuffItemById(a->value);
                    laid |= buff && buff->getName() == effect;
                }
            }
            EXPECT_TRUE(laid) << "a buff told with a hit that did not lay it";
            ++buffsTold_;
            return;
        }
        if (auto m = match(text, "^(.+)触发了(连击|反震)对(.+)造成-(\\d+)伤害$")) {
            blow((*m)[1], (*m)[3]);
            return;
        }
        if (auto m = match(text, "^(.+)触发了(.+),对(.+)(连击|反震)了-(\\d+)伤害$")) {
            blow((*m)[1], (*m)[3]);
            return;
        }
        if (auto m = match(text, "^(.+)已死亡，触发了重生，回复了(\\d+)血量$")) {
            named((*m)[1]);
            return;
        }
        EXPECT_FALSE(match(text, "^.+触发了.+，对.+造成了\\(.+\\)$"))
            << "a passive aimed at its holder";
        if (auto m = match(text, "^(.+)触发了(.+)，回复了(\\d+)血量$")) {
            named((*m)[1]);
            ++heals_;
            return;
        }
        if (auto m = match(text, "^(.+)获得了有益效果\\((.+)\\)$")) {
            named((*m)[1]);
            return;
        }
        if (auto m = match(text, "^(.+)使用了(.+)$")) {
            named((*m)[1]);
            return;
        }
        ADD_FAILURE() << "a sentence of no known kind";
    }

    void readResult(const mora::BattleSentence& line) {
        const std::string text = textOf(line);
        SCOPED_TRACE(text);
        if (match(text, "^你(获胜|失败|升级)了$")) return;
        if (match(text, "^获得经验:(\\d+)$")) return;
        if (auto m = match(text, "^获得金钱:(\\d+)$")) {
            shownGold_ = static_cast<int>(number((*m)[1]));
            return;
        }
        if (match(text, "^获得物品:(.+ x[1-9]\\d*)+$")) return;
        auto pieces = [&](int count) {
            // One coloured run per piece, each named.
            int listed = 0;
            for (size_t i = 1; i < line.size(); i += 2) ++listed;
            EXPECT_EQ(listed, count);
        };
        if (match(text, "^获得装备:.+$")) return pieces(store()->getBattleResultEquipListCount());
        if (match(text, "^自动卖出装备:.+$")) {
            return pieces(store()->getBattleResultSoldEquipListCount());
        }
        ADD_FAILURE() << "a result sentence of no known kind";
    }

    // The offline summary: its counts agree with its lists and with what was credited.
    void tellOffline(int gold, int kept, int newLevel) {
        ++summaries_;
        words_->setOfflineData(store()->getOfflineData());
        const auto& lines = words_->getOfflineElementList();
        std::map<std::string, int64_t> figures;
        int64_t pieces = 0;
        for (const auto& line : lines) {
            const std::string text = textOf(line);
            SCOPED_TRACE(text);
            EXPECT_FALSE(hasEmptyTag(line));
            if (match(text, "^你在离线的 \\d\\d+:\\d\\d:\\d\\d 内$")) continue;
            if (auto m = match(text, "^你在地图(.+)战斗了(\\d+)次$")) {
                EXPECT_EQ((*m)[1].str(),
                          store()->getMapName(store()->getLastLoginMapId()).value_or(""));
                continue;
            }
            if (auto m = match(text, "^获得:(白|绿|蓝|紫|金)色装备 X(\\d+)$")) {
                EXPECT_GT(number((*m)[2]), 0) << "a quality line at zero";
                pieces += number((*m)[2]);
                continue;
            }
            auto m = match(text,
                           "^(等级提升到|消灭怪物|获得经验|获得金币|获得物品|其中，卖出装备|"
                           "卖出得到金币):(\\d+)$");
            ASSERT_TRUE(m) << "an offline line of no known kind";
            figures[(*m)[1]] = number((*m)[2]);
        }
        words_->resetOfflineElementList();
        // The pieces counted by quality are the pieces kept and the pieces sold.
        ASSERT_TRUE(figures.count("其中，卖出装备"));
        EXPECT_EQ(pieces, kept + figures["其中，卖出装备"]);
        EXPECT_EQ(figures["获得金币"] + figures["卖出得到金币"], gold);
        if (newLevel > 0) {
            EXPECT_EQ(figures["等级提升到"], newLevel);
        } else {
            EXPECT_FALSE(figures.count("等级提升到"));
        }
    }

    engine::test::TestApp app;
    int64_t now_ = 1717200000;
    int64_t seq_ = 0;
    std::unique_ptr<mserver::GameConfig> config_;
    std::unique_ptr<mserver::BattleTables> tables_;
    std::unique_ptr<mserver::Storage> storage_;
    std::unique_ptr<mserver::FightService> fights_;
    mora::BattleWordDataHandler* words_ = nullptr;
    int64_t roleId_ = 0;
    std::string roleName_;

    int shownGold_ = -1;
    int offlineGold_ = 0, offlineBag_ = 0, offlineLevel_ = 0;
    int fought_ = 0, won_ = 0, levelled_ = 0, hits_ = 0, heals_ = 0;
    int buffsTold_ = 0, summaries_ = 0;
};

TEST_F(FightRecordsReadRight, EveryClassFromTheFirstMapToTheLast) {
    const char* names[] = {"", "战神无双", "法天象地", "道法自然"};
    for (int occupation = 1; occupation <= 3; ++occupation) {
        SCOPED_TRACE(names[occupation]);
        ASSERT_NO_FATAL_FAILURE(newRole(names[occupation], occupation));
        for (int map = 0; map < store()->getMapCount(); ++map) {
            SCOPED_TRACE("map " + std::to_string(map));
            ASSERT_NO_FATAL_FAILURE(ready(map, store()->getMapLevel(map)));
            if (map % 4 == 1) away(3 * 3600 + 17);
            if (map % 4 == 3) {
                ASSERT_NO_FATAL_FAILURE(quickBattle(map));
            }
            for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(fight(map, false));
            ASSERT_NO_FATAL_FAILURE(fight(map, true));
        }
    }
    // The run saw what it is meant to check.
    EXPECT_GE(fought_, 250);
    EXPECT_GT(won_, fought_ / 2);
    EXPECT_LT(won_, fought_);
    EXPECT_GT(levelled_, 0);
    EXPECT_GT(hits_, 1000);
    EXPECT_GT(heals_, 0);
    EXPECT_GT(buffsTold_, 0);
    EXPECT_GE(summaries_, 20);
}

}  // namespace

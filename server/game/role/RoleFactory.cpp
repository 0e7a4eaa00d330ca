/*
 * Builds the stored row of a brand-new role and computes power from a record's attributes.
 * create() starts from the class's level 1 growth, adds the account, shop and daily fields, and
 * works out power from the result. It then fills a separate state with bags and skills, and dumps
 * both as JSON text into the row. Nothing is written to storage here; the caller saves the row.
 */
#include "server/game/role/RoleFactory.h"

#include <stdexcept>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/role/ClassGrowth.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr auto field = StoredJson::integer;

}  // namespace

// Each division drops its fraction on its own group's sum, not per attribute. With hp 105, mp 50,
// luck 2 and crit 250 and the rest 0, that is 155 / 10 = 15, plus 40, plus 250 / 100 = 2, so 57.
int64_t RoleFactory::power(const json& r) {
    int64_t attack = field(r, "pAttack_min") + field(r, "pAttack_max") + field(r, "mAttack_min") +
                     field(r, "mAttack_max") + field(r, "tAttack_min") + field(r, "tAttack_max");
    int64_t defence = field(r, "pDefence_min") + field(r, "pDefence_max") +
                      field(r, "mDefence_min") + field(r, "mDefence_max") +
                      field(r, "tDefence_min") + field(r, "tDefence_max");
    // Rates are in hundredths of a percent: one percent of a rate weighs as one point.
    int64_t rates = field(r, "crit") + field(r, "critDam") + field(r, "vertigo") +
                    field(r, "manaprevent") + field(r, "reincarnate") + field(r, "drainlife");
    return (field(r, "hp") + field(r, "mp")) / 10 + attack / 2 + defence / 2 +
           field(r, "luck") * 20 + field(r, "accuracy") + field(r, "dodge") + rates / 100;
}

RoleRow RoleFactory::create(const GameConfig& config, const NewRole& role) {
    auto attributes = ClassGrowth::attributes(role.occupation, 1);
    auto expMax = config.expToNext(1);
    if (!attributes || !expMax) throw std::runtime_error("no level 1 for the class");

    // The growth attributes come first because power() below reads them from this record.
    json record = *attributes;
    record["roleId"] = role.roleId;
    record["name"] = role.name;
    record["level"] = 1;
    record["exp"] = 0;
    record["exp_max"] = *expMax;
    record["occupation"] = role.occupation;
    record["sex"] = role.sex;
    record["vip"] = 0;
    record["vipExp"] = 0;
    record["gold"] = kStartGold;
    record["gem"] = kStartGem;
    // No recharge yet: the first-charge offer is open and there is no reward to claim.
    record["chargeDouble"] = 1;
    record["chargeFirst"] = 0;
    record["bossId"] = 1;
    record["bossChallengeNum"] = kDailyBossChallenges;
    record["quickBattleBuy"] = kDailyQuickBattles;
    record["challengeNumber"] = kDailyArenaChallenges;
    record["challengeBuy"] = kArenaChallengeBuys;
    record["arenaRanking"] = role.arenaRank;
    record["pkNumber"] = kDailyPkNumber;
    for (const char* badge : {"newLuck", "newAchieve", "newActivity", "newMail"}) {
        record[badge] = 0;
    }
    record["packageCapacity"] = kPackageCapacity;
    record["soulCapacity"] = kSoulCapacity;
    record["totalCharge"] = 0;
    record["totalCost"] = 0;
    // Both values are text, since RoleExtend::number() reads a JSON number here as 0.
    record["extend"] = {{"online_gift", "0"}, {"online_gift_time", std::to_string(role.now)}};
    record["power"] = power(record);

    json skills = json::array();
    json setting = json::array();
    for (const auto& skill : config.startingSkills(role.occupation)) {
        skills.push_back({{"skillId", skill.id}, {"exp", 0}});
        // The first four active skills fill the battle slots in table order; the others are
        // learned without a slot. Two active skills with ids a and b give a, b, 0, 0.
        if (skill.active && setting.size() < 4) setting.push_back(skill.id);
    }
    while (setting.size() < 4) setting.push_back(0);
    // skills is moved from here and must not be read afterwards.
    json state = {{"equipBag", json::array()},     {"wearEquip", json::array()},
                  {"tools", json::array()},        {"soulBag", json::array()},
                  {"wearSoul", json::array()},     {"skillList", std::move(skills)},
                  {"settingSkills", setting},      {"lastLoginMapId", 0},
                  {"colorSettings", {0, 0, 0, 0}}, {"vipBought", json::array()}};

    RoleRow row;
    row.roleId = role.roleId;
    row.serverId = role.serverId;
    row.userId = role.userId;
    row.name = role.name;
    row.level = 1;
    // The row's own columns repeat values of the record, so a change to one of them here has to be
    // made in both.
    row.power = record["power"].get<int64_t>();
    row.arenaRank = role.arenaRank;
    row.record = record.dump();
    row.state = state.dump();
    return row;
}

}  // namespace mserver

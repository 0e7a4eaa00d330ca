/*
 * Builds the Fighter values that a fight reads, either from a role's JSON or from a monster row.
 * Role data is not taken on trust: numbers are read through one tolerant helper, then held to the
 * ranges the fight relies on, such as a maximum not below its minimum. Monster rows are instead
 * scaled by the percents of their side. Both leave the entry HP and MP at their defaults, so the
 * fighter starts full unless the caller sets them.
 */
#include "server/game/fight/FighterBuilder.h"

#include <algorithm>

namespace mserver {
namespace {

using nlohmann::json;

// A missing, non-integer or negative value reads as 0, so callers only need to handle lower limits
// above 0.
int64_t field(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? std::max<int64_t>(0, it->get<int64_t>())
                                                         : 0;
}

}  // namespace

Fighter FighterBuilder::fromRole(const json& record, const json& state, const BattleRules& rules) {
    const auto& n = rules.numbers();
    Fighter f;
    f.name = record.value("name", json()).is_string() ? record["name"].get<std::string>() : "";
    f.level = static_cast<int>(std::clamp<int64_t>(field(record, "level"), 1, 1000));
    f.type = 0;
    f.occupation = static_cast<int>(std::clamp<int64_t>(field(record, "occupation"), 1, 3));
    f.sex = field(record, "sex") == 1 ? 1 : 0;
    f.hp = std::max<int64_t>(1, field(record, "hp"));
    f.mp = field(record, "mp");
    // Occupations 1 to 3 become kinds 0 to 2, which index the attack and defence arrays in the
    // same order as the key prefixes below.
    f.attackKind = f.occupation - 1;
    const char* kinds[] = {"p", "m", "t"};
    for (size_t k = 0; k < 3; ++k) {
        const std::string p = kinds[k];
        f.attackMin[k] = field(record, (p + "Attack_min").c_str());
        f.attackMax[k] = std::max(f.attackMin[k], field(record, (p + "Attack_max").c_str()));
        f.defenceMin[k] = field(record, (p + "Defence_min").c_str());
        f.defenceMax[k] = std::max(f.defenceMin[k], field(record, (p + "Defence_max").c_str()));
    }
    f.accuracy = field(record, "accuracy");
    f.dodge = field(record, "dodge");
    f.crit = field(record, "crit");
    f.critDam = field(record, "critDam");
    f.vertigo = field(record, "vertigo");
    f.reincarnate = field(record, "reincarnate");
    f.manaprevent = field(record, "manaprevent");
    f.drainlife = field(record, "drainlife");
    // Luck adds to a base rate up to a limit: base 500 with 30 luck at 10 each gives 800.
    f.doubleHit =
        std::min(n.doubleHitBase + field(record, "luck") * n.doubleHitPerLuck, n.doubleHitMax);
    f.strikeBack = n.strikeBackRate;

    if (auto it = state.find("settingSkills"); it != state.end() && it->is_array()) {
        for (const auto& id : *it) {
            // The range check comes before the narrowing to int. Order and duplicates are kept,
            // and ids without a usable row are passed over later by the fight's skill choice.
            if (id.is_number_integer() && id.get<int64_t>() > 0 && id.get<int64_t>() <= INT32_MAX) {
                f.skillOrder.push_back(id.get<int>());
            }
        }
    }
    if (auto it = state.find("skillList"); it != state.end() && it->is_array()) {
        for (const auto& learned : *it) {
            const int64_t id = learned.is_object() ? field(learned, "skillId") : 0;
            if (id <= 0 || id > INT32_MAX) continue;
            const auto* row = rules.skill(static_cast<int>(id));
            // Active skills are left out here; they fight only through the battle order.
            if (row && !row->active && row->occupation == f.occupation &&
                rules.passive(row->line)) {
                f.passives.push_back(row->id);
            }
        }
    }
    return f;
}

Fighter FighterBuilder::fromMonster(const BattleRules::Monster& m, const BattleRules::Side& side) {
    Fighter f;
    f.name = m.name;
    f.level = m.level;
    f.type = 1;
    f.tag = m.id;
    f.hp = std::max<int64_t>(1, m.hp * side.hpPercent / 100);
    f.mp = m.mp;
    f.attackKind = side.attackKind;
    // Only the slot of the side's attack kind is filled, as the fight reads no other for this
    // attacker. Defence goes into all three slots, because there the opponent's kind decides which
    // is read.
    const auto k = static_cast<size_t>(side.attackKind);
    f.attackMin[k] = m.attackMin * side.attackPercent / 100;
    f.attackMax[k] = m.attackMax * side.attackPercent / 100;
    f.defenceMin.fill(m.defenceMin);
    f.defenceMax.fill(m.defenceMax);
    f.accuracy = side.accuracyBase + side.accuracyPerLevel * m.level;
    f.dodge = side.dodgeBase + side.dodgePerLevel * m.level;
    f.crit = side.crit;
    f.critDam = side.critDam;
    f.doubleHit = side.doubleHit;
    f.strikeBack = side.strikeBack;
    f.vertigo = side.vertigo;
    f.reincarnate = side.reincarnate;
    f.manaprevent = side.manaprevent;
    f.drainlife = side.drainlife;
    f.exp = m.exp;
    f.gold = m.gold;
    return f;
}

}  // namespace mserver

/*
 * Builds a fight's record from JSON and answers index queries on it. fromJson reads fighters, then
 * rounds as nested arrays of attacks and actions, then the result with its loot; each part may be
 * absent, but one malformed element refuses the whole record. The tables are optional and only
 * supply rows for equipment and tools. The getters below accept any index: each count checks the
 * level above it, so an index outside gives 0, nullptr or an empty fighter.
 */
#include "native/battle/BattleRecord.h"

#include "native/store/ConfigTables.h"

namespace mora {
namespace {

bool readAction(const Json& v, BattleRecord::Action& a) {
    return v.is_object() && JsonRead::field(v, "atkTeam", a.atkTeam) &&
           JsonRead::field(v, "destTeam", a.destTeam) && JsonRead::field(v, "atker", a.atker) &&
           JsonRead::field(v, "dest", a.dest) && JsonRead::field(v, "type", a.type) &&
           JsonRead::field(v, "skill", a.skill) && JsonRead::field(v, "passive", a.passive) &&
           JsonRead::field(v, "value", a.value);
}

bool readFighter(const Json& v, BattleRecord::Fighter& f, bool& hasPos) {
    // Noted apart from the read, because a missing "pos" passes and leaves the default, which
    // can't be told from a sent number afterwards.
    hasPos = v.is_object() && v.contains("pos");
    return v.is_object() && JsonRead::field(v, "team", f.team) &&
           JsonRead::field(v, "pos", f.pos) && JsonRead::field(v, "name", f.name) &&
           JsonRead::field(v, "level", f.level) && JsonRead::field(v, "hp", f.hp) &&
           JsonRead::field(v, "mp", f.mp) && JsonRead::field(v, "type", f.type) &&
           JsonRead::field(v, "occupation", f.occupation) && JsonRead::field(v, "sex", f.sex) &&
           JsonRead::field(v, "tag", f.tag);
}

bool readEquips(const Json& result, const char* key, ConfigTables* config,
                std::vector<engine::RefPtr<EquipItem>>& out) {
    auto it = result.find(key);
    // A missing list means no items, but a value that is no array is an error.
    if (it == result.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& e : *it) {
        int equipId = 0;
        if (!e.is_object() || !JsonRead::field(e, "equipId", equipId)) return false;
        // The id is read ahead of the item only to find its table row; without tables the item is
        // built with a null row.
        auto item = EquipItem::fromWire(e, config ? config->equipById(equipId) : nullptr);
        // Items already pushed stay in out on failure; fromJson then drops the whole record, so no
        // half list gets out.
        if (!item) return false;
        out.push_back(item);
    }
    return true;
}

}  // namespace

engine::RefPtr<BattleRecord> BattleRecord::fromJson(const Json& value, ConfigTables* config) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<BattleRecord> record(new BattleRecord());

    if (auto it = value.find("fighters"); it != value.end()) {
        if (!it->is_array()) return nullptr;
        // Fighters seen so far in each team, including those that brought their own position.
        int members[2] = {0, 0};
        for (const auto& f : *it) {
            Fighter fighter;
            bool hasPos = false;
            // The team must be checked before it indexes members, which has room for teams 0 and 1
            // only.
            if (!readFighter(f, fighter, hasPos) || fighter.team < 0 || fighter.team > 1)
                return nullptr;
            int member = members[fighter.team]++;
            // Tens are the place in the team from 1 and the last digit is the team: the first
            // fighter of team 0 gets 10, the second of team 1 gets 21.
            if (!hasPos) fighter.pos = (member + 1) * 10 + fighter.team;
            record->fighters_.push_back(std::move(fighter));
        }
    }

    if (auto it = value.find("rounds"); it != value.end()) {
        if (!it->is_array()) return nullptr;
        for (const auto& r : *it) {
            // Empty rounds and empty attacks are kept, so the indices match those in the JSON.
            if (!r.is_array()) return nullptr;
            Round round;
            for (const auto& a : r) {
                if (!a.is_array()) return nullptr;
                Attack attack;
                for (const auto& act : a) {
                    Action action;
                    if (!readAction(act, action)) return nullptr;
                    attack.push_back(action);
                }
                round.push_back(std::move(attack));
            }
            record->rounds_.push_back(std::move(round));
        }
    }

    // A record without a result still reads and keeps the default winner and gains.
    if (auto it = value.find("result"); it != value.end()) {
        const Json& result = *it;
        if (!result.is_object() || !JsonRead::field(result, "winTeam", record->winTeam_) ||
            !JsonRead::field(result, "isUpLevel", record->isUpLevel_) ||
            !JsonRead::field(result, "exp", record->exp_) ||
            !JsonRead::field(result, "gold", record->gold_) ||
            !readEquips(result, "equips", config, record->equips_) ||
            !readEquips(result, "sold", config, record->sold_)) {
            return nullptr;
        }
        if (auto t = result.find("tools"); t != result.end()) {
            if (!t->is_array()) return nullptr;
            for (const auto& e : *t) {
                int toolsId = 0;
                int quantity = 0;
                if (!e.is_object() || !JsonRead::field(e, "toolsId", toolsId) ||
                    !JsonRead::field(e, "quantity", quantity)) {
                    return nullptr;
                }
                record->tools_.push_back(ToolsItem::stack(
                    toolsId, quantity, config ? config->toolsById(toolsId) : nullptr));
            }
        }
    }
    return record;
}

const BattleRecord::Fighter& BattleRecord::fighter(int i) const {
    // Shared by all records and never changed, so the reference stays valid even for a bad index.
    static const Fighter none;
    return i >= 0 && i < getBattleRoleNumber() ? fighters_[static_cast<size_t>(i)] : none;
}

int BattleRecord::getBattleAttackNumber(int round) const {
    if (round < 0 || round >= getBattleRoundNumber()) return 0;
    return static_cast<int>(rounds_[static_cast<size_t>(round)].size());
}

int BattleRecord::getBattleActionNumber(int round, int attack) const {
    // A bad round needs no check of its own: its attack count is 0, so every attack from 0 up is
    // refused before rounds_ is indexed.
    if (attack < 0 || attack >= getBattleAttackNumber(round)) return 0;
    return static_cast<int>(
        rounds_[static_cast<size_t>(round)][static_cast<size_t>(attack)].size());
}

const BattleRecord::Action* BattleRecord::getAction(int round, int attack, int action) const {
    if (action < 0 || action >= getBattleActionNumber(round, attack)) return nullptr;
    // Points into the record's own storage, so it must not be used after the record is gone.
    return &rounds_[static_cast<size_t>(round)][static_cast<size_t>(attack)]
                   [static_cast<size_t>(action)];
}

}  // namespace mora

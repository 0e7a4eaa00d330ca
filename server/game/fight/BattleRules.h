#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

// The rules of fights: the numbers of battle_rules.json, what each skill line, passive and
// buff does, and the skill, buff, monster and map rows of the shared tables they refer to.
class BattleRules {
public:
    enum class Target { Enemy, Enemies, Self };
    enum class BuffKind { Marker, Stun, Dot, Hot, Defence, ManaShield };
    enum class PassiveEffect { Drain, MpBoost };

    struct SkillRow {
        int id = 0;
        int line = 0;  // the id of the line's first level
        int level = 1;
        int occupation = 0;
        int roleLevel = 1;
        bool active = true;
        int64_t energy = 0;
    };
    // Percents grow by their per-level step for every skill level above 1.
    struct SkillEffect {
        Target target = Target::Enemy;
        int64_t percent = 100;
        int64_t perLevel = 0;
        int buff = 0;
        int64_t buffChance = 10000;
        int64_t buffPercent = 0;
        int64_t buffPerLevel = 0;
        int64_t ignoreDefence = 0;
        int64_t critBonus = 0;
    };
    struct Passive {
        PassiveEffect effect = PassiveEffect::Drain;
        int64_t chance = 10000;
        int64_t percent = 0;
        int64_t perLevel = 0;
    };
    struct Buff {
        BuffKind kind = BuffKind::Marker;
        int rounds = 1;
    };
    struct Monster {
        int id = 0;
        std::string name;
        int level = 1;
        int64_t hp = 1, mp = 0;
        int64_t attackMin = 0, attackMax = 0;
        int64_t defenceMin = 0, defenceMax = 0;
        int64_t exp = 0, gold = 0;
    };
    struct Map {
        int id = 0;
        int level = 1;
        std::vector<int> monsters;  // only ids with a monster row
        int boss = 0;               // 0 when the boss has no monster row
    };
    // How monsters and bosses fight beyond their rows.
    struct Side {
        int64_t hpPercent = 100, attackPercent = 100;
        int attackKind = 0;
        int64_t accuracyBase = 0, accuracyPerLevel = 0, dodgeBase = 0, dodgePerLevel = 0;
        int64_t crit = 0, critDam = 0, doubleHit = 0, strikeBack = 0;
        int64_t vertigo = 0, reincarnate = 0, manaprevent = 0, drainlife = 0;
    };
    struct Numbers {
        int maxRounds = 30;
        int64_t tenthsPerTick = 22, pauseSeconds = 10, restSeconds = 11;
        int64_t hitBase = 9000, hitPerPoint = 100, hitMin = 5000, hitMax = 10000;
        int64_t defencePercent = 100, minDamagePercent = 10;
        int64_t critMax = 8000;
        int64_t doubleHitBase = 0, doubleHitPerLuck = 0, doubleHitMax = 0, doubleHitPercent = 50;
        int64_t strikeBackRate = 0, strikeBackPercent = 0;
        int64_t manaShieldPercent = 0;
        int64_t rebirthHpPercent = 30;
        int stunBuff = 0;
        int64_t secondMonsterChance = 0;
        int64_t secondMonsterFromMapLevel = 0;
        Side monster, boss;
        int64_t offlineMinSeconds = 60, offlineMaxSeconds = 86400, offlineMaxFights = 5000;
        int64_t quickBattleSeconds = 7200;
    };

    // Empty, with the reason in error, when a table is missing or a rule is unusable.
    static std::optional<BattleRules> load(const std::filesystem::path& dir, std::string& error);
    // From parsed tables, for tests; the arrays are the rows of skill, buff, monster and maps.
    static std::optional<BattleRules> fromJson(const nlohmann::json& rules,
                                               const nlohmann::json& skills,
                                               const nlohmann::json& buffs,
                                               const nlohmann::json& monsters,
                                               const nlohmann::json& maps, std::string& error);

    const Numbers& numbers() const { return numbers_; }
    Numbers& numbers() { return numbers_; }
    const SkillRow* skill(int id) const { return find(skills_, id); }
    const SkillEffect* effect(int line) const { return find(effects_, line); }
    const Passive* passive(int line) const { return find(passives_, line); }
    // Only buffs that do something in a fight and have a row in buff.json.
    const Buff* buff(int id) const { return find(buffs_, id); }
    const Monster* monster(int id) const { return find(monsters_, id); }
    const Map* map(int index) const { return find(maps_, index); }
    int mapCount() const { return static_cast<int>(maps_.size()); }
    // First-level rows of a class's skill lines, which a role learns at their role level.
    std::vector<SkillRow> firstLevels(int occupation) const;

private:
    template <class T>
    static const T* find(const std::map<int, T>& rows, int id) {
        auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    }

    Numbers numbers_;
    std::map<int, SkillRow> skills_;
    std::map<int, SkillEffect> effects_;
    std::map<int, Passive> passives_;
    std::map<int, Buff> buffs_;
    std::map<int, Monster> monsters_;
    std::map<int, Map> maps_;
};

}  // namespace mserver

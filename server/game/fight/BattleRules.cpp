/*
 * Builds the rules from five parsed JSON documents. The shared tables are read first and
 * leniently: an unusable skill, buff or monster row is skipped, and many numbers are clamped. The
 * rules document is then read strictly through Fields objects that share one error string, so the
 * first fault is kept and later reads only give back a minimum or fallback. The order matters:
 * maps look up monsters, the rules' buffs need the rounds of the buff table, and skill effects
 * need the buffs already listed. With an error set, fromJson() returns nothing.
 */
#include "server/game/fight/BattleRules.h"

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kRateMax = 1000000;
constexpr int64_t kValueMax = INT32_MAX;

// Reads the fields of one rules object; the first fault is kept as the error, with its path.
class Fields {
public:
    Fields(const json* object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {
        if (!object_ || !object_->is_object()) fail("is not an object");
    }

    int64_t num(const char* key, int64_t min, int64_t max) { return read(key, min, max, nullptr); }
    int64_t num(const char* key, int64_t min, int64_t max, int64_t fallback) {
        return read(key, min, max, &fallback);
    }
    // A missing key gives an empty text and no error here. Callers compare the word with the ones
    // they know and report an unmatched one themselves.
    std::string text(const char* key) {
        const json* v = field(key);
        if (!v) return {};
        if (!v->is_string()) {
            fail(std::string(key) + " is not a text");
            return {};
        }
        return v->get<std::string>();
    }
    // The child extends the path, so a missing "hit" section is reported as battle_rules.hit: is
    // not an object.
    Fields sub(const char* key) { return Fields(field(key), path_ + "." + key, error_); }
    // A missing list gives null without an error, so callers may treat a list as optional; a value
    // of another type is a fault.
    const json* array(const char* key) {
        const json* v = field(key);
        if (v && !v->is_array()) {
            fail(std::string(key) + " is not an array");
            return nullptr;
        }
        return v;
    }
    bool ok() const { return error_.empty(); }

private:
    // Once an error is set, each lookup finds nothing, so the remaining reads fall through to
    // their minimum or fallback and cannot replace the first message.
    const json* field(const char* key) {
        if (!ok() || !object_ || !object_->is_object()) return nullptr;
        auto it = object_->find(key);
        return it == object_->end() ? nullptr : &*it;
    }
    int64_t read(const char* key, int64_t min, int64_t max, const int64_t* fallback) {
        const json* v = field(key);
        if (!v) {
            if (!fallback && ok()) fail(std::string(key) + " is missing");
            return fallback ? *fallback : min;
        }
        // The type is tested before get(), so a text never reaches the conversion. A number
        // written 2.0 is parsed as floating point and is refused.
        if (!v->is_number_integer() || v->get<int64_t>() < min || v->get<int64_t>() > max) {
            fail(std::string(key) + " is not a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
            return min;
        }
        return v->get<int64_t>();
    }
    void fail(const std::string& what) {
        if (error_.empty()) error_ = path_ + ": " + what;
    }

    const json* object_;
    std::string path_;
    std::string& error_;
};

int attackKind(const std::string& word) {
    if (word == "p") return 0;
    if (word == "m") return 1;
    if (word == "t") return 2;
    return -1;
}

// Needs error and path besides f because the letter of attackKind is checked here, outside Fields.
// If f already failed, the letter comes back unknown too, but the test for an empty error keeps
// the earlier message.
BattleRules::Side readSide(Fields f, std::string& error, const std::string& path) {
    BattleRules::Side s;
    s.hpPercent = f.num("hpPercent", 1, 10000);
    s.attackPercent = f.num("attackPercent", 0, 10000);
    s.attackKind = attackKind(f.text("attackKind"));
    if (s.attackKind < 0 && error.empty()) error = path + ".attackKind: not p, m or t";
    s.accuracyBase = f.num("accuracyBase", 0, kValueMax);
    s.accuracyPerLevel = f.num("accuracyPerLevel", 0, kValueMax);
    s.dodgeBase = f.num("dodgeBase", 0, kValueMax);
    s.dodgePerLevel = f.num("dodgePerLevel", 0, kValueMax);
    s.crit = f.num("crit", 0, kRateMax);
    s.critDam = f.num("critDam", 0, kRateMax);
    s.doubleHit = f.num("doubleHit", 0, kRateMax);
    s.strikeBack = f.num("strikeBack", 0, kRateMax);
    s.vertigo = f.num("vertigo", 0, kRateMax);
    s.reincarnate = f.num("reincarnate", 0, kRateMax);
    s.manaprevent = f.num("manaprevent", 0, kRateMax);
    s.drainlife = f.num("drainlife", 0, kRateMax);
    return s;
}

// Rows of the shared tables: one that cannot be read is skipped, as the client skips it.
constexpr auto rowInt = StoredJson::findInteger;

}  // namespace

std::optional<BattleRules> BattleRules::load(const std::filesystem::path& dir, std::string& error) {
    // The order must match the arguments of fromJson() below, which takes the documents by
    // position.
    const char* names[] = {"battle_rules", "skill", "buff", "monster", "maps"};
    json docs[5];
    for (size_t i = 0; i < 5; ++i) {
        auto doc = StoredJson::file(dir / (std::string(names[i]) + ".json"));
        if (!doc) {
            error = std::string(names[i]) + ".json is missing or not JSON";
            return std::nullopt;
        }
        docs[i] = std::move(*doc);
    }
    return fromJson(docs[0], docs[1], docs[2], docs[3], docs[4], error);
}

std::optional<BattleRules> BattleRules::fromJson(const json& rules, const json& skills,
                                                 const json& buffs, const json& monsters,
                                                 const json& maps, std::string& error) {
    // Fields treats a non-empty error as a failure already met, so text left from an earlier call
    // would make each read give up.
    error.clear();
    for (const json* table : {&skills, &buffs, &monsters, &maps}) {
        if (!table->is_array()) {
            error = "a shared table is not an array of rows";
            return std::nullopt;
        }
    }
    BattleRules out;
    for (const auto& row : skills) {
        auto id = rowInt(row, "id"), level = rowInt(row, "level");
        auto occupation = rowInt(row, "occupation");
        // A level below the id keeps the line worked out from them positive, and also bounds the
        // level before it is narrowed to int.
        if (!id || !level || !occupation || *id <= 0 || *id > kValueMax || *level < 1 ||
            *level >= *id) {
            continue;
        }
        SkillRow s;
        s.id = static_cast<int>(*id);
        s.level = static_cast<int>(*level);
        s.line = s.id - (s.level - 1);
        s.occupation = static_cast<int>(*occupation);
        s.roleLevel = static_cast<int>(
            std::clamp<int64_t>(rowInt(row, "roleLevel").value_or(1), 1, kValueMax));
        s.active = rowInt(row, "type").value_or(1) == 1;
        s.energy = std::clamp<int64_t>(rowInt(row, "use_energy").value_or(0), 0, kValueMax);
        out.skills_[s.id] = s;
    }
    // Serves twice when the rules' buffs are read: to prove that the buff has a row, and to give
    // its rounds when the rule names none. A row with rounds outside 1 to 999 is left out, so a
    // rule for that buff is refused.
    std::map<int, int> buffRounds;
    for (const auto& row : buffs) {
        auto id = rowInt(row, "id"), rounds = rowInt(row, "roundTime");
        if (id && rounds && *id > 0 && *id <= kValueMax && *rounds > 0 && *rounds <= 999) {
            buffRounds[static_cast<int>(*id)] = static_cast<int>(*rounds);
        }
    }
    for (const auto& row : monsters) {
        auto id = rowInt(row, "id"), level = rowInt(row, "level"), hp = rowInt(row, "hp");
        // A missing id, level or hp, an id out of range or an hp of 0 or less drops the row; the
        // numbers read through value() are clamped instead, and are 0 when missing.
        if (!id || !level || !hp || *id <= 0 || *id > kValueMax || *hp <= 0) continue;
        Monster m;
        m.id = static_cast<int>(*id);
        m.name = row.value("name", json()).is_string() ? row["name"].get<std::string>() : "";
        m.level = static_cast<int>(std::clamp<int64_t>(*level, 1, 1000));
        auto value = [&](const char* key) {
            return std::clamp<int64_t>(rowInt(row, key).value_or(0), 0, kValueMax);
        };
        m.hp = std::min<int64_t>(*hp, kValueMax);
        m.mp = value("mp");
        m.attackMin = value("attack_min");
        // The upper bound is raised to the lower one, so the range is never reversed: attack_min
        // 50 with attack_max 30 becomes 50 to 50.
        m.attackMax = std::max(m.attackMin, value("attack_max"));
        m.defenceMin = value("defence_min");
        m.defenceMax = std::max(m.defenceMin, value("defence_max"));
        m.exp = value("exp");
        m.gold = value("gold");
        out.monsters_[m.id] = m;
    }
    // Rows are taken in file order: ids 0, 1, 3 leave two maps, and a repeated id ends the list as
    // well. So each index from 0 up to mapCount() - 1 has a map.
    for (const auto& row : maps) {
        auto id = rowInt(row, "id");
        // Map ids are the indexes 0..n-1; the client cuts the list at the first gap too.
        if (!id || *id != static_cast<int64_t>(out.maps_.size())) break;
        Map m;
        m.id = static_cast<int>(*id);
        m.level = static_cast<int>(std::clamp<int64_t>(rowInt(row, "level").value_or(1), 1, 1000));
        if (auto it = row.find("monsters"); it != row.end() && it->is_array()) {
            for (const auto& monster : *it) {
                // Kept only if the pass above accepted the monster's row. An id listed twice stays
                // twice.
                if (monster.is_number_integer() && out.monster(monster.get<int>())) {
                    m.monsters.push_back(monster.get<int>());
                }
            }
        }
        auto boss = rowInt(row, "boss");
        if (boss && *boss > 0 && *boss <= kValueMax && out.monster(static_cast<int>(*boss))) {
            m.boss = static_cast<int>(*boss);
        }
        out.maps_[m.id] = std::move(m);
    }

    // From here on nothing returns early. After a fault the remaining reads run on, but their
    // values are thrown away by the test at the end.
    Fields f(&rules, "battle_rules", error);
    Numbers& n = out.numbers_;
    n.maxRounds = static_cast<int>(f.num("maxRounds", 1, 1000));
    Fields replay = f.sub("replay");
    n.tenthsPerTick = replay.num("tenthsPerTick", 1, 1000);
    n.pauseSeconds = replay.num("pauseSeconds", 0, 3600);
    n.restSeconds = replay.num("restSeconds", 0, 3600);
    Fields hit = f.sub("hit");
    n.hitBase = hit.num("base", 0, kRateMax);
    n.hitPerPoint = hit.num("perPoint", 0, kRateMax);
    n.hitMin = hit.num("min", 0, 10000);
    // hitMin must be read first, as it is the lower limit here: with min 5000 the max may be 5000
    // to 10000, and 4000 is an error.
    n.hitMax = hit.num("max", n.hitMin, 10000);
    Fields damage = f.sub("damage");
    n.defencePercent = damage.num("defencePercent", 0, 10000);
    n.minDamagePercent = damage.num("minPercent", 0, 100);
    n.critMax = f.sub("critical").num("maxRate", 0, 10000);
    Fields dh = f.sub("doubleHit");
    n.doubleHitBase = dh.num("base", 0, kRateMax);
    n.doubleHitPerLuck = dh.num("perLuck", 0, kRateMax);
    n.doubleHitMax = dh.num("maxRate", 0, 10000);
    n.doubleHitPercent = dh.num("percent", 0, 10000);
    Fields sb = f.sub("strikeBack");
    n.strikeBackRate = sb.num("rate", 0, kRateMax);
    n.strikeBackPercent = sb.num("percent", 0, 10000);
    n.manaShieldPercent = f.sub("manaShield").num("absorbPercent", 0, 100);
    n.rebirthHpPercent = f.sub("rebirth").num("hpPercent", 1, 100);
    n.stunBuff = static_cast<int>(f.num("stunBuff", 1, kValueMax));
    Fields second = f.sub("secondMonster");
    n.secondMonsterChance = second.num("chance", 0, 10000);
    n.secondMonsterFromMapLevel = second.num("fromMapLevel", 0, 1000);
    n.monster = readSide(f.sub("monster"), error, "battle_rules.monster");
    n.boss = readSide(f.sub("boss"), error, "battle_rules.boss");
    Fields offline = f.sub("offline");
    n.offlineMinSeconds = offline.num("minSeconds", 1, kValueMax);
    n.offlineMaxSeconds = offline.num("maxSeconds", n.offlineMinSeconds, kValueMax);
    n.offlineMaxFights = offline.num("maxFights", 1, 100000);
    n.quickBattleSeconds = f.sub("quickBattle").num("seconds", 1, kValueMax);

    if (const json* list = f.array("buffs")) {
        for (size_t i = 0; i < list->size() && error.empty(); ++i) {
            Fields b(&(*list)[i], "battle_rules.buffs[" + std::to_string(i) + "]", error);
            const int id = static_cast<int>(b.num("id", 1, kValueMax));
            const std::string kind = b.text("kind");
            Buff buff;
            if (kind == "marker")
                buff.kind = BuffKind::Marker;
            else if (kind == "stun")
                buff.kind = BuffKind::Stun;
            else if (kind == "dot")
                buff.kind = BuffKind::Dot;
            else if (kind == "hot")
                buff.kind = BuffKind::Hot;
            else if (kind == "defence")
                buff.kind = BuffKind::Defence;
            else if (kind == "manaShield")
                buff.kind = BuffKind::ManaShield;
            else if (error.empty())
                error = "battle_rules.buffs: unknown kind " + kind;
            auto row = buffRounds.find(id);
            if (row == buffRounds.end()) {
                if (error.empty())
                    error = "battle_rules.buffs: buff " + std::to_string(id) +
                            " has no row in buff.json";
                break;
            }
            // The rule's own rounds win over the table: with 3 in buff.json and "rounds" 5 here
            // the buff gets 5, and without the key 3.
            buff.rounds = static_cast<int>(b.num("rounds", 1, 999, row->second));
            out.buffs_[id] = buff;
        }
    }
    // Has to follow the list above. It also catches a rules file without any buffs, since then no
    // id is found; the lookup is tested before its kind is read.
    if (error.empty() && (!out.buff(n.stunBuff) || out.buff(n.stunBuff)->kind != BuffKind::Stun)) {
        error = "battle_rules.stunBuff is not a stun buff";
    }
    if (const json* list = f.array("skills")) {
        for (size_t i = 0; i < list->size() && error.empty(); ++i) {
            Fields s(&(*list)[i], "battle_rules.skills[" + std::to_string(i) + "]", error);
            const int line = static_cast<int>(s.num("line", 1, kValueMax));
            const std::string target = s.text("target");
            SkillEffect e;
            if (target == "enemy")
                e.target = Target::Enemy;
            else if (target == "enemies")
                e.target = Target::Enemies;
            else if (target == "self")
                e.target = Target::Self;
            else if (error.empty())
                error = "battle_rules.skills: unknown target " + target;
            // The fallback depends on the target, so the target is settled first: a skill on its
            // user defaults to 0 percent, one on foes to 100.
            e.percent = s.num("percent", 0, 10000, e.target == Target::Self ? 0 : 100);
            e.perLevel = s.num("perLevel", 0, 10000, 0);
            e.buff = static_cast<int>(s.num("buff", 0, kValueMax, 0));
            e.buffChance = s.num("buffChance", 0, 10000, 10000);
            e.buffPercent = s.num("buffPercent", 0, 10000, 0);
            e.buffPerLevel = s.num("buffPerLevel", 0, 10000, 0);
            e.ignoreDefence = s.num("ignoreDefence", 0, 100, 0);
            e.critBonus = s.num("critBonus", 0, 10000, 0);
            if (error.empty() && e.buff != 0 && !out.buff(e.buff)) {
                error = "battle_rules.skills: line " + std::to_string(line) + " lays buff " +
                        std::to_string(e.buff) + ", which is not listed";
            }
            if (error.empty() && e.target == Target::Self && e.buff == 0) {
                error = "battle_rules.skills: line " + std::to_string(line) +
                        " aims at its user but lays no buff";
            }
            out.effects_[line] = e;
        }
    }
    if (const json* list = f.array("passives")) {
        for (size_t i = 0; i < list->size() && error.empty(); ++i) {
            Fields p(&(*list)[i], "battle_rules.passives[" + std::to_string(i) + "]", error);
            const int line = static_cast<int>(p.num("line", 1, kValueMax));
            const std::string effect = p.text("effect");
            Passive passive;
            if (effect == "drain")
                passive.effect = PassiveEffect::Drain;
            else if (effect == "mpBoost")
                passive.effect = PassiveEffect::MpBoost;
            else if (error.empty())
                error = "battle_rules.passives: unknown effect " + effect;
            passive.chance = p.num("chance", 0, 10000, 10000);
            passive.percent = p.num("percent", 0, 10000);
            passive.perLevel = p.num("perLevel", 0, 10000, 0);
            out.passives_[line] = passive;
        }
    }
    // The single gate for the faults found since the tables were read: with an error set, the
    // caller gets no partly filled rules.
    if (!error.empty()) return std::nullopt;
    return out;
}

// Walks the whole map, so the rows come out by ascending id. The occupation must match exactly.
std::vector<BattleRules::SkillRow> BattleRules::firstLevels(int occupation) const {
    std::vector<SkillRow> rows;
    for (const auto& [id, row] : skills_) {
        if (row.level == 1 && row.occupation == occupation) rows.push_back(row);
    }
    return rows;
}

}  // namespace mserver

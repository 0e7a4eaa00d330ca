/*
 * Plays a fight to its end in memory and writes down each step as an action for the client to
 * replay. Fight::run turns the fighters into Live entries and hands out turns round by round; a
 * turn settles the running buffs, then act picks a skill and strike carries out the blow. The
 * methods share lives_, the random source and out_, the attack being written, to which emit adds.
 * The order of random draws is part of the result: a draw added, dropped or moved shifts the ones
 * after it, and the same seed then gives a different fight.
 */
#include "server/game/fight/FightSimulator.h"

#include <algorithm>

#include "server/game/fight/FightRandom.h"

namespace mserver {
namespace {

using BuffKind = BattleRules::BuffKind;
using Target = BattleRules::Target;

// Apart from stuns, a buff whose rule lasts this many rounds or more is not counted down by
// endRound, so it stays for the whole fight.
constexpr int kEndlessRounds = 99;

// The amount is fixed when the buff is laid, so later changes to the caster do not alter it.
struct ActiveBuff {
    int id = 0;
    BuffKind kind = BuffKind::Marker;
    int roundsLeft = 0;
    int64_t amount = 0;  // HP per round, or a percent, by kind
    int casterPos = 0;
    int skill = 0;
};

// The changing state of one fighter. f points into the caller's vectors, which must stay in place
// until the fight is over.
struct Live {
    const Fighter* f = nullptr;
    int team = 0;
    int pos = 0;
    int64_t hp = 0, mp = 0, maxHp = 0, maxMp = 0;
    bool reborn = false;
    size_t cursor = 0;  // next place in the skill order
    std::vector<ActiveBuff> buffs;

    bool alive() const { return hp > 0; }
    // Finds a buff that still works; one that has run down to 0 rounds is passed over even though
    // it stays listed until its holder's next turn.
    const ActiveBuff* buffOf(BuffKind kind) const {
        for (const auto& b : buffs) {
            if (b.kind == kind && b.roundsLeft > 0) return &b;
        }
        return nullptr;
    }
    // Unlike buffOf, this also counts a buff that has run out but is not yet removed, so the same
    // id cannot be laid twice on one holder before the log has told its end.
    bool has(int id) const {
        return std::any_of(buffs.begin(), buffs.end(), [id](const auto& b) { return b.id == id; });
    }
};

// Level 1 gets the bare percent: 120 with 5 per level gives 130 at level 3.
int64_t leveled(int64_t percent, int64_t perLevel, int level) {
    return percent + perLevel * (level - 1);
}

class Fight {
public:
    Fight(const BattleRules& rules, uint64_t seed)
        : rules_(rules), n_(rules.numbers()), rng_(seed) {}

    FightRecord run(const std::vector<Fighter>& own, const std::vector<Fighter>& enemies);

private:
    void join(const Fighter& f, int team, int member);
    void opening(FightRecord::Attack& attack);
    void turn(Live& a);
    void act(Live& a);
    const BattleRules::SkillRow* pick(Live& a);
    void strike(Live& a, Live& d, int skill, int level, int64_t percent,
                const BattleRules::SkillEffect* effect, bool primary);
    int64_t damage(const Live& a, const Live& d, int64_t percent, int64_t ignoreDefence);
    int64_t shield(Live& a, Live& d, int64_t damage, int skill);
    void drain(Live& a, int64_t dealt, int skill);
    void heal(Live& x, int64_t amount, int skill, int passive);
    // With at, the action goes in at that place of the attack, which then moves past it.
    void addBuff(Live& caster, Live& holder, int id, int skill, int64_t amount,
                 size_t* at = nullptr);
    void fall(Live& d, Live& killer);
    void endRound();
    int winner() const;
    Live& at(int pos);
    Live* firstStanding(int team);
    void emit(const Live& a, const Live& d, ActionKind kind, int64_t value, int skill = 0,
              int passive = 0, size_t* at = nullptr);

    const BattleRules& rules_;
    const BattleRules::Numbers& n_;
    FightRandom rng_;
    // Filled by join before the first round and not resized afterwards, so the Live references
    // passed around stay valid. The fallen stay in it, and index i matches record.fighters[i].
    std::vector<Live> lives_;
    // Points at a local of run's loop, and is null between rounds, when emit writes nothing.
    FightRecord::Attack* out_ = nullptr;
};

FightRecord Fight::run(const std::vector<Fighter>& own, const std::vector<Fighter>& enemies) {
    FightRecord record;
    const size_t ownCount = std::min(own.size(), FightSimulator::kMaxPerSide);
    const size_t enemyCount = std::min(enemies.size(), FightSimulator::kMaxPerSide);
    lives_.reserve(ownCount + enemyCount);
    for (size_t i = 0; i < ownCount; ++i) join(own[i], 0, static_cast<int>(i));
    for (size_t i = 0; i < enemyCount; ++i) join(enemies[i], 1, static_cast<int>(i));
    for (const auto& live : lives_) {
        record.fighters.push_back({live.team, live.pos, live.f->name, live.f->level, live.maxHp,
                                   live.maxMp, live.f->type, live.f->occupation, live.f->sex,
                                   live.f->tag, live.hp, live.mp});
    }
    if (ownCount == 0 || enemyCount == 0) {
        record.winTeam = ownCount == 0 ? 1 : 0;
        return record;
    }

    // lives_ holds the whole own side first, so turns go by sorted indexes instead: two against
    // two gives positions 10, 11, 20, 21, the sides taking turns.
    std::vector<size_t> order(lives_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t x, size_t y) {
        return lives_[x].pos / 10 != lives_[y].pos / 10 ? lives_[x].pos < lives_[y].pos
                                                        : lives_[x].team < lives_[y].team;
    });

    bool opened = false;
    for (int r = 0; r < n_.maxRounds && winner() < 0; ++r) {
        FightRecord::Round round;
        for (size_t index : order) {
            FightRecord::Attack attack;
            out_ = &attack;
            // The opening resets go into the attack of the first turn, ahead of its own actions,
            // so the client has the starting values before anything changes.
            if (!opened) {
                opening(attack);
                opened = true;
            }
            turn(lives_[index]);
            if (!attack.empty()) round.push_back(std::move(attack));
            if (winner() >= 0) break;
        }
        out_ = nullptr;
        endRound();
        if (!round.empty()) record.rounds.push_back(std::move(round));
    }
    // With both sides still standing after the last round winner() is -1, which counts as a win
    // for team 1.
    record.winTeam = winner() == 0 ? 0 : 1;
    for (size_t i = 0; i < lives_.size(); ++i) {
        record.fighters[i].hpLeft = lives_[i].hp;
        record.fighters[i].mpLeft = lives_[i].mp;
    }
    return record;
}

void Fight::join(const Fighter& f, int team, int member) {
    Live live;
    live.f = &f;
    live.team = team;
    live.pos = (member + 1) * 10 + team;
    live.maxHp = std::max<int64_t>(1, f.hp);
    live.maxMp = std::max<int64_t>(0, f.mp);
    // Boosts compound in list order: 200 MP with two boosts of 10 percent becomes 220, then 242.
    // This has to come before mp is set, so that full MP includes them.
    for (int id : f.passives) {
        const auto* row = rules_.skill(id);
        const auto* passive = row ? rules_.passive(row->line) : nullptr;
        if (passive && passive->effect == BattleRules::PassiveEffect::MpBoost) {
            live.maxMp +=
                live.maxMp * leveled(passive->percent, passive->perLevel, row->level) / 100;
        }
    }
    // An entry value of 0 is a real value, not "full": such a fighter enters already fallen.
    // Larger values are cut to the maximum.
    live.hp = f.enterHp >= 0 ? std::min(f.enterHp, live.maxHp) : live.maxHp;
    live.mp = f.enterMp >= 0 ? std::min(f.enterMp, live.maxMp) : live.maxMp;
    lives_.push_back(std::move(live));
}

// Every fighter enters with full HP and MP, or what it carries on with. Passives are not announced:
// the log's one sentence for a passive buff ("你触发了…，对…造成了…") would aim the player's own
// passive at the player, named in the third person. A drain passive shows itself in its heals.
void Fight::opening(FightRecord::Attack& attack) {
    out_ = &attack;
    for (const auto& live : lives_) {
        emit(live, live, ActionKind::ResetHp, live.hp);
        emit(live, live, ActionKind::ResetMp, live.mp);
    }
}

// Order matters here: buffs that ran out go first so they do not tick again, then damage and
// healing over time apply, and only then is a stun checked, so a stunned fighter still takes its
// ticks. A two-round buff laid on oneself in round 1 ticks in round 2, drops to 0 at that round's
// end and is removed in round 3, before pick looks for it.
void Fight::turn(Live& a) {
    if (!a.alive()) return;
    for (size_t i = 0; i < a.buffs.size();) {
        const auto& b = a.buffs[i];
        if (b.kind != BuffKind::Stun && b.roundsLeft <= 0) {
            emit(a, a, ActionKind::DecBuff, b.id);
            a.buffs.erase(a.buffs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < a.buffs.size(); ++i) {
        const ActiveBuff b = a.buffs[i];
        if (b.kind == BuffKind::Dot) {
            Live& caster = at(b.casterPos);
            const int64_t dealt = std::min(b.amount, a.hp);
            a.hp -= dealt;
            emit(caster, a, ActionKind::HpChange, dealt, b.skill);
            // fall may bring the fighter back, hence the second check; if it did, the turn goes on
            // with the remaining buffs.
            if (!a.alive()) fall(a, caster);
            if (!a.alive()) return;
        } else if (b.kind == BuffKind::Hot) {
            heal(a, b.amount, b.skill, 0);
        }
    }
    if (winner() >= 0) return;
    // A stun costs exactly one turn, however it fell between the rounds.
    for (size_t i = 0; i < a.buffs.size(); ++i) {
        if (a.buffs[i].kind == BuffKind::Stun) {
            emit(a, a, ActionKind::DecBuff, a.buffs[i].id);
            a.buffs.erase(a.buffs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    act(a);
}

// Goes once round the skill order from the cursor and takes the first skill that is usable now;
// null means a plain blow. With three skills and the cursor at 2 it tries 2, 0, 1; if 0 is taken,
// the cursor moves to 1. Skills passed over do not move the cursor, and an empty order never
// reaches the modulo.
const BattleRules::SkillRow* Fight::pick(Live& a) {
    const auto& order = a.f->skillOrder;
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t place = (a.cursor + i) % order.size();
        const auto* row = rules_.skill(order[place]);
        if (!row || !row->active || row->occupation != a.f->occupation) continue;
        const auto* effect = rules_.effect(row->line);
        if (!effect || row->energy > a.mp) continue;
        if (effect->target == Target::Self && a.has(effect->buff)) continue;
        a.cursor = (place + 1) % order.size();
        return row;
    }
    return nullptr;
}

void Fight::act(Live& a) {
    Live* target = firstStanding(1 - a.team);
    if (!target) return;
    const auto* row = pick(a);
    if (!row) {
        strike(a, *target, 0, 1, 100, nullptr, true);
        return;
    }
    const auto& effect = *rules_.effect(row->line);
    // pick has already made sure the MP covers the cost, so MP cannot drop below 0 here.
    if (row->energy > 0) {
        a.mp -= row->energy;
        emit(a, a, ActionKind::MpChange, row->energy, row->id);
    }
    const int64_t percent = leveled(effect.percent, effect.perLevel, row->level);
    switch (effect.target) {
        case Target::Enemy:
            strike(a, *target, row->id, row->level, percent, &effect, true);
            break;
        case Target::Enemies: {
            bool first = true;
            for (auto& d : lives_) {
                // A strike back can fell the attacker between two targets, so its life is checked
                // again for each one. Only the first enemy struck counts as primary and can take a
                // double hit.
                if (d.team == a.team || !d.alive() || !a.alive() || winner() >= 0) continue;
                strike(a, d, row->id, row->level, percent, &effect, first);
                first = false;
            }
            break;
        }
        case Target::Self: {
            const auto* rule = rules_.buff(effect.buff);
            int64_t amount = leveled(effect.buffPercent, effect.buffPerLevel, row->level);
            // Healing over time is turned from a percent into HP here: 3 percent of 500 maximum HP
            // is 15 a round. The mana shield is held to 100 percent so that it cannot absorb more
            // than the blow.
            if (rule->kind == BuffKind::Hot) amount = std::max<int64_t>(1, a.maxHp * amount / 100);
            if (rule->kind == BuffKind::ManaShield) amount = std::min<int64_t>(amount, 100);
            addBuff(a, a, effect.buff, row->id, amount);
            break;
        }
    }
}

// Resolves one blow in a fixed order: hit roll, damage, critical, shield, HP loss, drain, buffs,
// strike back, double hit. Drain and strike back work from dealt, which is what remains after the
// shield and the cap at the defender's HP.
void Fight::strike(Live& a, Live& d, int skill, int level, int64_t percent,
                   const BattleRules::SkillEffect* effect, bool primary) {
    const int64_t hitRate = std::clamp(n_.hitBase + (a.f->accuracy - d.f->dodge) * n_.hitPerPoint,
                                       n_.hitMin, n_.hitMax);
    if (!rng_.chance(hitRate)) {
        emit(a, d, ActionKind::Dodge, 0, skill);
        return;
    }
    const int64_t ignore = effect ? effect->ignoreDefence : 0;
    int64_t raw = damage(a, d, percent, ignore);
    const bool crit =
        rng_.chance(std::min(a.f->crit + (effect ? effect->critBonus : 0), n_.critMax));
    // critDam comes on top of the full blow: 5000 turns 200 into 300.
    if (crit) raw = raw * (10000 + a.f->critDam) / 10000;
    raw = shield(a, d, raw, skill);
    const int64_t dealt = std::min(raw, d.hp);
    d.hp -= dealt;
    // The buffs this blow lays go down before it (and after the shield that took part of
    // it): the log tells a buff laid on the other side with the next hit, so with this one.
    size_t layAt = out_ ? out_->size() : 0;
    emit(a, d, crit ? ActionKind::Crit : ActionKind::HpChange, dealt, skill);
    drain(a, dealt, skill);
    // A felled defender ends the blow even if fall revives it, so it takes no buff or double hit
    // and does not strike back. The drain above has already healed the attacker.
    if (!d.alive()) {
        fall(d, a);
        return;
    }

    if (a.f->vertigo > 0 && !d.buffOf(BuffKind::Stun) && rng_.chance(a.f->vertigo)) {
        // layAt is the place of the hit. With the hit at 4, a stun goes in at 4 and layAt becomes
        // 5; a second buff goes in at 5, leaving the hit at 6, after both.
        addBuff(a, d, n_.stunBuff, skill, 0, &layAt);
    }
    if (effect && effect->buff != 0 && effect->target != Target::Self && !d.has(effect->buff) &&
        rng_.chance(effect->buffChance)) {
        int64_t amount = 0;
        // Damage over time comes from the caster's average attack and ignores defence: attack 40
        // to 60 averages 50, and at 30 percent that is 15 HP a round, never less than 1.
        if (rules_.buff(effect->buff)->kind == BuffKind::Dot) {
            const int k = a.f->attackKind;
            const int64_t average = (a.f->attackMin[k] + a.f->attackMax[k]) / 2;
            amount = std::max<int64_t>(
                1, average * leveled(effect->buffPercent, effect->buffPerLevel, level) / 100);
        }
        addBuff(a, d, effect->buff, skill, amount, &layAt);
    }
    if (d.f->strikeBack > 0 && rng_.chance(d.f->strikeBack)) {
        // The strike back bypasses defence and shield, and is capped at the attacker's HP. When it
        // rounds down to 0, nothing is logged.
        const int64_t back = std::min(dealt * n_.strikeBackPercent / 100, a.hp);
        if (back > 0) {
            a.hp -= back;
            emit(d, a, ActionKind::StrikeBack, back);
            if (!a.alive()) {
                fall(a, d);
                return;
            }
        }
    }
    // The second hit rolls its own damage at a reduced percent, 150 at a doubleHitPercent of 50
    // becoming 75, with no critical, shield or drain.
    if (primary && rng_.chance(a.f->doubleHit)) {
        const int64_t second =
            std::min(damage(a, d, percent * n_.doubleHitPercent / 100, ignore), d.hp);
        d.hp -= second;
        emit(a, d, ActionKind::DoubleHit, second, skill);
        if (!d.alive()) fall(d, a);
    }
}

// The attacker's kind selects both the attack and the defence range. Defence 80 raised by 25
// percent is 100, 20 percent ignored leaves 80, and a defencePercent of 50 makes it 40, so an
// attack of 100 does 60. The floor is a share of the attack, and at least 1.
int64_t Fight::damage(const Live& a, const Live& d, int64_t percent, int64_t ignoreDefence) {
    const auto k = static_cast<size_t>(a.f->attackKind);
    const int64_t attack = rng_.between(a.f->attackMin[k], a.f->attackMax[k]) * percent / 100;
    int64_t defence = rng_.between(d.f->defenceMin[k], d.f->defenceMax[k]);
    int64_t raised = 0;
    for (const auto& b : d.buffs) {
        if (b.kind == BuffKind::Defence && b.roundsLeft > 0) raised += b.amount;
    }
    defence =
        defence * (100 + raised) / 100 * (100 - ignoreDefence) / 100 * n_.defencePercent / 100;
    return std::max({attack - defence, attack * n_.minDamagePercent / 100, int64_t{1}});
}

// A mana shield buff, or the defender's magic-shield rate, takes part of a blow from its MP.
int64_t Fight::shield(Live& a, Live& d, int64_t damage, int skill) {
    int64_t percent = 0;
    if (const auto* b = d.buffOf(BuffKind::ManaShield)) {
        percent = b->amount;
    } else if (d.f->manaprevent > 0 && rng_.chance(d.f->manaprevent)) {
        percent = n_.manaShieldPercent;
    }
    // Limited by the MP left: 30 percent of a blow of 100 asks for 30, but with 20 MP only 20 is
    // absorbed and 80 goes through.
    const int64_t absorbed = std::min(damage * percent / 100, d.mp);
    if (absorbed <= 0) return damage;
    d.mp -= absorbed;
    emit(a, d, ActionKind::MpChange, absorbed, skill);
    return damage - absorbed;
}

// The fighter's own rate is in hundredths of a percent, while passives are in whole percents:
// drainlife 500 on 200 dealt heals 10, as does a passive of 5. Each source heals, and is logged,
// separately.
void Fight::drain(Live& a, int64_t dealt, int skill) {
    if (dealt <= 0) return;
    if (a.f->drainlife > 0) heal(a, dealt * a.f->drainlife / 10000, skill, 0);
    for (int id : a.f->passives) {
        const auto* row = rules_.skill(id);
        const auto* passive = row ? rules_.passive(row->line) : nullptr;
        if (!passive || passive->effect != BattleRules::PassiveEffect::Drain) continue;
        if (!rng_.chance(passive->chance)) continue;
        heal(a, dealt * leveled(passive->percent, passive->perLevel, row->level) / 100, skill, id);
    }
}

// Healing is logged as a negative HpChange, since damage is positive. At full HP nothing is
// logged.
void Fight::heal(Live& x, int64_t amount, int skill, int passive) {
    amount = std::min(amount, x.maxHp - x.hp);
    if (amount <= 0) return;
    x.hp += amount;
    emit(x, x, ActionKind::HpChange, -amount, skill, passive);
}

void Fight::addBuff(Live& caster, Live& holder, int id, int skill, int64_t amount, size_t* at) {
    const auto* rule = rules_.buff(id);
    if (!rule) return;
    holder.buffs.push_back({id, rule->kind, rule->rounds, amount, caster.pos, skill});
    emit(caster, holder, ActionKind::AddBuff, id, skill, 0, at);
}

// Called whenever HP reaches 0, to roll for a rebirth, which a fighter gets at most once a fight.
// HP comes back as at least 1 so that it counts as standing; its buffs are kept.
void Fight::fall(Live& d, Live& killer) {
    if (d.reborn || d.f->reincarnate <= 0 || !rng_.chance(d.f->reincarnate)) return;
    d.reborn = true;
    d.hp = std::max<int64_t>(1, d.maxHp * n_.rebirthHpPercent / 100);
    d.mp = d.maxMp;
    emit(killer, d, ActionKind::RainHp, d.hp);
    emit(killer, d, ActionKind::RainMp, d.mp);
}

// Only counts down. The removal waits for the holder's next turn, where there is an attack to log
// it in. Stuns are left out because turn removes them when they are spent.
void Fight::endRound() {
    for (auto& live : lives_) {
        for (auto& b : live.buffs) {
            const auto* rule = rules_.buff(b.id);
            const bool endless = rule && rule->rounds >= kEndlessRounds;
            if (b.kind != BuffKind::Stun && !endless && b.roundsLeft > 0) --b.roundsLeft;
        }
    }
}

int Fight::winner() const {
    bool standing[2] = {false, false};
    for (const auto& live : lives_) standing[live.team] |= live.alive();
    if (!standing[0]) return 1;
    if (!standing[1]) return 0;
    return -1;
}

Live& Fight::at(int pos) {
    for (auto& live : lives_) {
        if (live.pos == pos) return live;
    }
    return lives_.front();
}

// Members are stored in joining order, so the first of a side takes the single-target blows until
// it falls.
Live* Fight::firstStanding(int team) {
    for (auto& live : lives_) {
        if (live.team == team && live.alive()) return &live;
    }
    return nullptr;
}

// A strike back of the own side goes down with both teams 0: the client tells strike backs
// in its log only when the two teams are equal, and the target's position code still names
// the enemy it hit.
void Fight::emit(const Live& a, const Live& d, ActionKind kind, int64_t value, int skill,
                 int passive, size_t* at) {
    if (!out_) return;
    int destTeam = d.team;
    if (kind == ActionKind::StrikeBack && a.team == 0) destTeam = 0;
    const FightAction action{a.team, destTeam, a.pos, d.pos, kind, skill, passive, value};
    if (at && *at <= out_->size()) {
        out_->insert(out_->begin() + static_cast<std::ptrdiff_t>((*at)++), action);
    } else {
        out_->push_back(action);
    }
}

}  // namespace

// Each call starts a new Fight from the stored seed, so repeated calls do not affect one another.
FightRecord FightSimulator::run(const std::vector<Fighter>& own,
                                const std::vector<Fighter>& enemies) const {
    Fight fight(rules_, seed_);
    return fight.run(own, enemies);
}

}  // namespace mserver

/*
 * Shows the fighters of a replayed fight, up to two a side. getRoleData starts a fight: it fills
 * the widgets and the fighter table from the store and hands a copy of the table to the sentence
 * writer. showBattleEffect then takes the battle infos in order, adds each to the losses kept in
 * the table, redraws the figures and starts moves, numbers and hit sprites. Buff actions are only
 * noted at that point; setBuffLabel brings them to the screen and setBuffRoundTime counts them
 * down.
 */
#include "src/game/battle/FighterPanel.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/ui/Layout.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/ImageName.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/battle/FloatingNumber.h"
#include "src/game/battle/HitEffect.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

constexpr float kBuffFontSize = 20;
constexpr engine::Color4B kBuffColor{255, 255, 0, 255};
constexpr int kEffectZ = 10;

// Monster heads come in five pictures: 17001 to 17035 take the one of their place in a
// group of five.
int monsterHeadId(int id) {
    // For example, 17007 is 6 past the start, 6 % 5 is 1, and so it shows picture 17002.
    if (id >= 17001 && id <= 17035) return 17001 + (id - 17001) % 5;
    return id;
}

// HP and MP sums stay within an int however large the record's numbers are.
int clampedSum(long long a, long long b) {
    return static_cast<int>(
        std::clamp(a + b, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

std::string ratioText(long long current, long long maximum) {
    return std::to_string(current) + "/" + std::to_string(maximum);
}

// A maximum of 0 or less gives an empty bar instead of a division by zero, as for a fighter
// without MP.
float percentOf(long long current, long long maximum) {
    if (maximum <= 0) return 0;
    return static_cast<float>(static_cast<double>(current) * 100.0 / static_cast<double>(maximum));
}

FighterPanel::Widgets bind(engine::Node* panel, int member) {
    namespace ui = engine::ui;
    FighterPanel::Widgets w;
    auto* widget = ui::seek<ui::Layout>(panel, "battle_player" + std::to_string(member));
    w.widget = widget;
    w.head = ui::seek<engine::Sprite>(widget, "Player_Head");
    w.dead = ui::seek<engine::Sprite>(widget, "Dead_Title");
    w.name = ui::seek<ui::Text>(widget, "Name_Label");
    w.level = ui::seek<ui::TextAtlas>(widget, "Level_Label");
    w.hp = ui::seek<ui::TextAtlas>(widget, "Hp_Label");
    w.mp = ui::seek<ui::TextAtlas>(widget, "Mp_Label");
    w.hpBar = ui::seek<ui::LoadingBar>(widget, "Hp_Progress");
    w.mpBar = ui::seek<ui::LoadingBar>(widget, "Mp_Progress");
    // Taken before any move has run, since every later move starts from this place and getRoleData
    // puts the widget back here.
    w.home = widget->getPosition();
    // One label for the widget's whole life, however many fights it shows.
    auto label = ui::Text::create("", "", kBuffFontSize);
    label->setName("Buff_Label");
    label->setTextColor(kBuffColor);
    label->setPosition(-30, -40);
    widget->addChild(label, kEffectZ);
    w.buffLabel = label.get();
    return w;
}

}  // namespace

FighterPanel::FighterPanel(engine::Node* ownPanel, engine::Node* enemyPanel) {
    for (int member = 0; member < 2; ++member) {
        // Indexed by side and then by member, the same pair that slot works out from a position
        // code.
        widgets_[PlayerType::SELF][member] = bind(ownPanel, member);
        widgets_[PlayerType::ENEMY][member] = bind(enemyPanel, member);
    }
}

// Null means that the code names no place among the two by two widgets. The range is checked
// before the array is touched, so callers only have to test the result.
FighterPanel::Widgets* FighterPanel::slot(int pos) {
    int team = teamOfPosition(pos), member = memberOfPosition(pos);
    if (pos < 0 || team > 1 || member < 0 || member > 1) return nullptr;
    return &widgets_[team][member];
}

const FighterPanel::Widgets* FighterPanel::widgetsOf(int pos) const {
    return const_cast<FighterPanel*>(this)->slot(pos);
}

const FighterBuffs* FighterPanel::buffsOf(int pos) const {
    auto it = buffs_.find(pos);
    return it == buffs_.end() ? nullptr : &it->second;
}

void FighterPanel::resetBuffLabel() {
    // The entries themselves stay, only emptied, because applyEffect notes buffs just for
    // positions that have one.
    for (auto& [pos, buffs] : buffs_) {
        if (Widgets* w = slot(pos)) w->buffLabel->setString("");
        buffs.clear();
    }
}

const BattleFighterTable& FighterPanel::getRoleData(const GlobalData& store,
                                                    BattleWordDataHandler* sentences) {
    for (auto& side : widgets_) {
        for (Widgets& w : side) {
            // A record that cut the last one short finds its fighters mid-move.
            while (w.widget->getActionByTag(kFighterMoveTag))
                w.widget->stopActionByTag(kFighterMoveTag);
            w.widget->setPosition(w.home);
            w.widget->setVisible(false);
        }
    }
    // Starting from an empty table also drops the losses of the last fight.
    battleTable_.clear();
    buffs_.clear();
    // Numbers the fighters of each side in the order of the record: the first enemy becomes member
    // 0 of its side, the second member 1. A third is counted too but has no widget and is skipped.
    std::array<int, 2> met{0, 0};
    for (int i = 0; i < store.getBattleRoleNumber(); ++i) {
        int team = store.getBattleRoleTeam(i);
        if (team != PlayerType::SELF && team != PlayerType::ENEMY) continue;
        int member = met[team]++;
        int pos = positionCode(member, team);
        Widgets* w = slot(pos);
        if (!w) continue;  // at most two a side have a place
        w->widget->setVisible(true);

        BattleFighter fighter;
        fighter.pos = pos;
        fighter.name = store.getBattleRoleName(i);
        fighter.hp = store.getBattleRoleHp(i);
        fighter.mp = store.getBattleRoleMp(i);
        fighter.roleTypes = store.getBattleRoleType(i);
        w->name->setString(fighter.name);
        w->level->setString(std::to_string(store.getBattleRoleLevel(i)));
        battleTable_[pos] = fighter;
        showChange(fighter);
        // The name is passed directly, so this sentence does not depend on the table, which the
        // writer gets only after the loop.
        if (team == PlayerType::ENEMY && sentences) sentences->setEnemyMsg(fighter.name);

        // The fighter's type, not its side, picks the picture: an occupation and sex for one kind,
        // a monster number for the other. Without a picture for the pair, the head stays as it
        // was.
        if (fighter.roleTypes == PlayerType::SELF) {
            auto head =
                getHeadImageName(store.getBattleRoleOccupation(i), store.getBattleRoleSex(i));
            if (head) w->head->setSpriteFrame(*head);
        } else if (fighter.roleTypes == PlayerType::ENEMY) {
            w->head->setSpriteFrame(std::to_string(monsterHeadId(store.getBattleRoleTag(i))) +
                                    ".png");
        }
        // Creates the empty buff entry that marks this position as taking buffs.
        buffs_[pos];
    }
    // Passed by value once all fighters are in, so losses added here later do not change the
    // writer's copy.
    if (sentences) sentences->setBattleTable(battleTable_);
    return battleTable_;
}

void FighterPanel::showChange(const BattleFighter& fighter) {
    Widgets* w = slot(fighter.pos);
    if (!w) return;
    // The table keeps the starting value and the loss apart; what is left is their difference,
    // never below 0. With 100 HP and 130 lost the label reads 0/100 and the dead title shows.
    long long hp = std::max(0LL, static_cast<long long>(fighter.hp) - fighter.lostHp);
    long long mp = std::max(0LL, static_cast<long long>(fighter.mp) - fighter.lostMp);
    long long hpMax = fighter.hp;
    if (fighter.roleTypes != PlayerType::SELF && monsterHpMaximum_) {
        // Replaces only the maximum, for the label and the bar; the HP left still comes from the
        // fighter's own figures. Without a value the starting HP stays the maximum.
        if (auto bossHp = monsterHpMaximum_()) hpMax = *bossHp;
    }
    w->dead->setVisible(hp <= 0);
    w->hp->setString(ratioText(hp, hpMax));
    w->hpBar->setPercent(percentOf(hp, hpMax));
    w->mp->setString(ratioText(mp, fighter.mp));
    w->mpBar->setPercent(percentOf(mp, fighter.mp));
}

void FighterPanel::showBattleEffect(const std::vector<BattleActionInfo>& infos) {
    for (const BattleActionInfo& info : infos) applyEffect(info);
}

// Ends the move under way and goes back home first, so a move cut off halfway leaves no offset for
// the next one to start from.
void FighterPanel::startMove(Widgets& fighter, engine::RefPtr<engine::Action> move) {
    engine::Node* widget = fighter.widget;
    while (widget->getActionByTag(kFighterMoveTag)) widget->stopActionByTag(kFighterMoveTag);
    widget->setPosition(fighter.home);
    widget->runAction(move.get());
}

// Books the loss first, then moves the attacker, then the target. The order matters when both are
// the same fighter: the shake then replaces the lunge, as startMove allows one move at a time. A
// target missing from the table gets no effects, though the attacker still lunges.
void FighterPanel::applyEffect(const BattleActionInfo& info) {
    auto target = battleTable_.find(info.target_Pos);
    if (target != battleTable_.end()) {
        BattleFighter& f = target->second;
        switch (info.type) {
            case ActionType::HP_CHANGE:
            case ActionType::DOD_OCCUR:
            case ActionType::CRIT_OCCUR:
            case ActionType::DOUBLE_HIT:
            case ActionType::STRIKE_BACK:
                // Losses add up over the fight, and a heal, being negative, lowers the sum.
                f.lostHp = clampedSum(f.lostHp, info.value);
                break;
            case ActionType::MP_CHANGE:
                f.lostMp = clampedSum(f.lostMp, info.value);
                break;
            case ActionType::RAIN_HP:
                // Here the value is the HP left afterwards, not a change: with 500 HP at the start
                // and a value of 200 the loss becomes 300, so 200 is shown.
                f.lostHp = clampedSum(f.hp, -static_cast<long long>(info.value));
                break;
            case ActionType::RAIN_MP:
                f.lostMp = 0;
                break;
            default:
                break;
        }
        showChange(f);
    }

    if (battleTable_.count(info.atker_Pos)) {
        if (Widgets* actor = slot(info.atker_Pos))
            startMove(*actor, makeLunge(teamOfPosition(info.atker_Pos) == PlayerType::SELF));
    }

    Widgets* w = target != battleTable_.end() ? slot(info.target_Pos) : nullptr;
    if (!w) return;
    bool enemyTarget = teamOfPosition(info.target_Pos) == PlayerType::ENEMY;

    if (isHitAction(info)) {
        if (hitSound_) hitSound_();
        startMove(*w, makeShake());
        w->widget->addChild(makeHitSprite(info.skill != 0, enemyTarget).get(), kEffectZ);
        // The hit sound has always been started a second time here.
        if (hitSound_) hitSound_();
    }
    if (auto number = FloatingNumber::forAction(info, enemyTarget))
        w->widget->addChild(number->makeNode().get(), kEffectZ);
    // The skill's name pops up only when the skill differs from the last one seen, so several hits
    // of one skill show it once. An action with skill 0 shows none but resets the memory, so the
    // same skill is named again after it.
    if (info.skill != lastUseSkill_) {
        lastUseSkill_ = info.skill;
        if (info.skill != 0) {
            if (auto name = GlobalData::getInstance()->getSkillNameBySkillId(info.skill))
                w->widget->addChild(makeSkillNameLabel(*name, enemyTarget).get(), kEffectZ);
        }
    }
    if (info.type == ActionType::ADD_BUFF || info.type == ActionType::DEC_BUFF) {
        auto buffs = buffs_.find(info.target_Pos);
        SkillDataHandler* skills = skillHandler.get();
        const BuffItem* item = skills ? skills->getBuffItemById(info.value) : nullptr;
        // Without a buff entry or a known buff there is nothing to note.
        if (buffs == buffs_.end() || !item) return;
        // The filter applies to gains and removals alike, so the removal of a buff that is never
        // shown does not stay behind in the removed list.
        if (auto entry = FighterBuffs::entryFor(info.value, *item)) {
            if (info.type == ActionType::ADD_BUFF) {
                buffs->second.gain(std::move(*entry));
            } else {
                buffs->second.lose(std::move(*entry));
            }
        }
    }
}

void FighterPanel::setBuffLabel() {
    for (auto& [pos, buffs] : buffs_) {
        // Done before the text is built, so that a buff that has gone no longer adds a blank to
        // the label.
        buffs.dropExpired();
        if (Widgets* w = slot(pos)) w->buffLabel->setString(buffs.labelText());
    }
}

void FighterPanel::setBuffRoundTime() {
    // Changes only the counts; the labels show them after the next setBuffLabel.
    for (auto& [pos, buffs] : buffs_) buffs.countDown();
}

}  // namespace mora

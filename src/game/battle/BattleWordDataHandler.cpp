/*
 * Turns battle actions, results and offline figures into markup, scans it into coloured runs and
 * appends them to the list of their kind. setAttackMsg copies one action out of the store's
 * record, picks a builder by side and action type, and keeps the info even when no sentence came
 * of it. A hit's sentence is put together from pending members: setMPChange and
 * setTargetBuffEffect only leave a suffix there, and the next setBaseBattle uses it up through
 * setTotalMsg. The fighter table has to be set before actions are told, since names are looked up
 * in it by position.
 */
#include "src/game/battle/BattleWordDataHandler.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/MapName.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

// Holds the strong reference to the one handler; it is empty until getInstance fills it and again
// after destroyInstance.
engine::RefPtr<BattleWordDataHandler>& instance() {
    static engine::RefPtr<BattleWordDataHandler> handler;
    return handler;
}

// Heals are told only for the passive skills of this line.
constexpr int kHealPassiveSkill = 360001;
// Passive buff that a passive skill lays on its target.
constexpr int kPassiveBuff = 2;

BattleMarkup number(long long value) {
    return BattleMarkup(std::to_string(value));
}

// Runs of the sentences. Every name goes in as a literal part.
BattleMarkup you() {
    return "{a=[你]}";
}
BattleMarkup fighter(const std::string& name) {
    return "{d=[" + BattleMarkup::literal(name) + "]}";
}
BattleMarkup skillTag(const std::string& name) {
    return "{s=[" + BattleMarkup::literal(name) + "]}";
}
BattleMarkup bracketed(const BattleMarkup& inner) {
    return "{t=[(" + inner + ")]}";
}
// An action type without a word gives an empty run, so the sentence around it is still built.
BattleMarkup effect(int kind) {
    return BattleMarkup::format("{t=[%s]}", {BattleMarkup(actionTypeString(kind).value_or(""))});
}
// The minus sign belongs to the text, so a value of 120 reads -120; the kind, HP or MP, goes in as
// the run's colour key.
BattleMarkup loss(int value, const char* kind) {
    return BattleMarkup::format("{v=[-%s],c=[%s]}", {number(value), kind});
}
BattleMarkup gain(long long value) {
    return BattleMarkup::format("{v=[%d],c=[%s]}", {number(value), "AddHP"});
}
BattleMarkup itemTag(const BattleMarkup& inner) {
    return "{i=[" + inner + "]}";
}
BattleMarkup equipTag(const BattleMarkup& inner, int colour) {
    return BattleMarkup::format("{e=[%s],c=[%d]}", {inner, number(colour)});
}
BattleMarkup offlineTag(const BattleMarkup& inner) {
    return "{o=[" + inner + "]}";
}

// Compares teams, not positions, so acting on a team-mate counts the same as acting on oneself.
bool isOwnSide(const BattleActionInfo& info) {
    return info.atker_Team == info.target_Team;
}

}  // namespace

BattleWordDataHandler* BattleWordDataHandler::getInstance() {
    auto& s = instance();
    if (!s) s = new BattleWordDataHandler();
    return s.get();
}

void BattleWordDataHandler::destroyInstance() {
    auto& s = instance();
    // The registry slot is cleared only if it points at this very handler, and the comparison has
    // to come before the reset below, while the pointer is still there to compare.
    if (s && battleHandler.get() == s.get()) battleHandler.reset();
    s.reset();
}

// Looks without building, so callers must expect null before the first getInstance and after
// destroyInstance.
BattleWordDataHandler* BattleWordDataHandler::instanceIfAny() {
    return instance().get();
}

// The skill handler is taken once, here. Without one the sentences are still written, but skillRun
// and buffName give nothing for as long as this handler lives.
BattleWordDataHandler::BattleWordDataHandler() : skillDataHandler_(skillHandler.get()) {
    if (!skillDataHandler_) engine::log("battle sentences built without a skill handler");
}

// A position missing from the table gives an empty name instead of an error; setBaseBattle and
// setSpecialAttack drop their sentence only when both names are empty.
std::string BattleWordDataHandler::fighterName(int pos) const {
    auto it = battleTable_.find(pos);
    return it == battleTable_.end() ? std::string() : it->second.name;
}

// A skill without a name leaves its place empty, as the base hit does.
BattleMarkup BattleWordDataHandler::skillRun(int skillId) const {
    if (!skillDataHandler_) return {};
    auto name = skillDataHandler_->getSkillNameBySkillId(skillId);
    return name ? skillTag(*name) : BattleMarkup();
}

// No value means either no skill handler or no such buff; callers then leave out the buff's part
// or the whole sentence.
std::optional<std::string> BattleWordDataHandler::buffName(int buffId) const {
    if (!skillDataHandler_) return std::nullopt;
    const BuffItem* buff = skillDataHandler_->getBuffItemById(buffId);
    if (!buff) return std::nullopt;
    return buff->getName();
}

BattleSentence BattleWordDataHandler::msgParser(const BattleMarkup& text,
                                                std::optional<engine::Color3B> baseColor) {
    // The current font size is fixed into the runs here, so a later setElementFontSize does not
    // touch sentences already made. The member keeps just the latest sentence, as each call
    // replaces it.
    richElementList_ = text.scan(baseColor.value_or(battleColorTable.common), fontSize_);
    return richElementList_;
}

void BattleWordDataHandler::resetElementList() {
    fightElementList_.clear();
    endElementList_.clear();
    enemyElementList_.clear();
    tickElementList_.clear();
}

void BattleWordDataHandler::setAttackMsg(int round, int attack, int action) {
    GlobalData* store = GlobalData::getInstance();
    const BattleRecord::Action* a = store->getBattleRecord()->getAction(round, attack, action);
    // An index outside the record adds neither a sentence nor a battle info, so the info list can
    // be shorter than the number of calls.
    if (!a) {
        engine::log("battle action %d/%d/%d is outside the record", round, attack, action);
        return;
    }
    BattleActionInfo info;
    info.round = round;
    info.atker_Team = a->atkTeam;
    info.target_Team = a->destTeam;
    info.atker_Pos = a->atker;
    info.target_Pos = a->dest;
    info.atker = fighterName(a->atker);
    info.target = fighterName(a->dest);
    info.skill = a->skill;
    info.passiveSkill = a->passive;
    info.type = a->type;
    info.value = a->value;

    if (isOwnSide(info)) {
        // Widened before subtracting so that an extreme skill number cannot overflow. The window
        // of 99 either way accepts passive skills 359902 to 360100. An HP change counts damage as
        // positive, so a negative value is a heal.
        const long long fromHeal = static_cast<long long>(info.passiveSkill) - kHealPassiveSkill;
        if (info.type == ActionType::HP_CHANGE && info.value < 0 && fromHeal >= -99 &&
            fromHeal <= 99) {
            setReStoreMsgByArg(info);
        } else if (info.type == ActionType::ADD_BUFF && info.skill == 0 && info.passiveSkill != 0 &&
                   info.value == kPassiveBuff) {
            // This case must be tested before the general buff case below, which would also accept
            // value 2 and tell it as a buff on the fighter itself.
            setSpecialBuffEffect(info);
        } else if (info.type == ActionType::ADD_BUFF && info.value != 9 && info.value != 17 &&
                   info.value != 18 && info.value != 20) {
            // Buffs 9, 17, 18 and 20 on the own side get no sentence, but their info is still
            // recorded below.
            setSelfBuffEffect(info);
        } else if (info.type == ActionType::STRIKE_BACK) {
            setSpecialAttack(info);
        }
    } else {
        switch (info.type) {
            case ActionType::HP_CHANGE:
            case ActionType::DOD_OCCUR:
            case ActionType::CRIT_OCCUR:
                setBaseBattle(info);
                break;
            case ActionType::MP_CHANGE:
                // Writes nothing yet: this and the buff case only leave text for the next hit.
                setMPChange(info);
                break;
            case ActionType::ADD_BUFF:
                setTargetBuffEffect(info);
                break;
            case ActionType::DOUBLE_HIT:
                setSpecialAttack(info);
                break;
            case ActionType::RAIN_HP:
                setRainMsg(info);
                break;
            // Other types, such as a removed buff, are not told but still reach the info list,
            // where the fighter panels can act on them.
            default:
                break;
        }
    }
    // Moved last, because the builders above read the info by reference.
    battleInfoList_.push_back(std::move(info));
}

// The log speaks to the player: whoever acts on the player's side is "you" and the opponent goes
// by name. When the enemy acts the roles swap, so the name of the player's own fighter is not
// used.
void BattleWordDataHandler::setBaseBattle(const BattleActionInfo& info) {
    // Leaving here skips setTotalMsg, so a pending shield or buff stays for a later hit.
    if (info.atker.empty() && info.target.empty()) return;
    const bool mine = info.atker_Team == PlayerType::SELF;
    const BattleMarkup actor = mine ? you() : fighter(info.atker);
    const BattleMarkup target = mine ? fighter(info.target) : you();
    // Skill 0 is the plain attack and gets a fixed name, with no lookup.
    const BattleMarkup skill = info.skill == 0 ? skillTag("普通攻击") : skillRun(info.skill);
    msg_ = BattleMarkup::format("%s使用了%s对%s造成了伤害，血量%s",
                                {actor, skill, target, loss(info.value, "HP")});
    atkEffect_ = {};
    if (info.type == ActionType::DOD_OCCUR) {
        atkEffect_ = bracketed(BattleMarkup(actionTypeString(info.type).value_or("")));
        // Remembered apart from the effect text, because setTotalMsg must know this type from a
        // critical hit when a buff is pending.
        dodOccurFlag_ = true;
    } else if (info.type == ActionType::CRIT_OCCUR) {
        atkEffect_ = bracketed(BattleMarkup(actionTypeString(info.type).value_or("")));
    }
    setTotalMsg();
}

// Joins the hit with what was waiting for it. With a pending buff, DOD_OCCUR shows its own word
// and drops the buff text, while a plain or critical hit shows the buff in place of its own word.
// For example, an MP change of 30 followed by an HP change of 120 gives one sentence: the hit with
// -120, then the MP loss -30 and the shield's tag.
void BattleWordDataHandler::setTotalMsg() {
    BattleMarkup text;
    if (buffEffect_ && dodOccurFlag_) {
        text = msg_ + atkEffect_;
    } else if (buffEffect_) {
        text = MPEffect_ ? BattleMarkup::format("%s 法力%s%s", {msg_, *MPEffect_, *buffEffect_})
                         : msg_ + *buffEffect_;
    } else {
        text = msg_ + atkEffect_;
    }
    addFight(text);
    // Everything pending is cleared whichever way the sentence was built, even if the buff was not
    // shown, so it cannot appear again on the next hit.
    msg_ = {};
    atkEffect_ = {};
    buffEffect_.reset();
    MPEffect_.reset();
    dodOccurFlag_ = false;
}

void BattleWordDataHandler::setMPChange(const BattleActionInfo& info) {
    // Both parts are set together, because setTotalMsg looks at the MP text only when a buff text
    // is present.
    buffEffect_ = bracketed("护体");
    MPEffect_ = loss(info.value, "MP");
}

void BattleWordDataHandler::setTargetBuffEffect(const BattleActionInfo& info) {
    // Replaces a buff text still waiting, so only the latest buff is told with the next hit. A
    // pending MP loss stays and is then shown with this buff's name; an unknown buff changes
    // nothing.
    if (auto name = buffName(info.value)) buffEffect_ = bracketed(BattleMarkup::literal(*name));
}

// Serves the double hit across sides and the strike back within one side. The latter has equal
// teams, so it is always told as done by "you", even when the team is the enemy's. It does not
// touch the pending buff texts.
void BattleWordDataHandler::setSpecialAttack(const BattleActionInfo& info) {
    if (info.atker.empty() && info.target.empty()) return;
    const bool mine = info.atker_Team == PlayerType::SELF || isOwnSide(info);
    const BattleMarkup actor = mine ? you() : fighter(info.atker);
    const BattleMarkup target = mine ? fighter(info.target) : you();
    const BattleMarkup hit = BattleMarkup::format("{v=[-%d],c=[%s]}", {number(info.value), "HP"});
    // With a passive skill, that skill is named as the trigger and the action's word describes the
    // hit; without one, the action's word itself takes the trigger's place.
    if (info.passiveSkill != 0) {
        addFight(BattleMarkup::format(
            "%s触发了%s,对%s%s了%s伤害",
            {actor, skillRun(info.passiveSkill), target, effect(info.type), hit}));
    } else {
        addFight(BattleMarkup::format("%s触发了%s对%s造成%s伤害",
                                      {actor, effect(info.type), target, hit}));
    }
}

// Writes up to two sentences: the use of the skill, always, and the gained effect, only when the
// buff is known.
void BattleWordDataHandler::setSelfBuffEffect(const BattleActionInfo& info) {
    const BattleMarkup actor = info.atker_Team == PlayerType::SELF ? you() : fighter(info.atker);
    // The active skill goes first; the passive one is named only when there is no active one.
    const int skill = info.skill != 0 ? info.skill : info.passiveSkill;
    addFight(BattleMarkup::format("%s使用了%s", {actor, skillRun(skill)}));
    if (auto name = buffName(info.value)) {
        addFight(BattleMarkup::format("%s获得了有益效果%s",
                                      {actor, bracketed(BattleMarkup::literal(*name))}));
    }
}

// An unknown buff drops the whole sentence here. It is worded from the player's view, with the
// acting fighter named as the one affected.
void BattleWordDataHandler::setSpecialBuffEffect(const BattleActionInfo& info) {
    auto name = buffName(info.value);
    if (!name) return;
    addFight(BattleMarkup::format("%s触发了%s，对%s造成了%s",
                                  {you(), skillRun(info.passiveSkill), fighter(info.atker),
                                   bracketed(BattleMarkup::literal(*name))}));
}

void BattleWordDataHandler::setReStoreMsgByArg(const BattleActionInfo& info) {
    const BattleMarkup actor = info.atker_Team == PlayerType::SELF ? you() : fighter(info.atker);
    // The heal arrives as a negative value, so it is negated: -50 reads as 50 regained. Widening
    // first keeps the smallest int from overflowing.
    addFight(BattleMarkup::format(
        "%s触发了%s，回复了%s血量",
        {actor, skillRun(info.passiveSkill), gain(-static_cast<long long>(info.value))}));
}

void BattleWordDataHandler::setRainMsg(const BattleActionInfo& info) {
    // The one who fell is the target, so it goes by name when the player's side acted and is "you"
    // otherwise.
    const BattleMarkup fallen = info.atker_Team == PlayerType::SELF ? fighter(info.target) : you();
    addFight(BattleMarkup::format("%s已死亡，触发了%s，回复了%s血量",
                                  {fallen, effect(info.type), gain(info.value)}));
}

void BattleWordDataHandler::setEnemyMsg(const std::string& name) {
    enemyElementList_.push_back(
        msgParser(BattleMarkup::format("%s遇见了%s", {you(), fighter(name)})));
}

// A win adds several sentences in a fixed order, reading its figures from the store, which must
// already hold the result. A level-up is a kind of its own and needs a separate call; an unknown
// kind is logged and adds nothing.
void BattleWordDataHandler::setEndMsg(const std::string& kind) {
    GlobalData* store = GlobalData::getInstance();
    auto add = [this](const BattleMarkup& text) { endElementList_.push_back(msgParser(text)); };
    if (kind == "lose") {
        add(BattleMarkup::format("%s失败了", {you()}));
        return;
    }
    if (kind == "levelUp") {
        add(BattleMarkup::format("%s升级了", {you()}));
        return;
    }
    if (kind != "win") {
        engine::log("unknown battle result kind %s", kind.c_str());
        return;
    }
    add(BattleMarkup::format("%s获胜了", {you()}));
    add(BattleMarkup::format("获得经验:%s", {itemTag(number(store->getBattleResultExp()))}));
    add(BattleMarkup::format("获得金钱:%s", {itemTag(number(store->getBattleResultGold()))}));

    BattleMarkup tools;
    // Entries the store cannot give are skipped, and the line is left out when none remain. All
    // items share one sentence, each as its name, x and its quantity.
    bool anyTools = false;
    for (int i = 0; i < store->getBattleResultItemListCount(); ++i) {
        const ToolsItem* t = store->getFallToolsItem(i);
        if (!t) continue;
        anyTools = true;
        tools += itemTag(BattleMarkup::format(
            "%s x%d", {BattleMarkup::literal(t->getName()), number(t->getQuantity())}));
    }
    if (anyTools) add(BattleMarkup::format("获得物品:%s", {tools}));

    // Builds one line per equipment list, with the getter passed in so that dropped and sold
    // pieces share the code. The count must belong to the same list as the getter; a list without
    // pieces adds no line.
    auto equipLine = [&](const char* fmt, int count, EquipItem* (GlobalData::*get)(int) const) {
        BattleMarkup pieces;
        bool any = false;
        for (int i = 0; i < count; ++i) {
            const EquipItem* e = (store->*get)(i);
            if (!e) continue;
            any = true;
            pieces += equipTag(BattleMarkup::literal(e->getName()), e->getColor());
        }
        if (any) add(BattleMarkup::format(fmt, {pieces}));
    };
    equipLine("获得装备:%s", store->getBattleResultEquipListCount(), &GlobalData::getFallEquipItem);
    equipLine("自动卖出装备:%s", store->getBattleResultSoldEquipListCount(),
              &GlobalData::getSoldEquipItem);
}

// Each call appends a line instead of replacing the last, so readers have to empty the list. At 0
// or below the text asks to wait, without a number.
void BattleWordDataHandler::setTickMsg(int seconds) {
    const BattleMarkup text =
        seconds > 0
            ? BattleMarkup::format("正在恢复中，下一场战斗即将开始(%d)...", {number(seconds)})
            : BattleMarkup("正在恢复中，请等待下一场战斗开始...");
    tickElementList_.push_back(msgParser(text));
}

// Tells only the figures that are present, in a fixed order, and appends to what the offline list
// still holds. Null data ends it before the event, so no summary is announced.
void BattleWordDataHandler::setOfflineData(const OfflineData* data) {
    if (!data) {
        engine::log("no offline data to tell");
        return;
    }
    const engine::Color3B white = engine::Color3B::white();
    auto add = [&](const char* fmt, const BattleMarkup& piece) {
        offlineElementList_.push_back(msgParser(BattleMarkup::format(fmt, {piece}), white));
    };
    auto figure = [](int value) { return offlineTag(number(value)); };

    if (auto t = data->getOfflineTime()) {
        char clock[48];
        // Hours are not wrapped into days: 90061 seconds reads 25:01:01.
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", *t / 3600, *t % 3600 / 60, *t % 60);
        add("你在离线的 %s 内", offlineTag(BattleMarkup(clock)));
    }
    const auto fights = data->getBattleNumber();
    const auto map = mapNameOf(GlobalData::getInstance()->getLastLoginMapId());
    // This sentence needs both the map's name and the number of fights; with the name missing, the
    // fights still count in the kills line below.
    if (map && fights) {
        offlineElementList_.push_back(msgParser(
            BattleMarkup::format("你在地图%s战斗了%s次",
                                 {offlineTag(BattleMarkup::literal(*map)), figure(*fights)}),
            white));
    }
    if (auto level = data->getLevel()) add("等级提升到:%s", figure(*level));
    if (fights) add("消灭怪物:%s", figure(*fights));
    if (auto exp = data->getFallExperience()) add("获得经验:%s", figure(*exp));
    if (auto money = data->getMoney()) add("获得金币:%s", figure(*money));
    if (auto items = data->getFallItemNumber()) add("获得物品:%s", figure(*items));
    static const char* const kQualityWords[] = {"白色装备 X", "绿色装备 X", "蓝色装备 X",
                                                "紫色装备 X", "金色装备 X"};
    // The data counts qualities from 0 and the markup's colours from 1, so white is quality 0 with
    // colour 1.
    for (int quality = 0; quality < 5; ++quality) {
        auto count = data->getEquipCountByColor(quality);
        // A count of 0 is skipped here, while the other figures are told even when they are 0.
        if (!count || *count == 0) continue;
        add("获得:%s",
            equipTag(BattleMarkup(kQualityWords[quality]) + number(*count), quality + 1));
    }
    if (auto sold = data->getEquip_SellNumber()) add("其中，卖出装备:%s", figure(*sold));
    if (auto price = data->getEquip_SellPrice()) add("卖出得到金币:%s", figure(*price));

    // Sent last, so that listeners find every sentence of this summary in the list.
    dispatchEvent("Text_Set");
}

}  // namespace mora

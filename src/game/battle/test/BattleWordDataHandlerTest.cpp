/*
 * Plays battle records, results, encounters, countdowns and offline gains into the word handler
 * and compares the sentences it builds, run by run, with text and colour. A record is first
 * applied to the store and a fighter table is made from it; the handler is then asked for one
 * action at a time and appends to its lists. Shields and buffs make no sentence of their own when
 * laid on the other side but wait inside the handler for a later hit. That state outlives the list
 * resets, so tests that need a clean start build a new handler.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "src/game/battle/BattleRichText.h"
#include "src/game/battle/test/BattleWordTestRuns.h"
#include "tests/client/SkillTestStore.h"

namespace skilltest {
namespace {

using namespace colour;
using mora::ActionType::ADD_BUFF;
using mora::ActionType::CRIT_OCCUR;
using mora::ActionType::DEC_BUFF;
using mora::ActionType::DOD_OCCUR;
using mora::ActionType::DOUBLE_HIT;
using mora::ActionType::HP_CHANGE;
using mora::ActionType::MP_CHANGE;
using mora::ActionType::RAIN_HP;
using mora::ActionType::RAIN_MP;
using mora::ActionType::RESET_HP;
using mora::ActionType::RESET_MP;
using mora::ActionType::STRIKE_BACK;
using Sentences = std::vector<std::vector<Seen>>;

// Own fighter 10, enemies 11 and 21; positions 30 and 31 have no fighter.
constexpr int kMe = 10, kOrc = 11, kOdd = 21;

// Builds one action of the record. Team 0 is the own side and team 1 the enemy; atker and dest are
// positions. Skill 0 is told as a normal attack, and passive 0 means that no passive skill took
// part.
Json act(int atkTeam, int destTeam, int atker, int dest, int type, int value, int skill = 0,
         int passive = 0) {
    return {{"atkTeam", atkTeam}, {"destTeam", destTeam}, {"atker", atker},     {"dest", dest},
            {"type", type},       {"skill", skill},       {"passive", passive}, {"value", value}};
}
// Mine on the enemy, the enemy on me, and within one side.
Json mine(int type, int value, int skill = 0, int passive = 0) {
    return act(0, 1, kMe, kOrc, type, value, skill, passive);
}
// The same action with sides and positions swapped, so the orc acts and the own fighter is the
// target.
Json theirs(int type, int value, int skill = 0, int passive = 0) {
    return act(1, 0, kOrc, kMe, type, value, skill, passive);
}

// The plain runs and tag runs of a hit sentence up to its amount.
// A hit sentence: its runs up to the amount, then what follows it.
std::vector<Seen> hit(Seen actor, const char* skill, Seen target, const char* amount,
                      std::initializer_list<Seen> tail) {
    // The empty first run is the plain text before a sentence that opens with a tag. The caller
    // passes what follows the amount, including the closing empty run.
    std::vector<Seen> runs{{"", C},   actor,  {"使用了", C},           {skill, Sk},
                           {"对", C}, target, {"造成了伤害，血量", C}, {amount, Va}};
    runs.insert(runs.end(), tail.begin(), tail.end());
    return runs;
}
// Sentences call the own fighter this instead of the name in the record, 勇士.
const Seen you{"你", Me};
const Seen orc{"半兽人", En};

class BattleWords : public SkillStore {
protected:
    // The skill handler has to exist first, because the battle handler keeps the one it finds
    // while being built.
    BattleWords() {
        makeSkillHandler();
        words = makeBattleHandler();
        words->setElementFontSize(18);
    }

    // A fight whose only round holds these actions as one attack each, and the fighter
    // table the battle layer would hand over for it.
    void fight(const std::vector<Json>& actions, const std::string& oddName = "{d=[x]}]}") {
        // One round with one attack per action, so action a is reached as round 0, attack a,
        // action 0.
        Json rounds = Json::array({Json::array()});
        for (const auto& a : actions) rounds[0].push_back(Json::array({a}));
        apply("battle", Json{{"fighters",
                              {{{"team", 0}, {"name", "勇士"}},
                               {{"team", 1}, {"name", "半兽人"}},
                               {{"team", 1}, {"name", oddName}}}},
                             {"rounds", rounds}});
        mora::BattleFighterTable table;
        auto* store = mora::GlobalData::getInstance();
        // Keys the table by the positions the store gives out: 10 for the own fighter, then 11 and
        // 21 for the two enemies.
        for (int i = 0; i < store->getBattleRoleNumber(); ++i) {
            table[store->getBattleRolePos(i)] = {store->getBattleRolePos(i),
                                                 store->getBattleRoleName(i)};
        }
        words->setBattleTable(table);
    }
    // Empties the sentence lists before playing, so the result holds this fight alone. A waiting
    // shield or buff and the action infos are left as they were.
    Sentences replay(const std::vector<Json>& actions) {
        fight(actions);
        words->resetElementList();
        for (int a = 0; a < static_cast<int>(actions.size()); ++a) words->setAttackMsg(0, a, 0);
        return seenOf(words->getFightElementList());
    }

    // Not owned here: after destroyInstance() it must be set from makeBattleHandler() again before
    // use.
    mora::BattleWordDataHandler* words = nullptr;
};

// Covers the wording of each kind and the effects that wait. A shield's MP_CHANGE of 20 gives no
// sentence; the next hit then shows -20 法力 and (护体). A waiting buff takes the place of the
// critical mark, while a dodge shows its own mark and discards the buff, so the hit after it is
// plain.
TEST_F(BattleWords, ActionsOfEveryKind) {
    struct Case {
        // Printed when a comparison fails, as the loop runs all cases in one test.
        const char* what;
        // Played in order against one handler, so an earlier action can change the sentence of a
        // later one.
        std::vector<Json> actions;
        // Can be shorter than the actions. Heals by a passive are told for 359902 to 360100, both
        // included: of the five actions in that case, the two at the ends give a sentence, the two
        // just outside and the positive value do not.
        Sentences expected;
    } cases[] = {
        {"normal attack", {mine(HP_CHANGE, 35)}, {hit(you, "普通攻击", orc, "-35", {{"", C}})}},
        {"critical hit by a named skill",
         {theirs(CRIT_OCCUR, 80, 300101)},
         {hit(orc, "攻杀剑术", you, "-80", {{"", C}, {"(暴击)", Ty}, {"", C}})}},
        {"dodge",
         {mine(DOD_OCCUR, 0)},
         {hit(you, "普通攻击", orc, "-0", {{"", C}, {"(闪避)", Ty}, {"", C}})}},
        {"magic shield, then the hit",
         {mine(MP_CHANGE, 20), mine(HP_CHANGE, 35)},
         {hit(you, "普通攻击", orc, "-35",
              {{" 法力", C}, {"-20", Mp}, {"", C}, {"(护体)", Ty}, {"", C}})}},
        {"buff, then a critical hit shows the buff only",
         {mine(ADD_BUFF, 5), mine(CRIT_OCCUR, 80)},
         {hit(you, "普通攻击", orc, "-80", {{"", C}, {"(麻痹)", Ty}, {"", C}})}},
        {"buff, then a dodge drops the buff",
         {mine(ADD_BUFF, 5), mine(DOD_OCCUR, 0), mine(HP_CHANGE, 1)},
         {hit(you, "普通攻击", orc, "-0", {{"", C}, {"(闪避)", Ty}, {"", C}}),
          hit(you, "普通攻击", orc, "-1", {{"", C}})}},
        {"buff without a row leaves nothing pending",
         {mine(ADD_BUFF, 3), mine(HP_CHANGE, 1)},
         {hit(you, "普通攻击", orc, "-1", {{"", C}})}},
        {"double hit",
         {mine(DOUBLE_HIT, 50)},
         {{{"", C},
           you,
           {"触发了", C},
           {"连击", Ty},
           {"对", C},
           orc,
           {"造成", C},
           {"-50", Va},
           {"伤害", C}}}},
        {"double hit by a passive skill",
         {theirs(DOUBLE_HIT, 50, 0, 360001)},
         {{{"", C},
           orc,
           {"触发了", C},
           {"噬血术", Sk},
           {",对", C},
           you,
           {"", C},
           {"连击", Ty},
           {"了", C},
           {"-50", Va},
           {"伤害", C}}}},
        {"strike back names the own side as you",
         {act(1, 1, kOrc, kOrc, STRIKE_BACK, 12)},
         {{{"", C},
           you,
           {"触发了", C},
           {"反震", Ty},
           {"对", C},
           orc,
           {"造成", C},
           {"-12", Va},
           {"伤害", C}}}},
        {"rebirth of the enemy",
         {mine(RAIN_HP, 300)},
         {{{"", C},
           orc,
           {"已死亡，触发了", C},
           {"重生", Ty},
           {"，回复了", C},
           {"300", Ty},
           {"血量", C}}}},
        {"rebirth of mine",
         {theirs(RAIN_HP, 120)},
         {{{"", C},
           you,
           {"已死亡，触发了", C},
           {"重生", Ty},
           {"，回复了", C},
           {"120", Ty},
           {"血量", C}}}},
        {"heal by the blood-drinking passive",
         {act(0, 0, kMe, kMe, HP_CHANGE, -40, 0, 360001)},
         {{{"", C}, you, {"触发了", C}, {"噬血术", Sk}, {"，回复了", C}, {"40", Ty}, {"血量", C}}}},
        {"heal at both ends of the passive range",
         {act(0, 0, kMe, kMe, HP_CHANGE, -1, 0, 360100),
          act(0, 0, kMe, kMe, HP_CHANGE, -1, 0, 359902),
          act(0, 0, kMe, kMe, HP_CHANGE, -1, 0, 360101),
          act(0, 0, kMe, kMe, HP_CHANGE, -1, 0, 359901),
          act(0, 0, kMe, kMe, HP_CHANGE, 5, 0, 360001)},
         {{{"", C}, you, {"触发了，回复了", C}, {"1", Ty}, {"血量", C}},
          {{"", C}, you, {"触发了，回复了", C}, {"1", Ty}, {"血量", C}}}},
        {"passive buff",
         {act(0, 0, kMe, kMe, ADD_BUFF, 2, 0, 360001)},
         {{{"", C},
           you,
           {"触发了", C},
           {"噬血术", Sk},
           {"，对", C},
           {"勇士", En},
           {"造成了", C},
           {"(被动增益)", Ty},
           {"", C}}}},
        {"own buff: the skill and the buff",
         {act(0, 0, kMe, kMe, ADD_BUFF, 13, 300101)},
         {{{"", C}, you, {"使用了", C}, {"攻杀剑术", Sk}, {"", C}},
          {{"", C}, you, {"获得了有益效果", C}, {"(魔法盾)", Ty}, {"", C}}}},
        {"own buff of the enemy, passive skill named, buff without a row",
         {act(1, 1, kOrc, kOrc, ADD_BUFF, 3, 0, 360001)},
         {{{"", C}, orc, {"使用了", C}, {"噬血术", Sk}, {"", C}}}},
        {"buffs that are never told",
         {act(0, 0, kMe, kMe, ADD_BUFF, 9, 300101), act(0, 0, kMe, kMe, ADD_BUFF, 17, 300101),
          act(0, 0, kMe, kMe, ADD_BUFF, 18, 300101), act(0, 0, kMe, kMe, ADD_BUFF, 20, 300101)},
         {}},
        {"kinds that make nothing",
         {mine(RESET_MP, 1), mine(RESET_HP, 1), mine(DEC_BUFF, 5), mine(STRIKE_BACK, 1),
          mine(RAIN_MP, 1), act(0, 0, kMe, kMe, MP_CHANGE, 3), act(0, 0, kMe, kMe, DOUBLE_HIT, 3),
          act(0, 0, kMe, kMe, RAIN_HP, 3)},
         {}},
        {"a name holding markup is shown as it is",
         {act(0, 1, kMe, kOdd, HP_CHANGE, 7)},
         {hit(you, "普通攻击", {"{d=[x]}]}", En}, "-7", {{"", C}})}},
    };
    for (const auto& c : cases) {
        // The shield and buffs of one case must not reach the next.
        mora::BattleWordDataHandler::destroyInstance();
        words = makeBattleHandler();
        // A new handler starts without a font size, so it is set again.
        words->setElementFontSize(18);
        EXPECT_EQ(replay(c.actions), c.expected) << c.what;
        // Every action leaves an info, even one without a sentence: the four untold buffs give no
        // sentence but four infos.
        EXPECT_EQ(words->getBattleInfoList().size(), c.actions.size()) << c.what;
    }
}

TEST_F(BattleWords, ActionInfoOfEveryAction) {
    // The second action is between positions that have no fighter, so no names can be found for
    // it.
    fight({theirs(CRIT_OCCUR, 80, 300101, 360001), act(0, 1, 30, 31, HP_CHANGE, 1)});
    words->setAttackMsg(0, 0, 0);
    words->setAttackMsg(0, 1, 0);
    words->setAttackMsg(0, 2, 0);  // outside the record: nothing
    ASSERT_EQ(words->getBattleInfoList().size(), 2u);
    // The info keeps the recorded name 勇士 where the sentence would say 你, and both skill numbers
    // side by side.
    EXPECT_EQ(words->getBattleInfoList()[0],
              (mora::BattleActionInfo{0, 1, 0, kOrc, kMe, "半兽人", "勇士", 300101, 360001,
                                      CRIT_OCCUR, 80}));
    // A reference into the list, so it must not be read after the reset below.
    const auto& nameless = words->getBattleInfoList()[1];
    EXPECT_EQ(nameless.atker, "");
    EXPECT_EQ(nameless.target, "");
    // The nameless action left an info but no sentence.
    EXPECT_EQ(words->getFightElementList().size(), 1u);
    words->resetBattleInfoList();
    EXPECT_TRUE(words->getBattleInfoList().empty());
}

// A shield or buff laid last in one fight shows with the first hit of the next; nameless
// actions and the readers' resets do not clear it.
TEST_F(BattleWords, PendingEffectsCarryAcrossFights) {
    // The shield is laid with no hit after it. The second action would be a hit, but without names
    // it makes no sentence and does not use the shield up.
    fight({mine(MP_CHANGE, 20), act(0, 1, 30, 31, HP_CHANGE, 9)});
    words->setAttackMsg(0, 0, 0);
    words->setAttackMsg(0, 1, 0);
    EXPECT_TRUE(words->getFightElementList().empty());
    words->resetElementList();
    words->resetBattleInfoList();
    // Clearing the table does not clear the waiting shield either; replay() fills the table again
    // for the next fight.
    words->setBattleTable({});

    // Two hits show that the shield is used up: the first carries the -20, the second is plain.
    EXPECT_EQ(replay({mine(HP_CHANGE, 35), mine(HP_CHANGE, 36)}),
              (Sentences{hit(you, "普通攻击", orc, "-35",
                             {{" 法力", C}, {"-20", Mp}, {"", C}, {"(护体)", Ty}, {"", C}}),
                         hit(you, "普通攻击", orc, "-36", {{"", C}})}));
}

TEST_F(BattleWords, ResultSentences) {
    std::filesystem::path config = std::filesystem::path(app.tempDir()) / "res" / "config";
    // The item name holds a brace, which must come out as text and not open a tag. The file has to
    // be in place before a result with items is told.
    write(config / "tools.json", Json::parse(R"([{"id":1020,"name":"强化{石","quality":3}])"));
    apply("battle", R"({"fighters":[],"rounds":[],"result":{"winTeam":0,"isUpLevel":0,
        "exp":10,"gold":20}})");
    words->setEndMsg("win");
    const Sentences plainWin = {{{"", C}, you, {"获胜了", C}},
                                {{"获得经验:", C}, {"10", It}, {"", C}},
                                {{"获得金钱:", C}, {"20", It}, {"", C}}};
    EXPECT_EQ(seenOf(words->getEndElementList()), plainWin);
    // Results are appended, so the list is emptied before the fuller win is compared.
    words->resetElementList();

    // Colour 9 has no entry in the colour table, so that name is shown in the common colour. The
    // same item listed twice stays two entries, x2 and x1, and is not added up to x3.
    apply("battle", R"({"result":{"winTeam":0,"isUpLevel":1,"exp":10,"gold":20,
        "equips":[{"serverId":1,"equipId":9001,"name":"屠龙刀","color":4},
                  {"serverId":2,"equipId":9002,"name":"无名","color":9}],
        "sold":[{"serverId":3,"equipId":9003,"name":"布衣","color":1}],
        "tools":[{"toolsId":1020,"quantity":2},{"toolsId":1020,"quantity":1}]}})");
    words->setEndMsg("win");
    // The level sentence needs this call of its own: the win before it does not add one, although
    // isUpLevel is 1.
    words->setEndMsg("levelUp");
    const auto purple = mora::colorTable.find(4);
    // The expected order is experience, gold, items, equipment, sold equipment and then the level.
    // The lines for drops are absent from the plain win, whose result had none.
    Sentences drops = plainWin;
    drops.push_back({{"获得物品:", C}, {"强化{石 x2", It}, {"", C}, {"强化{石 x1", It}, {"", C}});
    drops.push_back({{"获得装备:", C},
                     {"屠龙刀", {purple->r, purple->g, purple->b}},
                     {"", C},
                     {"无名", C},
                     {"", C}});
    drops.push_back({{"自动卖出装备:", C}, {"布衣", W}, {"", C}});
    drops.push_back({{"", C}, you, {"升级了", C}});
    EXPECT_EQ(seenOf(words->getEndElementList()), drops);
    words->resetElementList();

    words->setEndMsg("lose");
    // A draw adds nothing, so the list below holds the defeat alone.
    words->setEndMsg("draw");
    EXPECT_EQ(seenOf(words->getEndElementList()), (Sentences{{{"", C}, you, {"失败了", C}}}));
}

TEST_F(BattleWords, EncounterAndCountdownSentences) {
    words->setEnemyMsg("半兽人");
    // An enemy name that looks like markup must be shown letter for letter.
    words->setEnemyMsg("{s=[王]}");
    // A count of 0 gives the waiting text without a number, 10 the one that shows it.
    words->setTickMsg(0);
    words->setTickMsg(10);
    EXPECT_EQ(seenOf(words->getEnemyElementList()),
              (Sentences{{{"", C}, you, {"遇见了", C}, orc, {"", C}},
                         {{"", C}, you, {"遇见了", C}, {"{s=[王]}", En}, {"", C}}}));
    EXPECT_EQ(seenOf(words->getTickElementList()),
              (Sentences{{{"正在恢复中，请等待下一场战斗开始...", C}},
                         {{"正在恢复中，下一场战斗即将开始(10)...", C}}}));

    // The readers empty the four lists together.
    words->setEndMsg("lose");
    // Gives the fight list a sentence, as its emptiness after the reset would otherwise prove
    // nothing.
    fight({mine(HP_CHANGE, 1)});
    words->setAttackMsg(0, 0, 0);
    words->resetElementList();
    EXPECT_TRUE(words->getEnemyElementList().empty());
    EXPECT_TRUE(words->getTickElementList().empty());
    EXPECT_TRUE(words->getEndElementList().empty());
    EXPECT_TRUE(words->getFightElementList().empty());
    // The action infos are not part of that reset; they have resetBattleInfoList().
    EXPECT_EQ(words->getBattleInfoList().size(), 1u);
}

TEST_F(BattleWords, OfflineSummary) {
    record({"Text_Set"});
    // The map line takes its name from this id, so it is applied before the summary is built.
    apply("lastLoginMapId", "0");
    apply("offline", R"({"offlineTime":0,"battleNumber":0,"level":0,"fallExperience":0,
        "money":0,"fallItemNumber":0,"equipCountByColor":[0,0,0,0,0],"equipSellNumber":0,
        "equipSellPrice":0})");
    words->setOfflineData(mora::GlobalData::getInstance()->getOfflineData());
    // One call sends one event, however many lines it makes.
    EXPECT_EQ(seen, (std::vector<std::string>{"Text_Set"}));
    // A figure that is present but 0 keeps its line. The colour counts differ: a 0 among them
    // gives no line.
    const Sentences zeros = {
        {{"你在离线的 ", W}, {"00:00:00", Of}, {" 内", W}},
        {{"你在地图", W}, {"青石村郊", Of}, {"战斗了", W}, {"0", Of}, {"次", W}},
        {{"等级提升到:", W}, {"0", Of}, {"", W}},
        {{"消灭怪物:", W}, {"0", Of}, {"", W}},
        {{"获得经验:", W}, {"0", Of}, {"", W}},
        {{"获得金币:", W}, {"0", Of}, {"", W}},
        {{"获得物品:", W}, {"0", Of}, {"", W}},
        {{"其中，卖出装备:", W}, {"0", Of}, {"", W}},
        {{"卖出得到金币:", W}, {"0", Of}, {"", W}},
    };
    EXPECT_EQ(seenOf(words->getOfflineElementList()), zeros);

    // Appended to what the list holds; absent figures leave their lines out.
    apply("lastLoginMapId", "111");
    // 90061 s is 25 * 3600 + 61, and the hours run on past 24 instead of turning into days. The
    // counts [3, 0, 2, 0, 1] give lines for qualities 1, 3 and 5.
    apply("offline", R"({"offlineTime":90061,"battleNumber":4,"equipCountByColor":[3,0,2,0,1],
        "equipSellPrice":70})");
    words->setOfflineData(mora::GlobalData::getInstance()->getOfflineData());
    // The colour of quality n, which is the place in equipCountByColor plus one.
    const auto q = [](int n) {
        const auto* c = mora::colorTable.find(n);
        return engine::Color3B(c->r, c->g, c->b);
    };
    Sentences both = zeros;
    both.push_back({{"你在离线的 ", W}, {"25:01:01", Of}, {" 内", W}});
    both.push_back({{"你在地图", W}, {"尸王鬼洞", Of}, {"战斗了", W}, {"4", Of}, {"次", W}});
    both.push_back({{"消灭怪物:", W}, {"4", Of}, {"", W}});
    both.push_back({{"获得:", W}, {"白色装备 X3", q(1)}, {"", W}});
    both.push_back({{"获得:", W}, {"蓝色装备 X2", q(3)}, {"", W}});
    both.push_back({{"获得:", W}, {"金色装备 X1", q(5)}, {"", W}});
    both.push_back({{"卖出得到金币:", W}, {"70", Of}, {"", W}});
    EXPECT_EQ(seenOf(words->getOfflineElementList()), both);

    // A map id without a name drops the map line only.
    words->resetOfflineElementList();
    // The kill line comes from battleNumber alone, so it stays when the map has no name.
    apply("lastLoginMapId", "100");
    apply("offline", R"({"battleNumber":2})");
    words->setOfflineData(mora::GlobalData::getInstance()->getOfflineData());
    EXPECT_EQ(seenOf(words->getOfflineElementList()),
              (Sentences{{{"消灭怪物:", W}, {"2", Of}, {"", W}}}));
}

TEST_F(BattleWords, RunsCarryTheirNumberFontAndSize) {
    // Starts from a handler whose size was not set: its runs carry no size at all, rather than a
    // default.
    mora::BattleWordDataHandler::destroyInstance();
    words = makeBattleHandler();
    words->setTickMsg(3);
    EXPECT_EQ(words->getTickElementList().front().front().fontSize, std::nullopt);

    // Counts for sentences made from here on, so it comes before the one checked below.
    words->setElementFontSize(18);
    words->setEnemyMsg("半兽人");
    const auto& sentence = words->getEnemyElementList().front();
    // The last sentence built can also be read by itself, equal to its entry in the list.
    EXPECT_EQ(words->getRichElementList(), sentence);
    auto label = engine::ui::RichText::create();
    mora::pushBackSentence(*label, sentence);
    const auto& elements = label->getElements();
    // Five runs: the empty start, 你, 遇见了, the enemy's name and the empty end.
    ASSERT_EQ(elements.size(), 5u);
    for (size_t i = 0; i < elements.size(); ++i) {
        // Tags count from 1, so the run at index 0 has tag 1.
        EXPECT_EQ(elements[i].tag, static_cast<int>(i) + 1);
        EXPECT_EQ(elements[i].fontName, "Helvetica");
        EXPECT_EQ(elements[i].fontSize, 18);
        EXPECT_EQ(elements[i].opacity, 255);
        EXPECT_EQ(elements[i].text, sentence[i].text);
        EXPECT_EQ(elements[i].color, sentence[i].color);
    }
}

TEST_F(BattleWords, KeepsTheSkillHandlerOfItsBuilding) {
    // Taken before the global handler is destroyed, to compare with the one the battle handler
    // kept.
    auto* first = mora::skillHandler.get();
    EXPECT_EQ(words->getSkillDataHandler(), first);
    mora::SkillDataHandler::destroyInstance();
    EXPECT_EQ(mora::skillHandler.get(), nullptr);
    // The names still come from the handler it was built with.
    EXPECT_EQ(replay({theirs(HP_CHANGE, 3, 300101)}),
              (Sentences{hit(orc, "攻杀剑术", you, "-3", {{"", C}})}));

    // The old battle handler has to go before a new one is built, this time while no skill handler
    // exists.
    mora::BattleWordDataHandler::destroyInstance();
    EXPECT_EQ(mora::battleHandler.get(), nullptr);
    // Built with no skill handler: no skill names, no buffs, and no crash.
    words = makeBattleHandler();
    EXPECT_EQ(words->getSkillDataHandler(), nullptr);
    // With the skill run gone, the plain texts around it join into one run, 使用了对. For buff 13 the
    // second sentence, which would name the buff, is missing.
    EXPECT_EQ(
        replay({theirs(HP_CHANGE, 3, 300101), act(0, 0, kMe, kMe, ADD_BUFF, 13, 300101)}),
        (Sentences{
            {{"", C}, orc, {"使用了对", C}, you, {"造成了伤害，血量", C}, {"-3", Va}, {"", C}},
            {{"", C}, you, {"使用了", C}}}));
}

}  // namespace
}  // namespace skilltest

/*
 * Drives a FighterPanel on the real battle layout and checks what its widgets show after scripted
 * actions. A test calls build to load fighters and hand them to the panel, then play to run
 * actions, and moves the clock with app.advance to see delayed or short-lived nodes at a chosen
 * moment. Places are two-digit numbers whose last digit is the team, 0 for the hero's side and 1
 * for the monsters. The last two tests use FighterBuffs alone, without a panel.
 */
#include <cmath>

#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"
#include "native/skill/BuffItem.h"
#include "src/game/battle/FighterBuffs.h"
#include "src/game/battle/FighterPanel.h"
#include "src/moraDefine.h"
#include "tests/client/BattleLayerFixture.h"

namespace battletest {
namespace {

using mora::BattleActionInfo;
using mora::BuffEntry;
using mora::FighterBuffs;
namespace AT = mora::ActionType;

// The team is derived from the place: 21 is the second place of team 1, as 21 % 10 = 1. For
// HP_CHANGE a positive value is a loss and a negative one a heal.
BattleActionInfo info(int atker, int target, int type, int value, int skill = 0, int passive = 0) {
    BattleActionInfo i;
    i.atker_Pos = atker;
    i.target_Pos = target;
    i.atker_Team = atker % 10;
    i.target_Team = target % 10;
    i.type = type;
    i.value = value;
    i.skill = skill;
    i.passiveSkill = passive;
    return i;
}

class FighterPanelTest : public BattleLayerFixture {
protected:
    // The panel gets only the two side panels of the layout, while screen keeps the loaded tree
    // they belong to. The sound hook counts calls instead of playing anything.
    FighterPanelTest() {
        screen = engine::ui::LayoutReader::load("ui/battle/BattleScene");
        host->addChild(screen.get());
        panel = std::make_unique<mora::FighterPanel>(
            engine::ui::seek<engine::ui::Layout>(screen, "Panel_player_left"),
            engine::ui::seek<engine::ui::Layout>(screen, "Panel_player_right"));
        panel->setHitSound([this] { ++hitSounds; });
    }

    // The hero (10) and his companion (20) against two monsters (11, 21).
    void build(const Json& fighters = Json::array({fighter(0, "勇士", 300), fighter(0, "伙伴", 200),
                                                   fighter(1, "稻草人", 120, 0, 1, 17002),
                                                   fighter(1, "野狼", 150, 0, 1, 17003)})) {
        apply({change("battle", {{"fighters", fighters}})});
        // Must follow apply, because the panel takes its fighters from the data that the change
        // has just filled. The same panel may be built again within a test; it then keeps what it
        // remembers from before, such as the last skill.
        panel->getRoleData(*mora::GlobalData::getInstance(), mora::battleHandler.get());
    }
    void play(std::initializer_list<BattleActionInfo> infos) { panel->showBattleEffect(infos); }
    // The result of widgetsOf is dereferenced without a check, so pos has to be a place the panel
    // has widgets for. A place without a fighter still qualifies: its widget is merely hidden.
    const mora::FighterPanel::Widgets& at(int pos) const { return *panel->widgetsOf(pos); }
    engine::Node* effect(int pos, const std::string& name) const {
        return at(pos).widget->getChildByName(name);
    }
    // A missing group gives an empty string, so a test can tell it from a shown one. When the
    // group exists, the label must be in it and be a Text.
    std::string text(int pos, const char* group, const char* label) const {
        engine::Node* g = effect(pos, group);
        if (!g) return "";
        return dynamic_cast<engine::ui::Text*>(g->getChildByName(label))->getString();
    }

    // Declared before panel, so it is destroyed after it and the widgets outlive the panel that
    // points to them.
    engine::RefPtr<engine::Node> screen;
    std::unique_ptr<mora::FighterPanel> panel;
    int hitSounds = 0;
};

TEST_F(FighterPanelTest, BuildsEachSideInRecordOrderAndHidesEmptyPlaces) {
    Json hero = fighter(0, "法师", 300, 80);
    hero["occupation"] = 2;
    hero["sex"] = 1;
    // The record mixes the sides: monster, hero, monster. Places are counted per side, so the hero
    // is 10 although he comes second, the monsters are 11 and 21 in their order, and 20 stays
    // empty.
    build({fighter(1, "稻草人", 120, 0, 1, 17002), hero, fighter(1, "野狼", 150, 0, 1, 17003)});
    EXPECT_EQ(panel->battleTable().size(), 3u);
    EXPECT_TRUE(at(10).widget->isVisible());
    EXPECT_FALSE(at(20).widget->isVisible());
    EXPECT_TRUE(at(11).widget->isVisible());
    EXPECT_TRUE(at(21).widget->isVisible());
    EXPECT_EQ(at(10).head->getDisplayFrameName(), "head_magician_f.png");
    EXPECT_EQ(at(10).name->getString(), "法师");
    EXPECT_EQ(at(10).level->getString(), "12");
    EXPECT_EQ(at(10).hp->getString(), "300/300");
    EXPECT_EQ(at(10).mp->getString(), "80/80");
    EXPECT_EQ(at(11).name->getString(), "稻草人");
    EXPECT_EQ(at(21).name->getString(), "野狼");
    EXPECT_FALSE(at(11).dead->isVisible());
    EXPECT_EQ(mora::battleHandler->getEnemyElementList().size(), 2u);
}

TEST_F(FighterPanelTest, MonsterHeadsFoldOntoFivePictures) {
    struct Case {
        int tag;
        const char* frame;
    };
    // The pictures repeat every five tags: 17023 lies 22 after 17001 and 22 % 5 = 2, which gives
    // 17003. 17036 and 16000 lie outside the folded range and keep their own number. The case of
    // 16000 has to stay last, because the check after the loop expects its head to be still there.
    for (Case c : {Case{17001, "17001.png"}, Case{17006, "17001.png"}, Case{17010, "17005.png"},
                   Case{17023, "17003.png"}, Case{17035, "17005.png"}, Case{17036, "17036.png"},
                   Case{16000, "16000.png"}}) {
        build({fighter(0, "勇士", 300), fighter(1, "怪", 100, 0, 1, c.tag)});
        EXPECT_EQ(at(11).head->getDisplayFrameName(), c.frame) << c.tag;
    }
    // A fighter of another kind keeps the head shown before.
    build({fighter(0, "勇士", 300), fighter(1, "怪", 100, 0, 7, 17002)});
    EXPECT_EQ(at(11).head->getDisplayFrameName(), "16000.png");
}

TEST_F(FighterPanelTest, AHitShakesTheTargetWithTheBlowAndSoundsTwice) {
    build();
    // Both places are noted before the action, since the blow moves the target and the attacker
    // and each must return to where it stood.
    const engine::Vec2 home = at(11).widget->getPosition();
    const engine::Vec2 actorHome = at(10).widget->getPosition();
    // A dodge has value 0 and takes no hit points, yet it is played as a full blow, with sprite,
    // sound and the number -0.
    play({info(10, 11, AT::DOD_OCCUR, 0)});
    EXPECT_EQ(hitSounds, 2);
    auto* blow = dynamic_cast<engine::Sprite*>(effect(11, "Hit_Sprite"));
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->getDisplayFrameName(), "attack_01.png");
    EXPECT_FLOAT_EQ(blow->getRotation(), -90);
    EXPECT_TRUE(blow->isFlippedX());
    EXPECT_EQ(blow->getPosition(), engine::Vec2(-20, 0));
    EXPECT_EQ(text(11, "Floating_Number", "Word_Label"), "闪避");
    EXPECT_EQ(text(11, "Floating_Number", "Number_Label"), "-0");
    EXPECT_EQ(at(11).hp->getString(), "120/120");

    // Times add up from the blow: at 0.03 s the target is pushed left, at 0.25 s the attacker
    // leans right, at 1.25 s both are back and the sprite is gone, and at 2.25 s the number is
    // gone too.
    app.advance(0.03);
    EXPECT_LT(at(11).widget->getPositionX(), home.x);
    EXPECT_TRUE(effect(11, "Floating_Number")->isVisible());
    app.advance(0.22);
    EXPECT_GT(at(10).widget->getPositionX(), actorHome.x);
    app.advance(1.0);
    EXPECT_NEAR(at(11).widget->getPositionX(), home.x, 0.01);
    EXPECT_NEAR(at(10).widget->getPositionX(), actorHome.x, 0.01);
    EXPECT_EQ(effect(11, "Hit_Sprite"), nullptr);
    app.advance(1.0);
    EXPECT_EQ(effect(11, "Floating_Number"), nullptr);

    // A skill blow on an own target turns the other way and lands on its other side.
    play({info(11, 10, AT::HP_CHANGE, 40, 300001)});
    blow = dynamic_cast<engine::Sprite*>(effect(10, "Hit_Sprite"));
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->getDisplayFrameName(), "skill_01.png");
    EXPECT_FLOAT_EQ(blow->getRotation(), 90);
    EXPECT_FALSE(blow->isFlippedX());
    EXPECT_EQ(blow->getPosition(), engine::Vec2(-100, 0));
    EXPECT_EQ(at(10).hp->getString(), "260/300");
    EXPECT_EQ(text(10, "Floating_Number", "Number_Label"), "-40");
}

TEST_F(FighterPanelTest, AHealWithinASideFloatsAGreenNumberLaterWithoutABlow) {
    struct Case {
        int passive;
        const char* word;
        engine::Vec2 position;
    };
    // The passive skill picks the word and the height. 360001 and 360099 share one word, so it
    // belongs to a range of ids, while 390101 falls outside that of 390050 and gets the same word
    // and place as no passive at all.
    for (Case c : {Case{0, "吸血", {80, 10}}, Case{360001, "噬血术", {80, 40}},
                   Case{360099, "噬血术", {80, 40}}, Case{390050, "缚龙血阵", {80, -20}},
                   Case{390101, "吸血", {80, 10}}}) {
        build();
        hitSounds = 0;
        // A loss of -30 is a gain: 200 + 30 = 230, and the number carries a plus sign.
        play({info(10, 20, AT::HP_CHANGE, -30, 0, c.passive)});
        EXPECT_EQ(hitSounds, 0) << c.passive;
        EXPECT_EQ(effect(20, "Hit_Sprite"), nullptr);
        engine::Node* number = effect(20, "Floating_Number");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getPosition(), c.position) << c.passive;
        EXPECT_EQ(text(20, "Floating_Number", "Word_Label"), c.word) << c.passive;
        EXPECT_EQ(text(20, "Floating_Number", "Number_Label"), "+30");
        auto* label = dynamic_cast<engine::ui::Text*>(number->getChildByName("Number_Label"));
        EXPECT_EQ(label->getTextColor(), engine::Color4B(0, 255, 0, 255));
        // Healed above the start, as the panels always showed it.
        EXPECT_EQ(at(20).hp->getString(), "230/200");
        // The number exists from the start but stays hidden: still so at 0.45 s, visible by 0.55
        // s.
        app.advance(0.45);
        EXPECT_FALSE(number->isVisible());
        app.advance(0.1);
        EXPECT_TRUE(number->isVisible());
        // Lets this number run out, because the next case looks up its own by the same node name.
        app.advance(2.5);
    }
    // Between the sides a heal is no blow either, and floats on the enemy's outer side.
    build();
    play({info(10, 11, AT::HP_CHANGE, -10)});
    EXPECT_EQ(hitSounds, 0);
    EXPECT_EQ(effect(11, "Floating_Number")->getPosition(), engine::Vec2(-180, 10));
}

TEST_F(FighterPanelTest, AKillingBlowMarksTheDeadAndARevivalBringsThemBack) {
    build();
    play({info(10, 11, AT::HP_CHANGE, 120)});
    EXPECT_EQ(at(11).hp->getString(), "0/120");
    EXPECT_FLOAT_EQ(at(11).hpBar->getPercent(), 0);
    EXPECT_TRUE(at(11).dead->isVisible());
    // A blow on the dead takes nothing more: 30 off 0 still shows 0, not -30.
    play({info(10, 11, AT::CRIT_OCCUR, 30)});
    EXPECT_EQ(at(11).hp->getString(), "0/120");

    // The numbers of both blows have to be gone before the revival, or the lookup by name could
    // return one of them.
    app.advance(3);
    // Here a positive value is given, not taken, unlike HP_CHANGE: 0 + 50 = 50. Having hit points
    // again also hides the mark of the dead.
    play({info(11, 11, AT::RAIN_HP, 50)});
    EXPECT_EQ(at(11).hp->getString(), "50/120");
    EXPECT_FALSE(at(11).dead->isVisible());
    engine::Node* number = effect(11, "Floating_Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(text(11, "Floating_Number", "Word_Label"), "重生");
    EXPECT_EQ(text(11, "Floating_Number", "Number_Label"), "+50");
    EXPECT_EQ(number->getPosition(), engine::Vec2(-180, 20));
    // A revival's number waits longer than a heal's: hidden at 1.15 s, visible by 1.25 s.
    app.advance(1.15);
    EXPECT_FALSE(number->isVisible());
    app.advance(0.1);
    EXPECT_TRUE(number->isVisible());

    // MP: lost, then given back whole by a revival of MP.
    play({info(11, 10, AT::MP_CHANGE, 20)});
    // These fighters start with 50 MP, so a loss of 20 leaves 30.
    EXPECT_EQ(at(10).mp->getString(), "30/50");
    // The action's value is 0 and MP still rises from 30 to 50, so the maximum decides the result
    // and not the value.
    play({info(10, 10, AT::RAIN_MP, 0)});
    EXPECT_EQ(at(10).mp->getString(), "50/50");
}

TEST_F(FighterPanelTest, DoubleHitsAndStrikeBacksFloatTheirWordLate) {
    for (int kind : {AT::DOUBLE_HIT, AT::STRIKE_BACK}) {
        build();
        // Both kinds cost hit points like a blow, 120 - 15 = 105, but make no hit sound.
        play({info(10, 11, kind, 15)});
        EXPECT_EQ(hitSounds, 0);
        EXPECT_EQ(at(11).hp->getString(), "105/120");
        EXPECT_EQ(text(11, "Floating_Number", "Word_Label"),
                  kind == AT::DOUBLE_HIT ? "连击" : "反震");
        // The word is still hidden at 0.65 s and visible by 0.75 s. The longer wait at the end of
        // the loop clears it before the second kind is played.
        app.advance(0.65);
        EXPECT_FALSE(effect(11, "Floating_Number")->isVisible());
        app.advance(0.1);
        EXPECT_TRUE(effect(11, "Floating_Number")->isVisible());
        app.advance(2.5);
    }
}

TEST_F(FighterPanelTest, ASkillNameFloatsOnlyWhenTheSkillChangesEvenAcrossFights) {
    build();
    play({info(10, 11, AT::HP_CHANGE, 5, 300001)});
    auto* name = dynamic_cast<engine::ui::Text*>(effect(11, "Skill_Name_Label"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "基础剑术");
    EXPECT_EQ(name->getPosition(), engine::Vec2(-100, 20));
    app.advance(1.6);
    EXPECT_EQ(effect(11, "Skill_Name_Label"), nullptr);

    // The same panel is loaded with a new fight and still remembers 300001, so using that skill
    // again is no change and floats no name.
    build();
    play({info(10, 11, AT::HP_CHANGE, 5, 300001)});
    EXPECT_EQ(effect(11, "Skill_Name_Label"), nullptr);
    // An action without a skill sets the last one back to 0. That makes the next 300001 a change
    // again, and its name floats once more, now over the other side.
    play({info(11, 10, AT::HP_CHANGE, 5)});
    EXPECT_EQ(panel->lastUseSkill(), 0);
    play({info(11, 10, AT::HP_CHANGE, 5, 300001)});
    name = dynamic_cast<engine::ui::Text*>(effect(10, "Skill_Name_Label"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getPosition(), engine::Vec2(170, 20));
    // A skill the tables do not know floats nothing, and still counts as the last one.
    app.advance(1.6);
    play({info(10, 11, AT::HP_CHANGE, 5, 999999)});
    EXPECT_EQ(effect(11, "Skill_Name_Label"), nullptr);
    EXPECT_EQ(panel->lastUseSkill(), 999999);
}

TEST_F(FighterPanelTest, MonstersShowTheGuardBossMaximumAndAZeroMaximumAnEmptyBar) {
    std::optional<int> maximum = 1000;
    // The callback captures maximum by reference, so assigning the variable later changes what the
    // panel reads without setting the callback again.
    panel->setMonsterHpMaximum([&] { return maximum; });
    build();
    EXPECT_EQ(at(11).hp->getString(), "120/1000");
    // 120 of 1000 is 12 percent. The hero is not affected and keeps his own maximum of 300.
    EXPECT_FLOAT_EQ(at(11).hpBar->getPercent(), 12);
    EXPECT_EQ(at(10).hp->getString(), "300/300");
    maximum = 0;
    // The action makes the panel show the hit points against the new maximum: 120 - 20 = 100,
    // written as 100/0. With a maximum of zero the bar has to come out as 0 percent and not as the
    // result of a division by zero.
    play({info(10, 11, AT::HP_CHANGE, 20)});
    EXPECT_EQ(at(11).hp->getString(), "100/0");
    EXPECT_FLOAT_EQ(at(11).hpBar->getPercent(), 0);
    EXPECT_FLOAT_EQ(at(11).mpBar->getPercent(), 0);
    EXPECT_EQ(at(11).mp->getString(), "0/0");
}

TEST_F(FighterPanelTest, ActionsOnPlacesWithoutAFighterChangeNothing) {
    build({fighter(0, "勇士", 300), fighter(1, "稻草人", 120, 0, 1, 17002)});
    // Places 21 and 30 have no fighter. An action on an absent target is dropped, but an absent
    // attacker does not protect a present target: 11 still loses 10 and shows 110. The buff for 21
    // creates no buff list either.
    play({info(10, 21, AT::HP_CHANGE, 50), info(30, 11, AT::HP_CHANGE, 10),
          info(10, 21, AT::ADD_BUFF, 1)});
    EXPECT_EQ(effect(21, "Floating_Number"), nullptr);
    EXPECT_EQ(at(11).hp->getString(), "110/120");
    EXPECT_EQ(panel->buffsOf(21), nullptr);
}

TEST_F(FighterPanelTest, BuffLabelsCountDownAndLoseExpiredBuffsOnceRemoved) {
    build();
    // Of these six only 1 and 13 reach the label. 13 is shown by name alone, without a number of
    // rounds.
    play({info(10, 11, AT::ADD_BUFF, 1), info(10, 11, AT::ADD_BUFF, 13),
          info(10, 11, AT::ADD_BUFF, 9), info(10, 11, AT::ADD_BUFF, 14),
          info(10, 11, AT::ADD_BUFF, 17), info(10, 11, AT::ADD_BUFF, 999)});
    panel->setBuffLabel();
    EXPECT_EQ(at(11).buffLabel->getString(), "[  攻击提升 3 魔法盾 ]");
    EXPECT_EQ(at(11).buffLabel->getPosition(), engine::Vec2(-30, -40));
    EXPECT_EQ(at(10).buffLabel->getString(), "");

    // One round takes the first buff from 3 to 2 and 13 from 1 to 0. An expired entry stays in the
    // list and loses only its words, which is why the blanks around the text remain.
    panel->setBuffRoundTime();
    panel->setBuffLabel();
    EXPECT_EQ(at(11).buffLabel->getString(), "[  攻击提升 2  ]");
    // Only this action takes the expired entry out, and its blanks go with it. The loss itself is
    // used up as well, so the list of losses ends empty.
    play({info(10, 11, AT::DEC_BUFF, 13)});
    panel->setBuffLabel();
    EXPECT_EQ(at(11).buffLabel->getString(), "[ 攻击提升 2 ]");
    EXPECT_TRUE(panel->buffsOf(11)->decBuffInfoList().empty());

    // A new fight starts with empty labels, and each widget keeps its one label.
    panel->resetBuffLabel();
    EXPECT_EQ(at(11).buffLabel->getString(), "");
    build();
    size_t labels = 0;
    // Each match adds 1. The widget has been through two builds by now, so a count of 1 shows that
    // the label is reused and not added again.
    for (const auto& c : at(11).widget->getChildren()) labels += c->getName() == "Buff_Label";
    EXPECT_EQ(labels, 1u);
}

TEST(FighterBuffs, LabelTextKeepsItsPilingBlanks) {
    struct Case {
        std::vector<BuffEntry> buffs;
        const char* text;
    };
    // Every entry after the first shown one adds a blank behind the opening bracket, so three
    // buffs give three blanks. An expired entry after a shown one still adds its blanks but no
    // words; one that comes before any shown entry leaves no trace, and a list of only expired
    // entries gives an empty text.
    const std::vector<Case> cases{
        {{}, ""},
        {{{1, "攻击提升", 3}}, "[ 攻击提升 3 ]"},
        {{{1, "攻击提升", 3}, {4, "中毒", 2}}, "[  攻击提升 3 中毒 2 ]"},
        {{{1, "A", 3}, {4, "B", 2}, {5, "C", 1}}, "[   A 3 B 2 C 1 ]"},
        {{{1, "攻击提升", 3}, {4, "中毒", 0}}, "[  攻击提升 3  ]"},
        {{{4, "中毒", 0}, {1, "攻击提升", 3}}, "[ 攻击提升 3 ]"},
        {{{4, "中毒", 0}}, ""},
        {{{13, "魔法盾", 1}}, "[ 魔法盾 ]"},
    };
    for (const Case& c : cases) {
        FighterBuffs buffs;
        for (const auto& b : c.buffs) buffs.gain(b);
        EXPECT_EQ(buffs.labelText(), c.text);
    }
}

TEST(FighterBuffs, RecordsOnlyBuffsWorthShowingAndCountsThemDown) {
    auto row = [](int id, int rounds) {
        return mora::BuffItem::fromConfig({{"id", id}, {"name", "增益"}, {"roundTime", rounds}});
    };
    // The entry does not always copy the table: 13 gets 1 round although its row says 5. For 3 the
    // length decides, as 98 rounds are recorded and 120 are not. 9 and 14 are left out even with 2
    // rounds.
    EXPECT_EQ(FighterBuffs::entryFor(13, *row(13, 5))->roundTime, 1);
    EXPECT_EQ(FighterBuffs::entryFor(3, *row(3, 98))->roundTime, 98);
    for (auto [id, rounds] : {std::pair{9, 2}, {14, 2}, {17, 99}, {3, 120}})
        EXPECT_FALSE(FighterBuffs::entryFor(id, *row(id, rounds))) << id;

    // A is gained twice and lost once, so one A remains, behind B. B has no rounds left but stays,
    // because nothing took it away. G was never gained, so its loss finds no partner and waits in
    // the other list.
    FighterBuffs buffs;
    buffs.gain({1, "A", 0});
    buffs.gain({2, "B", 0});
    buffs.gain({1, "A", 0});
    buffs.gain({3, "C", 1});
    buffs.lose({1, "A", 3});
    buffs.lose({7, "G", 1});
    buffs.dropExpired();
    EXPECT_EQ(buffs.buffInfoList(),
              (std::vector<BuffEntry>{{2, "B", 0}, {1, "A", 0}, {3, "C", 1}}));
    EXPECT_EQ(buffs.decBuffInfoList(), (std::vector<BuffEntry>{{7, "G", 1}}));
    // C goes from 1 to 0 in the first call and no lower in the second. The list of losses is not
    // counted down, so G keeps its 1.
    buffs.countDown();
    buffs.countDown();
    EXPECT_EQ(buffs.buffInfoList().back().roundTime, 0);
    EXPECT_EQ(buffs.decBuffInfoList().front().roundTime, 1);
}

}  // namespace
}  // namespace battletest

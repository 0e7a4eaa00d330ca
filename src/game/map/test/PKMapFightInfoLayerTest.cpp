// The PK records screen: ages, templates and coloured runs of each kind, records the client
// cannot tell in full, names that look like markup, and the stacking and wrapping of the
// sentences in the scroll view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PKMapFightInfoLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/HubFixture.h"

namespace mora::test {
namespace {

using Record = PKMapDataHandler::Record;
using Runs = std::vector<std::pair<std::string, engine::Color3B>>;

// The colours expected for each part of a sentence: white for the fixed words, then the age, the
// city and the opponent's name. The piece of equipment is gold or red depending on its equipColor.
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kTime{34, 104, 0};
constexpr engine::Color3B kCity{180, 99, 232};
constexpr engine::Color3B kName{0, 104, 192};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kGold{0xff, 0xe1, 0x3d};
// 屠龙宝刀 in the shipped equipment table.
constexpr int kBlade = 101;

// The row as the server sends it. openWith() uses it to take records the whole way through the
// handler, while runs() hands a Record straight to the sentence builder.
Json wire(const Record& r) {
    return {{"pkType", r.pkType},        {"equipId", r.equipId},
            {"mapId", r.mapId},          {"name", r.name},
            {"dropTime", r.dropTime},    {"currentTime", r.currentTime},
            {"equipColor", r.equipColor}};
}

// Two ways to test: runs() looks at the pieces of one sentence without a screen, and openWith()
// lays out a list of records on a real one. Both need the hub built in the constructor, where the
// role is entered first.
class PKMapFightInfoLayerTest : public HubFixture {
protected:
    PKMapFightInfoLayerTest() {
        enter(baseRole());
        build();
    }
    // Both times are 1000, so the age is 0 and a sentence starts with 刚刚. Map 112 is the city
    // 血煞大殿, and equipId 0 means no piece.
    static Record record(int kind, std::string name = "乙", int equipId = 0, int color = 0) {
        return {kind, equipId, 112, std::move(name), 1000, 1000, color};
    }
    // Gives the text and colour of each run, or an empty list when the record makes no sentence.
    // Font, size and opacity are checked here, so each test that goes through it covers them too.
    static Runs runs(const Record& r) {
        Runs out;
        auto made = PKMapFightInfoLayer::sentence(r, pkHandler->getPKMapInfoList());
        if (!made) return out;
        for (const auto& e : *made) {
            EXPECT_EQ(e.fontName, "Helvetica");
            EXPECT_EQ(e.fontSize, 20);
            EXPECT_EQ(e.opacity, 255);
            out.emplace_back(e.text, e.color);
        }
        return out;
    }
    PKMapFightInfoLayer* openWith(const std::vector<Record>& records) {
        auto screen = PKMapFightInfoLayer::create();
        // The screen joins the hub before the answer comes, because it fills its list when the
        // records arrive. The hub keeps it alive after the local reference ends, so a plain
        // pointer can be returned.
        hub->addChild(screen.get());
        Json rows = Json::array();
        for (const auto& r : records) rows.push_back(wire(r));
        apply(Json::array({change("pkRecords", rows)}),
              Json::array({Json{{"name", "Get_PK_Record"}}}));
        // The sentences are read a frame after the answer.
        app.step();
        return screen.get();
    }
    static engine::ui::ScrollView* view(PKMapFightInfoLayer* screen) {
        return dynamic_cast<engine::ui::ScrollView*>(screen->findDeep("Info_ScrollView"));
    }
    static std::vector<engine::ui::RichText*> texts(PKMapFightInfoLayer* screen) {
        std::vector<engine::ui::RichText*> out;
        for (const auto& t : screen->findDeep("Info_Container")->getChildren())
            out.push_back(dynamic_cast<engine::ui::RichText*>(t.get()));
        return out;
    }
};

TEST_F(PKMapFightInfoLayerTest, AgesGoByTheDistanceToTheServersTime) {
    // Each limit belongs to the younger text: 3600 seconds is still 刚刚 and 3601 is 一小时前. That text
    // then covers everything up to 86400 seconds, 一天前 runs up to 172800, and from 172801 on it is
    // 两天前.
    const std::pair<long long, const char*> cases[] = {
        {3600, "刚刚"},          {3601, "一小时前"},
        {24 * 3600, "一小时前"}, {24 * 3600 + 1, "一天前"},
        {48 * 3600, "一天前"},   {48 * 3600 + 1, "两天前"},
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(PKMapFightInfoLayer::ageText(1000000, 1000000 + age), text) << age;
        // A drop time after the server's time is aged by the distance.
        EXPECT_EQ(PKMapFightInfoLayer::ageText(1000000 + age, 1000000), text) << age;
    }
}

TEST_F(PKMapFightInfoLayerTest, EachKindFillsItsTemplateWithColouredRuns) {
    // Six runs make a sentence without a piece: age, words, city, words, name and closing words.
    // The other tests rely on these positions, with the city at 2 and the name at 4.
    EXPECT_EQ(runs(record(1)), (Runs{{"刚刚", kTime},
                                     {"，你在", kWhite},
                                     {"血煞大殿", kCity},
                                     {"地图中被", kWhite},
                                     {"乙", kName},
                                     {"恶意攻击，你战败了，无损失。", kWhite}}));
    // Kinds that tell no piece leave a piece out.
    struct Case {
        int kind;
        const char* tail;
    } cases[] = {{1, "恶意攻击，你战败了，无损失。"},
                 {3, "恶意攻击，你战胜了他。"},
                 {4, "，你战败了。"},
                 {5, "，你战胜了他，一无所获。"}};
    for (const auto& c : cases) {
        // A piece is handed in on purpose, so that six runs and not eight show it was left out.
        const Runs made = runs(record(c.kind, "乙", kBlade, 5));
        ASSERT_EQ(made.size(), 6u) << c.kind;
        EXPECT_EQ(made.back().first, c.tail) << c.kind;
    }
    // In kind 4 the player is the attacker, so the verb stands before the opponent's name and not
    // after it as in kinds 1 and 3.
    EXPECT_EQ(runs(record(4)).at(3).first, "地图中恶意攻击");

    const Runs won = runs(record(6, "乙", kBlade, 5));
    // Kinds 2 and 6 name a piece, which splits the ending into words, piece and full stop and
    // makes eight runs.
    ASSERT_EQ(won.size(), 8u);
    EXPECT_EQ(won.at(5).first, "，你战胜了他，获得了");
    EXPECT_EQ(won.at(6), (std::pair<std::string, engine::Color3B>{"屠龙宝刀", kGold}));
    EXPECT_EQ(won.at(7).first, "。");
    // Colour 5 gives gold, while 0 and 7 on either side of the known colours fall back to red.
    for (int colour : {0, 7})
        EXPECT_EQ(runs(record(6, "乙", kBlade, colour)).at(6).second, kRed) << colour;
    EXPECT_EQ(runs(record(2, "乙", kBlade, 5)).at(5).first, "恶意攻击，你战败了，损失了");
}

TEST_F(PKMapFightInfoLayerTest, WhatTheClientCannotTellStaysEmptyOrUntold) {
    // Kinds run from 1 to 6. Outside that range there is no sentence at all, not even its age.
    EXPECT_TRUE(runs(record(0)).empty());
    EXPECT_TRUE(runs(record(7)).empty());
    // Kind 6 without a piece, or with one the catalogue lacks: an empty run.
    EXPECT_EQ(runs(record(6)).at(6).first, "");
    EXPECT_EQ(runs(record(2, "乙", 987654, 3)).at(6).first, "");
    Record unknownCity = record(1);
    // A city the map list lacks leaves its run empty but in place, so the runs after it keep their
    // positions.
    unknownCity.mapId = 130;
    EXPECT_EQ(runs(unknownCity).at(2).first, "");
    // A name is shown as it is, inside its own run.
    for (const char* name : {"{t=[假]}", "a]}b", "{e=[x],c=[5]}"})
        EXPECT_EQ(runs(record(3, name)).at(4),
                  (std::pair<std::string, engine::Color3B>{name, kName}));
}

TEST_F(PKMapFightInfoLayerTest, SentencesStackFromTheTopAndWrapByWholeLines) {
    PKMapFightInfoLayer* empty = openWith({});
    // The 40 asked for stays below the view's own height, which the inner area keeps.
    EXPECT_FLOAT_EQ(view(empty)->getInnerContainerSize().height,
                    std::max(40.f, view(empty)->getContentSize().height));
    EXPECT_TRUE(texts(empty).empty());
    // The first screen has to go before the second opens, since the last check expects the hub to
    // hold no records screen at all.
    empty->clear();
    app.step();

    std::string longName;
    // Eighty characters at font size 20, enough to fill more than one line.
    for (int i = 0; i < 40; ++i) longName += "长名";
    PKMapFightInfoLayer* screen = openWith({record(1), record(9), record(3, longName)});
    auto shown = texts(screen);
    // The kind 9 record tells nothing.
    ASSERT_EQ(shown.size(), 2u);
    // A margin of 10 on each side, which is also why the texts start at x 10.
    const float width = view(screen)->getContentSize().width - 20;
    const float line = shown[0]->getLineHeight();
    EXPECT_FLOAT_EQ(shown[0]->getContentSize().width, width);
    EXPECT_FLOAT_EQ(shown[0]->getContentSize().height, line);
    EXPECT_GE(shown[1]->getContentSize().height, 2 * line);
    // A wrapped text is as high as a whole number of lines, with nothing left over.
    EXPECT_FLOAT_EQ(std::fmod(shown[1]->getContentSize().height, line), 0);
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), 10);
    // Each text brings 20 of space above it, so two texts add 40. With heights of 30 and 60 the
    // content would be 130, the inner area at least 170, and the tops at 110 and 60, which puts
    // the end of the second text exactly at 0.
    const float content =
        shown[0]->getContentSize().height + shown[1]->getContentSize().height + 40;
    const float inner = view(screen)->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(inner, std::max(content + 40, view(screen)->getContentSize().height));
    // Y grows upwards, so a container placed at the inner height hangs from the top of the scroll
    // area even when the view is higher than the content.
    EXPECT_FLOAT_EQ(screen->findDeep("Info_Container")->getPositionY(), inner);
    // Tops: 20 below the container's top, then 20 below the text before.
    EXPECT_FLOAT_EQ(shown[0]->getPositionY(), content - 20);
    EXPECT_FLOAT_EQ(shown[1]->getPositionY(),
                    content - 20 - shown[0]->getContentSize().height - 20);

    // Another answer while open rebuilds the whole text; the close button ends the screen.
    apply(Json::array({change("pkRecords", Json::array({wire(record(5))}))}),
          Json::array({Json{{"name", "Get_PK_Record"}}}));
    app.step();
    // One text and not three: the new answer replaces the sentences instead of adding to them.
    EXPECT_EQ(texts(screen).size(), 1u);
    EXPECT_TRUE(app.tapIn(screen, "Close_Button"));
    app.step();
    EXPECT_FALSE(hubChild<PKMapFightInfoLayer>());
}

}  // namespace
}  // namespace mora::test

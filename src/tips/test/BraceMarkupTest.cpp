/*
 * Pins how brace markup is read at two levels: readBraceTag on raw strings, then runsFor of the
 * toast layer and of the confirm dialog, where tags get their colours. The fallback counts as much
 * as the match: a piece that misses the full form has to come back as white text with nothing
 * removed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/tips/BraceMarkup.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/TipsBoxLayer.h"

namespace {

using engine::Color3B;
using mora::TipsRun;

TEST(BraceMarkup, ReadsTheFullForm) {
    // The text holds a "]" of its own, and asking for c, which is only a prefix of c1 to c4, must
    // find nothing.
    auto tag = mora::readBraceTag("{u=[a]b],c1=[1],c2=[22],c3=[3],c4=[4]}", 0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->letter, 'u');
    EXPECT_EQ(tag->text, "a]b");
    EXPECT_EQ(tag->param("c2"), "22");
    EXPECT_EQ(tag->param("c4"), "4");
    EXPECT_EQ(tag->param("c"), std::nullopt);

    auto plain = mora::readBraceTag("xx{o=[12]}yy", 2);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, "12");
    // begin is the index of the opening brace and end is one past the closing one: 2 plus the 8
    // characters of the tag.
    EXPECT_EQ(plain->begin, 2u);
    EXPECT_EQ(plain->end, 10u);

    // No escaping: a "]" not followed by "}" or a pair belongs to the text.
    auto odd = mora::readBraceTag("{t=[x],C=[2]}", 0);
    ASSERT_TRUE(odd);
    // A capital C does not make a pair, so the text runs on to the last "]" before the brace.
    EXPECT_EQ(odd->text, "x],C=[2");
    EXPECT_TRUE(odd->params.empty());

    for (const char* broken :
         {"{o=[12]", "{o=[12}", "{o[12]}", "{o=12]}", "{", "{o=[", "{t=[x],c=[2]", "o=[1]}"}) {
        // Each string lacks at least one sign of the form, and the result is no tag rather than a
        // partial one.
        EXPECT_FALSE(mora::readBraceTag(broken, 0)) << broken;
    }
}

TEST(BraceMarkup, RichToastTagSet) {
    const Color3B white = Color3B::white();
    struct Case {
        const char* piece;
        std::vector<TipsRun> runs;
    };
    // The colours expected for c=[4] and c=[6] are written out from the colour table, so a change
    // to those entries has to be made here too.
    const Case cases[] = {
        {"探索", {{"探索", white}}},
        {"{o=[12]}", {{"12", Color3B(225, 0, 0)}}},
        {"{t=[屠龙刀],c=[4]}", {{"屠龙刀", Color3B(0xF0, 0x4E, 0xFF)}}},
        {"{e=[布衣],c=[6]}", {{"布衣", Color3B(0xFF, 0x22, 0x22)}}},
        {"{u=[x],c1=[1],c2=[2],c3=[3],c4=[128]}", {{"x", Color3B(1, 2, 3), 128}}},
        // The colour index is outside the table: the text in white.
        {"{t=[x],c=[7]}", {{"x", white}}},
        {"{t=[x],c=[0]}", {{"x", white}}},
        // Not the tag's full form: the whole piece as plain text.
        {"{t=[x]}", {{"{t=[x]}", white}}},
        {"{t=[x],c=[red]}", {{"{t=[x],c=[red]}", white}}},
        {"{u=[x],c1=[1],c2=[2],c3=[300],c4=[1]}",
         {{"{u=[x],c1=[1],c2=[2],c3=[300],c4=[1]}", white}}},
        {"{o=[12}", {{"{o=[12}", white}}},
        {"{r=[not ours]}", {{"{r=[not ours]}", white}}},
        // t is tested before o, so the o tag after a broken t is not read.
        {"{o=[1]}{t=[2]}", {{"{o=[1]}{t=[2]}", white}}},
        {"共{o=[3]}次", {{"共", white}, {"3", Color3B(225, 0, 0)}, {"次", white}}},
    };
    for (const auto& c : cases) {
        // Each piece goes in as a list of one, and printing it on failure tells which case broke.
        EXPECT_EQ(mora::RichTipsLayer::runsFor({c.piece}), c.runs) << c.piece;
    }
}

TEST(BraceMarkup, LevelGateMessageShowsTheLevelInRed) {
    auto runs = mora::RichTipsLayer::runsFor(
        {"探索", "{o=[12]}", "级开启，可得到元宝等大量珍稀道具及杀戮爆装的乐趣哟。"});
    // Three pieces stay three runs, which keeps the red confined to the number.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (TipsRun{"12", Color3B(225, 0, 0)}));
    EXPECT_EQ(runs[0].color, Color3B::white());
    EXPECT_EQ(runs[2].color, Color3B::white());
}

// The name is itself a complete o tag: if scanned, it would come out as 假 in red, so the unchanged
// text shows that the scan was bypassed.
TEST(BraceMarkup, LiteralPiecesAreNeverScanned) {
    const std::string name = "{o=[假]}";
    auto runs = mora::RichTipsLayer::runsFor(
        {"获得", mora::TipsPiece::literal(name, engine::Color4B(1, 2, 3, 255)), "*2"});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (TipsRun{name, Color3B(1, 2, 3)}));
}

TEST(BraceMarkup, ConfirmDialogTagSet) {
    auto runs = mora::TipsBoxLayer::runsFor(
        {"确定花费", "{y=[100]}", "{r=[元宝]}", "{g=[好]}", "{o=[12]}", "{r=[x}"});
    const Color3B white = Color3B::white();
    // The o tag belongs to the toast's set and {r=[x} lacks its closing "]", so both stay whole
    // and white.
    EXPECT_EQ(runs, (std::vector<TipsRun>{{"确定花费", white},
                                          {"100", Color3B(220, 220, 0)},
                                          {"元宝", Color3B(255, 0, 0)},
                                          {"好", Color3B(0, 220, 0)},
                                          {"{o=[12]}", white},
                                          {"{r=[x}", white}}));
}

}  // namespace

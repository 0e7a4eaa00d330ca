#include <gtest/gtest.h>

#include <string>

#include "src/game/battle/BattleMarkup.h"
#include "src/game/battle/test/BattleWordTestRuns.h"

namespace skilltest {
namespace {

using namespace colour;
using mora::BattleMarkup;
using Runs = std::vector<Seen>;

Runs scan(const BattleMarkup& m, engine::Color3B base = C) {
    return seenOf(m.scan(base));
}
engine::Color3B quality(int n) {
    const auto* c = mora::colorTable.find(n);
    return {c->r, c->g, c->b};
}

TEST(BattleWordMarkup, TagsAndTheirColours) {
    struct Case {
        const char* text;
        Runs runs;
    } cases[] = {
        {"", {{"", C}}},
        {"plain {", {{"plain {", C}}},
        {"{a=[me]}", {{"", C}, {"me", Me}, {"", C}}},
        {"x{d=[foe]}y{t=[(t)]}z", {{"x", C}, {"foe", En}, {"y", C}, {"(t)", Ty}, {"z", C}}},
        {"{s=[sk]}{i=[it]}{o=[of]}",
         {{"", C}, {"sk", Sk}, {"", C}, {"it", It}, {"", C}, {"of", Of}, {"", C}}},
        {"{v=[-1],c=[HP]}{v=[-2],c=[MP]}{v=[3],c=[AddHP]}{v=[4],c=[hp]}",
         {{"", C},
          {"-1", Va},
          {"", C},
          {"-2", Mp},
          {"", C},
          {"3", Ty},
          {"", C},
          {"4", Va},
          {"", C}}},
        {"{e=[w],c=[1]}{e=[r],c=[6]}{e=[n],c=[0]}{e=[n],c=[7]}{e=[n],c=[x]}{e=[n],c=[]}",
         {{"", C},
          {"w", quality(1)},
          {"", C},
          {"r", quality(6)},
          {"", C},
          {"n", C},
          {"", C},
          {"n", C},
          {"", C},
          {"n", C},
          {"", C},
          {"n", C},
          {"", C}}},
        // A simple tag runs to the first "]}", a coloured one to the first "],c=[".
        {"{a=[x{d=[y]}z]}", {{"", C}, {"x{d=[y", Me}, {"z]}", C}}},
        {"{v=[a]}b],c=[MP]}", {{"", C}, {"a]}b", Mp}, {"", C}}},
        // Braces that open nothing stay plain and the scan goes on after them.
        {"{x=[no]} {a=[yes]}", {{"{x=[no]} ", C}, {"yes", Me}, {"", C}}},
        {"{ {a= {a=[open {d=[ok]}", {{"{ {a= ", C}, {"open {d=[ok", Me}, {"", C}}},
        {"{d=[never closed {a=[me]}", {{"", C}, {"never closed {a=[me", En}, {"", C}}},
        {"{e=[no colour]} {a=[me]}", {{"{e=[no colour]} ", C}, {"me", Me}, {"", C}}},
        {"{A=[upper]}", {{"{A=[upper]}", C}}},
    };
    for (const auto& c : cases) EXPECT_EQ(scan(BattleMarkup(c.text)), c.runs) << c.text;
    EXPECT_EQ(scan("a{o=[b]}", W), (Runs{{"a", W}, {"b", Of}, {"", W}}));
}

// A quality colour without an entry is the common colour also on a white sentence.
TEST(BattleWordMarkup, UnknownQualityIsCommonOnAnyBase) {
    EXPECT_EQ(scan("{e=[x],c=[9]}", W), (Runs{{"", W}, {"x", C}, {"", W}}));
}

TEST(BattleWordMarkup, ThirtyOneBracesAtMost) {
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "{e=[刀" + std::to_string(i) + "],c=[5]}";
    const Runs runs = scan(BattleMarkup(forty));
    ASSERT_EQ(runs.size(), 63u);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(runs[2 * i + 1], (Seen{"刀" + std::to_string(i), quality(5)}));
    std::string rest;
    for (int i = 31; i < 40; ++i) rest += "{e=[刀" + std::to_string(i) + "],c=[5]}";
    EXPECT_EQ(runs.back(), (Seen{rest, C}));

    // Braces that open nothing count as well.
    const std::string lone30(30, '{');
    EXPECT_EQ(scan(BattleMarkup(lone30 + "{a=[in]}")), (Runs{{lone30, C}, {"in", Me}, {"", C}}));
    EXPECT_EQ(scan(BattleMarkup(lone30 + "{{a=[out]}")), (Runs{{lone30 + "{{a=[out]}", C}}));
}

TEST(BattleWordMarkup, LiteralPartsAreNeverMarkup) {
    auto named = [](const std::string& name) {
        return "{d=[" + BattleMarkup::literal(name) + "]}";
    };
    struct Case {
        std::string name;
    } names[] = {{"{a=[x]}"}, {"a]}b"}, {"]}"}, {"{"}, {"],c=[MP]}"}, {"%s%d"}, {""}};
    for (const auto& c : names) {
        EXPECT_EQ(scan(BattleMarkup::format("%s遇见了%s", {"{a=[你]}", named(c.name)})),
                  (Runs{{"", C}, {"你", Me}, {"遇见了", C}, {c.name, En}, {"", C}}))
            << c.name;
    }
    // The braces of names do not use up the limit: 31 tags with a brace in each name.
    BattleMarkup many;
    for (int i = 0; i < 31; ++i) many += named("{{" + std::to_string(i));
    const Runs runs = scan(many);
    ASSERT_EQ(runs.size(), 63u);
    EXPECT_EQ(runs[61], (Seen{"{{30", En}));

    // A tag whose opening or colour word is a name is not a tag.
    EXPECT_EQ(scan("{e=[x],c=[" + BattleMarkup::literal("5") + "]}"), (Runs{{"{e=[x],c=[5]}", C}}));
    EXPECT_EQ(scan(BattleMarkup::literal("{a=[") + "x]}"), (Runs{{"{a=[x]}", C}}));
    // Past the limit a tag shows raw, names and all.
    std::string lone31(31, '{');
    EXPECT_EQ(scan(BattleMarkup(lone31) + named("王")), (Runs{{lone31 + "{d=[王]}", C}}));
}

TEST(BattleWordMarkup, FormatFillsPlacesInOrder) {
    EXPECT_EQ(BattleMarkup::format("%s-%d-%%-%x", {"a", "1"}).text(), "a-1-%-%x");
    EXPECT_EQ(BattleMarkup::format("%s and %s", {"only"}).text(), "only and ");
    const BattleMarkup m = BattleMarkup::format("<%s>", {BattleMarkup::literal("{n}")});
    EXPECT_EQ(m.text(), "<{n}>");
    EXPECT_FALSE(m.isLiteralAt(0));
    EXPECT_TRUE(m.isLiteralAt(1));
    EXPECT_TRUE(m.isLiteralAt(3));
    EXPECT_FALSE(m.isLiteralAt(4));
    EXPECT_FALSE(m.isLiteralAt(99));
}

}  // namespace
}  // namespace skilltest

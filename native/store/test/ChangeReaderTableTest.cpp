/*
 * Checks the reader table by itself, then the full set of registered features through
 * StoreChanges::read(). The first test uses a local table with stub readers, so it does not depend
 * on what the features register. The others look only at the result of reading and never run the
 * closure, so no store is needed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "native/store/ChangeReaderTable.h"

namespace mora::test {
namespace {

// The two stubs are told apart by address, which shows which of them the table holds; neither is
// called.
bool acceptAll(Json&, StoreChanges::Change&) {
    return true;
}

bool refuseAll(Json&, StoreChanges::Change&) {
    return false;
}

// After the refused add, find() must still give the first reader, so a duplicate may not replace
// it. A kind that was never added gives nullptr, which read() relies on to report UnknownKind.
TEST(ChangeReaderTableTest, AKindHasOneReaderAndASecondOneIsRefused) {
    ChangeReaderTable table;
    table.add("equipBag", acceptAll);
    EXPECT_THROW(table.add("equipBag", refuseAll), std::logic_error);
    EXPECT_EQ(table.find("equipBag"), &acceptAll);
    EXPECT_EQ(table.find("mailList"), nullptr);
}

// The features' tables together read every kind the wire defines.
TEST(ChangeReaderTableTest, EveryKindOfTheWireHasAReader) {
    // A null value is enough here: a reader may accept or refuse it, and only UnknownKind fails
    // the test. A new wire kind has to be added to this list by hand to be covered.
    for (const char* kind :
         {"userId",         "sid",           "serverList", "randName",    "serverTime",
          "serverOpenTime", "announcement",  "role",       "roleMerge",   "playerData",
          "useLuckState",   "equipBag",      "equipMerge", "equipRemove", "wearEquip",
          "tools",          "toolsMerge",    "soulBag",    "wearSoul",    "skillList",
          "upgradedSkill",  "settingSkills", "battle",     "offline",     "lastLoginMapId",
          "colorSettings",  "gladiators",    "chat",       "vipBought",   "hadBuy",
          "upgradeSoul",    "levelUpSoul",   "buySoulIds", "message",     "mailList",
          "rewardMailId"}) {
        StoreChanges::Change change;
        EXPECT_NE(StoreChanges::read(kind, Json(), change), StoreChanges::Result::UnknownKind)
            << kind;
    }
    StoreChanges::Change change;
    EXPECT_EQ(StoreChanges::read("noSuchKind", Json(), change), StoreChanges::Result::UnknownKind);
}

// A draw's ids and message texts are read with bounds: a wrong shape refuses the answer.
TEST(ChangeReaderTableTest, ADrawsIdsAndAMessageTextHaveTheirShapes) {
    using Result = StoreChanges::Result;
    // Each row pairs a kind and a value with the expected result. For messages, the text may be
    // empty or absent but not a number, while the key must be present and not empty.
    struct Case {
        const char* kind;
        Json value;
        Result result;
    } cases[] = {
        {"buySoulIds", "12,13,", Result::Ok},
        {"buySoulIds", "", Result::Ok},
        {"buySoulIds", 12, Result::Invalid},
        {"buySoulIds", Json::array({12, 13}), Result::Invalid},
        {"message", {{"key", "Get_Item"}, {"text", "1#1077|10"}}, Result::Ok},
        {"message", {{"key", "Get_Item"}, {"text", ""}}, Result::Ok},
        {"message", {{"key", "Get_Item"}}, Result::Ok},
        {"message", {{"key", ""}, {"text", "x"}}, Result::Invalid},
        {"message", {{"text", "x"}}, Result::Invalid},
        {"message", {{"key", "Get_Item"}, {"text", 5}}, Result::Invalid},
        {"message", "Get_Item", Result::Invalid},
    };
    for (const Case& c : cases) {
        StoreChanges::Change change;
        EXPECT_EQ(StoreChanges::read(c.kind, c.value, change), c.result)
            << c.kind << " " << c.value;
    }
}

}  // namespace
}  // namespace mora::test

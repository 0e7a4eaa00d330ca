#include <gtest/gtest.h>

#include <stdexcept>

#include "native/store/ChangeReaderTable.h"

namespace mora::test {
namespace {

bool acceptAll(Json&, StoreChanges::Change&) {
    return true;
}

bool refuseAll(Json&, StoreChanges::Change&) {
    return false;
}

TEST(ChangeReaderTableTest, AKindHasOneReaderAndASecondOneIsRefused) {
    ChangeReaderTable table;
    table.add("equipBag", acceptAll);
    EXPECT_THROW(table.add("equipBag", refuseAll), std::logic_error);
    EXPECT_EQ(table.find("equipBag"), &acceptAll);
    EXPECT_EQ(table.find("mailList"), nullptr);
}

// The features' tables together read every kind the wire defines.
TEST(ChangeReaderTableTest, EveryKindOfTheWireHasAReader) {
    for (const char* kind :
         {"userId",         "sid",           "serverList", "randName",    "serverTime",
          "serverOpenTime", "announcement",  "role",       "roleMerge",   "playerData",
          "useLuckState",   "equipBag",      "equipMerge", "equipRemove", "wearEquip",
          "tools",          "toolsMerge",    "soulBag",    "wearSoul",    "skillList",
          "upgradedSkill",  "settingSkills", "battle",     "offline",     "lastLoginMapId",
          "colorSettings",  "gladiators",    "chat",       "vipBought",   "hadBuy",
          "upgradeSoul",    "levelUpSoul"}) {
        StoreChanges::Change change;
        EXPECT_NE(StoreChanges::read(kind, Json(), change), StoreChanges::Result::UnknownKind)
            << kind;
    }
    StoreChanges::Change change;
    EXPECT_EQ(StoreChanges::read("mailList", Json(), change), StoreChanges::Result::UnknownKind);
}

}  // namespace
}  // namespace mora::test

/*
 * Checks that the error codes and their player-facing texts stay in step, and that a message
 * string is accepted as a code only in one exact form. The first test collects codes from the
 * enums into a set, looks each one up, and then compares the size of the set with the size of the
 * table. The other two probe single codes and malformed strings, where the answer has to be no
 * text at all instead of an empty or made-up one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "src/tips/ErrorInfo.h"
#include "src/tips/ErrorString.h"

namespace {

TEST(ErrorString, EveryNamedCodeHasAText) {
    using namespace mora::ErrorCode;
    using namespace mora::ErrorLoginServerCode;
    // A set, so a code reached both by a range and by a single insert would count once.
    std::set<int> named = {eRECLS_ServerError, eRECLS_SDKInfoError, mora::eREC_ConnectionLost};
    // Walking from the first to the last enumerator takes the numbers between them as codes too. A
    // gap inside a range would enter the set and then fail below for having no text.
    for (int code = eRECLS_UsernameInvalid; code <= eRECLS_InvalidParameter; ++code)
        named.insert(code);
    for (int code = eREC_ServerError; code <= eREC_SilenceRole; ++code) named.insert(code);
    for (int code = eREC_UsernameInvalid; code <= eREC_MapNotExist; ++code) named.insert(code);
    for (int code = eREC_NotEnoughGold; code <= eREC_PetError; ++code) named.insert(code);
    // The local service's own codes.
    for (int code = eREC_RoleNameTaken; code <= eREC_SoulUnknown; ++code) named.insert(code);
    named.insert({eREC_SoulTokenShort, eREC_SoulDrawNoRoom});
    for (int code = eREC_ArenaRankUnknown; code <= eREC_ArenaBuyLimitReached; ++code)
        named.insert(code);
    for (int code = eREC_PKOwnRole; code <= eREC_PKBuyLimitReached; ++code) named.insert(code);
    for (int code = eREC_ExplorationLocked; code <= eREC_ExplorationNoReward; ++code)
        named.insert(code);
    named.insert({eREC_BossFightTooSoon, eREC_LogInAgain, eREC_TooManyAttempts});
    for (int code = eREC_SoulGradeTop; code <= eREC_SoulCopiesWrong; ++code) named.insert(code);
    for (int code = eREC_EliteBossUnknown; code <= eREC_BossBuyLimitReached; ++code)
        named.insert(code);
    named.insert({eREC_BuyLimitReached, eREC_NotABlessingOil});
    for (int code = eREC_SoulBagFull; code <= eREC_NoSoulOfGrade; ++code) named.insert(code);
    for (int code = eREC_MeltingEmpty; code <= eREC_SwallowBadFeed; ++code) named.insert(code);
    for (int code = eREC_EquipmentWrongClass; code <= eREC_NothingToWash; ++code)
        named.insert(code);
    for (int code = eREC_MailNotFound; code <= eREC_MailBagFull; ++code) named.insert(code);
    for (int code = eREC_GiftCodeUnknown; code <= eREC_GiftCodeReused; ++code) named.insert(code);
    for (int code = eREC_FamilyAlreadyJoined; code <= eREC_FamilyNoticeInvalid; ++code)
        named.insert(code);
    for (int code = eREC_FamilyOfferUnknown; code <= eREC_FamilyNoCard; ++code) named.insert(code);
    for (int code = eREC_FamilyGuardNotCurrent; code <= eREC_FamilyGuardChestClaimed; ++code)
        named.insert(code);
    for (int code = eREC_FamilyWarWrongStage; code <= eREC_FamilyWarPaid; ++code)
        named.insert(code);
    for (int code = eREC_CheckInSlotUsed; code <= eREC_NewcomerGiftTooEarly; ++code)
        named.insert(code);
    for (int code = eREC_HallClosed; code <= eREC_HallCardNotRunning; ++code) named.insert(code);
    for (int code = eREC_OpeningUnknown; code <= eREC_OpeningNotHolder; ++code) named.insert(code);
    named.insert({eREC_LotteryClosed, eREC_LotteryNoGems});
    for (int code = eREC_AchieveUnknown; code <= eREC_DiscountSoldOut; ++code) named.insert(code);
    for (int code = eREC_ChargeClosed; code <= eREC_FirstChargeNone; ++code) named.insert(code);
    // The fixed count catches a range whose first or last enumerator has moved, which the loops
    // alone would follow silently. Adding a code means extending the inserts above and raising
    // this number.
    EXPECT_EQ(named.size(), 171u);
    for (int code : named) {
        auto text = mora::getErrorString(code);
        // ASSERT, not EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(text) << code;
        EXPECT_FALSE(text->empty()) << code;
    }
    // Each code in the set has a text by now, so equal sizes show that the table holds no code the
    // set lacks.
    EXPECT_EQ(mora::ErrorString.size(), named.size());
}

TEST(ErrorString, KnownAndUnknownCodes) {
    EXPECT_EQ(mora::getErrorString(12004), "密码错误");
    EXPECT_EQ(mora::getErrorString(3001), "元宝不足");
    EXPECT_EQ(mora::getErrorString(10001), "与服务器的连接已断开，请检查网络");
    EXPECT_EQ(mora::getErrorString(3024), "该角色名已被使用");
    EXPECT_EQ(mora::getErrorString(3099), std::nullopt);
    EXPECT_EQ(mora::getErrorString(0), std::nullopt);
    EXPECT_EQ(mora::getErrorString(-1000), std::nullopt);
}

TEST(ErrorInfo, MessageMustBeAWholeCode) {
    EXPECT_EQ(mora::ErrorInfo::tipsText("3000"), "金币不足");
    // The largest number here is 2^32 + 3000, so a parser that kept just the low 32 bits would
    // read it as 3000 and answer with the gold text. The last entry is a well-formed number that
    // has no text, while the others fail as numbers.
    for (const char* message :
         {"", " 3000", "3000 ", "+3000", "3000x", "0x10", "99999999999", "4294970296", "3099"}) {
        EXPECT_EQ(mora::ErrorInfo::tipsText(message), std::nullopt) << message;
    }
}

}  // namespace

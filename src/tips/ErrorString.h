#pragma once
// Error codes the servers answer with (as the "Error_Info" message) and the text the player
// sees for each.
#include <optional>
#include <span>
#include <string_view>

namespace mora {

// Added to the codes of the login server.
inline constexpr int LSOFFSET = 10000;

namespace ErrorLoginServerCode {
inline constexpr int eRECLS_ServerError = LSOFFSET + 1000;
inline constexpr int eRECLS_SDKInfoError = LSOFFSET + 1001;
inline constexpr int eRECLS_UsernameInvalid = LSOFFSET + 2000;
inline constexpr int eRECLS_PasswordInvalid = LSOFFSET + 2001;
inline constexpr int eRECLS_UserExist = LSOFFSET + 2002;
inline constexpr int eRECLS_UserNotExist = LSOFFSET + 2003;
inline constexpr int eRECLS_PasswordWrong = LSOFFSET + 2004;
inline constexpr int eRECLS_InvalidParameter = LSOFFSET + 2005;
}  // namespace ErrorLoginServerCode

// Codes of the game server; it defines further ones above 3023.
namespace ErrorCode {
inline constexpr int eREC_ServerError = 1000;
inline constexpr int eREC_VersionMismatch = 1001;
inline constexpr int eREC_SDKInfoError = 1002;
inline constexpr int eREC_DictNotFound = 1003;
inline constexpr int eREC_DictNotDefined = 1004;
inline constexpr int eREC_DictDataError = 1005;
inline constexpr int eREC_UnknownError = 1006;
inline constexpr int eREC_ServerUserFull = 1007;
inline constexpr int eREC_LoginFrequently = 1008;
inline constexpr int eREC_LoginOtherPlace = 1009;
inline constexpr int eREC_BanRole = 1010;
inline constexpr int eREC_SilenceRole = 1011;

inline constexpr int eREC_UsernameInvalid = 2000;
inline constexpr int eREC_PasswordInvalid = 2001;
inline constexpr int eREC_UserExist = 2002;
inline constexpr int eREC_UserNotExist = 2003;
inline constexpr int eREC_PasswordWrong = 2004;
inline constexpr int eREC_AreaNotExist = 2005;
inline constexpr int eREC_RoleExist = 2006;
inline constexpr int eREC_RoleNotExist = 2007;
inline constexpr int eREC_RoleBasicInfoNotExist = 2008;
inline constexpr int eREC_InvalidParameter = 2009;
inline constexpr int eREC_MapNotExist = 2010;

inline constexpr int eREC_NotEnoughGold = 3000;
inline constexpr int eREC_NotEnoughGem = 3001;
inline constexpr int eREC_NotEnoughLevel = 3002;
inline constexpr int eREC_EquipmentBagMaxSize = 3003;
inline constexpr int eREC_EquipmentBagCouldNotExpand = 3004;
inline constexpr int eREC_EquipmentBagFull = 3005;
inline constexpr int eREC_EquipmentStrenthenMaxLevel = 3006;
inline constexpr int eREC_EquipmentNotExist = 3007;
inline constexpr int eREC_EquipmentWeared = 3008;
inline constexpr int eREC_EquipmentUnweared = 3009;
inline constexpr int eREC_EquipmentFalled = 3010;
inline constexpr int eREC_EquipmentLocked = 3011;
inline constexpr int eREC_EquipmentUnknow = 3012;
inline constexpr int eREC_EquipmentSellNotAllowed = 3013;
inline constexpr int eREC_EquipmentUpgradeNotAllowed = 3014;
inline constexpr int eREC_EquipmentCouldNotUpgrade = 3015;
inline constexpr int eREC_EquipmentError = 3016;
inline constexpr int eREC_ItemNotExist = 3017;
inline constexpr int eREC_ItemNotDefined = 3018;
inline constexpr int eREC_ItemNotBeUsed = 3019;
inline constexpr int eREC_ItemNotEnough = 3020;
inline constexpr int eREC_ItemAssociateNotEnough = 3021;
inline constexpr int eREC_ItemError = 3022;
inline constexpr int eREC_PetError = 3023;
// Codes the local service adds beyond the table above.
inline constexpr int eREC_RoleNameTaken = 3024;
inline constexpr int eREC_UnknownRequest = 3025;
inline constexpr int eREC_NotEntered = 3026;
inline constexpr int eREC_NoFreeBossChallenge = 3027;
inline constexpr int eREC_NoQuickBattle = 3028;
inline constexpr int eREC_SkillCannotRise = 3029;
// Souls: none of that server id held; worn (rebuild, resolve); not worn (take-off); a kind
// without its tier row.
inline constexpr int eREC_SoulNotExist = 3030;
inline constexpr int eREC_SoulWeared = 3031;
inline constexpr int eREC_SoulUnweared = 3032;
inline constexpr int eREC_SoulUnknown = 3033;
// Soul growth: at guide grade +6; at the tier's level limit; no soul blood; at the top tier;
// copies that are not the raise's count of fresh copies.
inline constexpr int eREC_SoulGradeTop = 3035;
inline constexpr int eREC_SoulLevelTop = 3036;
inline constexpr int eREC_SoulNoBlood = 3037;
inline constexpr int eREC_SoulTierTop = 3038;
inline constexpr int eREC_SoulCopiesWrong = 3039;
// The soul shop: too few soul tokens for a trial draw; no room in the soul bag for every soul
// of the draw.
inline constexpr int eREC_SoulTokenShort = 3040;
inline constexpr int eREC_SoulDrawNoRoom = 3041;
// The arena: a rank off the ladder, the own rank, no challenge left, no purchase left.
inline constexpr int eREC_ArenaRankUnknown = 3045;
inline constexpr int eREC_ArenaOwnRank = 3046;
inline constexpr int eREC_ArenaChallengeUsedUp = 3047;
inline constexpr int eREC_ArenaBuyLimitReached = 3048;
// PK fights: the own role, no such candidate (unknown, computer-held, another server's or
// below the PK level), a candidate under drop protection, no attempt left, and an attempt
// bought past the day's limit.
inline constexpr int eREC_PKOwnRole = 3050;
inline constexpr int eREC_PKTargetUnknown = 3051;
inline constexpr int eREC_PKTargetProtected = 3052;
inline constexpr int eREC_PKNumberUsedUp = 3053;
inline constexpr int eREC_PKBuyLimitReached = 3054;
// Exploring the PK cities: level or power too low, one running, a reward waiting, nothing to
// speed up, nothing to collect.
inline constexpr int eREC_ExplorationLocked = 3055;
inline constexpr int eREC_ExplorationRunning = 3056;
inline constexpr int eREC_ExplorationRewardWaiting = 3057;
inline constexpr int eREC_ExplorationNotRunning = 3058;
inline constexpr int eREC_ExplorationNoReward = 3059;
inline constexpr int eREC_EliteBossUnknown = 3060;
inline constexpr int eREC_EliteBossLocked = 3061;
inline constexpr int eREC_BossBuyLimitReached = 3062;
inline constexpr int eREC_BossFightTooSoon = 3065;
// An entry without a live ticket of the login: the player logs in again.
inline constexpr int eREC_LogInAgain = 3066;
// Too many wrong passwords of the account or from the address; sent by the login server too.
inline constexpr int eREC_TooManyAttempts = 3067;
inline constexpr int eREC_EquipmentWrongClass = 3070;
inline constexpr int eREC_EquipmentNoSuchSlot = 3071;
inline constexpr int eREC_NothingToWash = 3072;
// A luck use with an item that is no blessing oil.
inline constexpr int eREC_NotABlessingOil = 3074;
// The soul bag is full; what an opened item gives does not fit in the equipment bag.
inline constexpr int eREC_SoulBagFull = 3076;
inline constexpr int eREC_EquipmentNoRoom = 3077;
// The bag has no unlocked piece of the colour to sell; the soul bag no soul of the grade
// to resolve.
inline constexpr int eREC_NothingToSell = 3078;
inline constexpr int eREC_NoSoulOfGrade = 3079;
inline constexpr int eREC_BuyLimitReached = 3080;
// The tripod's refusals.
inline constexpr int eREC_MeltingEmpty = 3082;
inline constexpr int eREC_MeltingNotAllowed = 3083;
inline constexpr int eREC_RefineTierClosed = 3084;
inline constexpr int eREC_SwallowBadTarget = 3085;
inline constexpr int eREC_SwallowBadFeed = 3086;
// Mail: not a mail of the role that the request applies to; a winner's take before its day;
// a revenge after its day; past its fights; a take that does not fit the bag.
inline constexpr int eREC_MailNotFound = 3100;
inline constexpr int eREC_MailTooEarly = 3101;
inline constexpr int eREC_MailRevengeOver = 3102;
inline constexpr int eREC_MailRevengeUsedUp = 3103;
inline constexpr int eREC_MailBagFull = 3104;
// Gift codes: no such code; every use of it taken; this role used it already.
inline constexpr int eREC_GiftCodeUnknown = 3105;
inline constexpr int eREC_GiftCodeUsedUp = 3106;
inline constexpr int eREC_GiftCodeReused = 3107;
// The family's refusals.
inline constexpr int eREC_FamilyAlreadyJoined = 3110;
inline constexpr int eREC_FamilyNameTaken = 3111;
inline constexpr int eREC_FamilyNameInvalid = 3112;
inline constexpr int eREC_FamilyFull = 3113;
inline constexpr int eREC_FamilyAlreadyApplied = 3114;
inline constexpr int eREC_FamilyNoRight = 3115;
inline constexpr int eREC_FamilyNotMember = 3116;
inline constexpr int eREC_FamilyPostRule = 3117;
inline constexpr int eREC_FamilyNotYet = 3118;
inline constexpr int eREC_FamilyNoticeInvalid = 3119;
// The temple's refusals.
inline constexpr int eREC_FamilyOfferUnknown = 3120;
inline constexpr int eREC_FamilyOfferLocked = 3121;
inline constexpr int eREC_FamilyNoContribution = 3122;
inline constexpr int eREC_FamilyGemClaimed = 3123;
inline constexpr int eREC_FamilyNoCard = 3124;
// The family guard: not the current boss, no challenge left, no family, the chest not open,
// the chest claimed already.
inline constexpr int eREC_FamilyGuardNotCurrent = 3125;
inline constexpr int eREC_FamilyGuardNoChallenge = 3126;
inline constexpr int eREC_FamilyGuardNoFamily = 3127;
inline constexpr int eREC_FamilyGuardChestClosed = 3128;
inline constexpr int eREC_FamilyGuardChestClaimed = 3129;
// The city war's refusals.
inline constexpr int eREC_FamilyWarWrongStage = 3130;
inline constexpr int eREC_FamilyWarRegistered = 3131;
inline constexpr int eREC_FamilyWarNotRegistered = 3132;
inline constexpr int eREC_FamilyWarJoined = 3133;
inline constexpr int eREC_FamilyWarPaid = 3134;
// The server-opening events' refusals.
inline constexpr int eREC_OpeningUnknown = 3200;
inline constexpr int eREC_OpeningClaimed = 3201;
inline constexpr int eREC_OpeningNotReached = 3202;
inline constexpr int eREC_OpeningNoPlace = 3203;
inline constexpr int eREC_OpeningBadChoice = 3204;
inline constexpr int eREC_OpeningRankNotOver = 3205;
inline constexpr int eREC_OpeningNotHolder = 3206;
// The lottery's refusals.
inline constexpr int eREC_LotteryClosed = 3210;
inline constexpr int eREC_LotteryNoGems = 3211;
// Achievements and the discount shop: no such achievement, not reached (or not the type's
// current), claimed; not on sale today, sold out.
inline constexpr int eREC_AchieveUnknown = 3215;
inline constexpr int eREC_AchieveNotReached = 3216;
inline constexpr int eREC_AchieveClaimed = 3217;
inline constexpr int eREC_DiscountOfferUnknown = 3218;
inline constexpr int eREC_DiscountSoldOut = 3219;
// Recharge, VIP gifts and the first-charge reward: the channel off, an unknown tier, a wrong
// price, a kind not on sale; no such gift, a level not reached, a gift bought; nothing to
// claim.
inline constexpr int eREC_ChargeClosed = 3220;
inline constexpr int eREC_ChargeUnknownTier = 3221;
inline constexpr int eREC_ChargeWrongPrice = 3222;
inline constexpr int eREC_ChargeKindClosed = 3223;
inline constexpr int eREC_VipGiftUnknown = 3224;
inline constexpr int eREC_VipGiftLocked = 3225;
inline constexpr int eREC_VipGiftBought = 3226;
inline constexpr int eREC_FirstChargeNone = 3227;
// The check-in's and the newcomer gift's refusals.
inline constexpr int eREC_CheckInSlotUsed = 3230;
inline constexpr int eREC_CheckInCountWrong = 3231;
inline constexpr int eREC_NewcomerGiftOutOfOrder = 3232;
inline constexpr int eREC_NewcomerGiftTooEarly = 3233;
// The activity hall.
inline constexpr int eREC_HallClosed = 3235;
inline constexpr int eREC_HallUnknownRow = 3236;
inline constexpr int eREC_HallNotReached = 3237;
inline constexpr int eREC_HallTaken = 3238;
inline constexpr int eREC_HallCardNotRunning = 3239;
}  // namespace ErrorCode

// Raised by the native layer, once, when the link to a server is lost or refused.
inline constexpr int eREC_ConnectionLost = 10001;

struct ErrorText {
    int code;
    std::string_view text;
};

// Text per error code, in ascending order of code.
extern const std::span<const ErrorText> ErrorString;

// The text of an error code; nothing for a code without one.
std::optional<std::string_view> getErrorString(int code);

}  // namespace mora

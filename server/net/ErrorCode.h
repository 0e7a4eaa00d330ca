#pragma once

// Error codes the service answers with in "Error_Info". The login server's codes carry the
// offset 10000 so the client can tell them from the game server's.
namespace mserver::ErrorCode {

constexpr int LSOFFSET = 10000;

constexpr int eRECLS_ServerError = LSOFFSET + 1000;
constexpr int eRECLS_SDKInfoError = LSOFFSET + 1001;
constexpr int eRECLS_UsernameInvalid = LSOFFSET + 2000;
constexpr int eRECLS_PasswordInvalid = LSOFFSET + 2001;
constexpr int eRECLS_UserExist = LSOFFSET + 2002;
constexpr int eRECLS_UserNotExist = LSOFFSET + 2003;
constexpr int eRECLS_PasswordWrong = LSOFFSET + 2004;
constexpr int eRECLS_InvalidParameter = LSOFFSET + 2005;

constexpr int eREC_ServerError = 1000;
constexpr int eREC_VersionMismatch = 1001;
constexpr int eREC_SDKInfoError = 1002;
constexpr int eREC_DictNotFound = 1003;
constexpr int eREC_DictNotDefined = 1004;
constexpr int eREC_DictDataError = 1005;
constexpr int eREC_UnknownError = 1006;
constexpr int eREC_ServerUserFull = 1007;
constexpr int eREC_LoginFrequently = 1008;
constexpr int eREC_LoginOtherPlace = 1009;
constexpr int eREC_BanRole = 1010;
constexpr int eREC_SilenceRole = 1011;

constexpr int eREC_UsernameInvalid = 2000;
constexpr int eREC_PasswordInvalid = 2001;
constexpr int eREC_UserExist = 2002;
constexpr int eREC_UserNotExist = 2003;
constexpr int eREC_PasswordWrong = 2004;
constexpr int eREC_AreaNotExist = 2005;
constexpr int eREC_RoleExist = 2006;
constexpr int eREC_RoleNotExist = 2007;
constexpr int eREC_RoleBasicInfoNotExist = 2008;
constexpr int eREC_InvalidParameter = 2009;
constexpr int eREC_MapNotExist = 2010;

constexpr int eREC_NotEnoughGold = 3000;
constexpr int eREC_NotEnoughGem = 3001;
constexpr int eREC_NotEnoughLevel = 3002;
constexpr int eREC_EquipmentBagCouldNotExpand = 3004;
constexpr int eREC_EquipmentBagFull = 3005;
constexpr int eREC_EquipmentStrenthenMaxLevel = 3006;
constexpr int eREC_EquipmentNotExist = 3007;
constexpr int eREC_EquipmentWeared = 3008;
constexpr int eREC_EquipmentUnweared = 3009;
constexpr int eREC_EquipmentLocked = 3011;
constexpr int eREC_EquipmentUnknow = 3012;
constexpr int eREC_EquipmentCouldNotUpgrade = 3015;
constexpr int eREC_ItemNotDefined = 3018;
// A skill at its top level, or a line the role has not learned.
constexpr int eREC_SkillCannotRise = 3029;
// Souls: the role holds no soul of that server id; the soul is worn (rebuild, resolve, a
// second wear); the soul is not worn (take-off); the soul's kind has no row of dict_soul.json.
constexpr int eREC_SoulNotExist = 3030;
constexpr int eREC_SoulWeared = 3031;
constexpr int eREC_SoulUnweared = 3032;
constexpr int eREC_SoulUnknown = 3033;
// Soul growth: a guide-soul step past +6 (soulUpgrade); a swallow at the tier's level limit
// and one without soul blood (getSoulUpExp); a raise of a soul of the top tier, and one
// whose copies are not the kind's count of fresh copies (package 109).
constexpr int eREC_SoulGradeTop = 3035;
constexpr int eREC_SoulLevelTop = 3036;
constexpr int eREC_SoulNoBlood = 3037;
constexpr int eREC_SoulTierTop = 3038;
constexpr int eREC_SoulCopiesWrong = 3039;
constexpr int eREC_ItemNotEnough = 3020;
constexpr int eREC_ItemNotBeUsed = 3019;
constexpr int eREC_ItemAssociateNotEnough = 3021;
constexpr int eREC_ItemError = 3022;

// Codes of this service beyond the shared table.
constexpr int eREC_RoleNameExist = 3024;
constexpr int eREC_UnknownRequest = 3025;
constexpr int eREC_NotEntered = 3026;
constexpr int eREC_BossChallengeUsedUp = 3027;
constexpr int eREC_QuickBattleUsedUp = 3028;
// The soul shop: fewer soul tokens than the draw costs; the soul bag lacks room for every
// soul of the draw.
constexpr int eREC_SoulTokenShort = 3040;
constexpr int eREC_SoulDrawNoRoom = 3041;
// The arena: a rank no role of the ladder holds, the role's own rank, no challenge left, and a
// challenge bought past the day's limit.
constexpr int eREC_ArenaRankUnknown = 3045;
constexpr int eREC_ArenaOwnRank = 3046;
constexpr int eREC_ArenaChallengeUsedUp = 3047;
constexpr int eREC_ArenaBuyLimitReached = 3048;
// PK fights: the own role, no such candidate (unknown, computer-held, another server's or
// below the PK level), a candidate under drop protection, no attempt left, and an attempt
// bought past the day's limit.
constexpr int eREC_PKOwnRole = 3050;
constexpr int eREC_PKTargetUnknown = 3051;
constexpr int eREC_PKTargetProtected = 3052;
constexpr int eREC_PKNumberUsedUp = 3053;
constexpr int eREC_PKBuyLimitReached = 3054;
// Exploring the PK cities: a city whose level or power the role lacks, a start while one
// runs, a start while a reward waits, a speed-up with nothing running, and a collection with
// no reward waiting.
constexpr int eREC_ExplorationLocked = 3055;
constexpr int eREC_ExplorationRunning = 3056;
constexpr int eREC_ExplorationRewardWaiting = 3057;
constexpr int eREC_ExplorationNotRunning = 3058;
constexpr int eREC_ExplorationNoReward = 3059;
// Elite bosses: a number off the ladder, one beyond the next to beat, and a challenge
// bought past the day's limit.
constexpr int eREC_EliteBossUnknown = 3060;
constexpr int eREC_EliteBossLocked = 3061;
constexpr int eREC_BossBuyLimitReached = 3062;
// A map-boss challenge while the last fight's record is still being replayed.
constexpr int eREC_BossFightTooSoon = 3065;
// An "enter" without a live ticket of its user: the player has to log in again.
constexpr int eREC_LogInAgain = 3066;
// A login of an account or from an address that failed too often recently; sent by the
// login server too, without its offset.
constexpr int eREC_TooManyAttempts = 3067;
// Wearing: a piece of another class; a hand that names no slot of the piece's region.
constexpr int eREC_EquipmentWrongClass = 3070;
constexpr int eREC_EquipmentNoSuchSlot = 3071;
// A kill-value wash for a role whose kill value is 0 already (washPkValue).
constexpr int eREC_NothingToWash = 3072;
// useAddLuck with an item that is no blessing oil (1026, 1027).
constexpr int eREC_NotABlessingOil = 3074;
// The soul bag holds its capacity (soulCompound, a use that gives souls); what a use gives
// would not fit in the equipment bag (setToolsUse).
constexpr int eREC_SoulBagFull = 3076;
constexpr int eREC_EquipmentNoRoom = 3077;
// Selling every piece of a colour with no unlocked piece of it to sell (setEquipSellForColor);
// resolving every soul of a grade with none of it in the soul bag (soulAllResolve).
constexpr int eREC_NothingToSell = 3078;
constexpr int eREC_NoSoulOfGrade = 3079;
// More of a mall item than the role may still buy today (buyItem).
constexpr int eREC_BuyLimitReached = 3080;
// The tripod's refusals: a melting without a piece; a piece listed twice or an artifact of
// quality 2 to melt; a refine tier whose tier before is not refined or which is perfect; a
// spirit target that is no worn artifact below level 10; a feed that is none of the bag's
// artifacts, listed twice, or the target itself.
constexpr int eREC_MeltingEmpty = 3082;
constexpr int eREC_MeltingNotAllowed = 3083;
constexpr int eREC_RefineTierClosed = 3084;
constexpr int eREC_SwallowBadTarget = 3085;
constexpr int eREC_SwallowBadFeed = 3086;
// Gift codes: no such code; every use of it taken; this role used it already.
constexpr int eREC_GiftCodeUnknown = 3105;
constexpr int eREC_GiftCodeUsedUp = 3106;
constexpr int eREC_GiftCodeReused = 3107;
// The family's refusals: the role is in a family already (founding a second one, applying
// anywhere, the own family included); the name is taken; the name breaks the rules; the
// family has no room; the role applied there already.
constexpr int eREC_FamilyAlreadyJoined = 3110;
constexpr int eREC_FamilyNameTaken = 3111;
constexpr int eREC_FamilyNameInvalid = 3112;
constexpr int eREC_FamilyFull = 3113;
constexpr int eREC_FamilyAlreadyApplied = 3114;
// Running a family: the role's job does not allow the request; the target is no member of
// the family (or not its chairman, for an impeachment) or has not applied to it; the posts
// do not allow it (a chairman's leave, a second vice chairman, recalling one who is none, a
// change of the own post); not yet (an impeachment before the chairman was away for seven
// days, a level-up at the top or without the experience); a notice over 120 bytes or with
// control characters.
constexpr int eREC_FamilyNoRight = 3115;
constexpr int eREC_FamilyNotMember = 3116;
constexpr int eREC_FamilyPostRule = 3117;
constexpr int eREC_FamilyNotYet = 3118;
constexpr int eREC_FamilyNoticeInvalid = 3119;
// The temple: a shop offer the role's draw does not hold, or one bought already; an offer of
// a slot the family's level has not opened; too little contribution; a card share claimed
// today already; a card share with no card behind it (the family's share before any member
// bought one, the own share of a role that bought none).
constexpr int eREC_FamilyOfferUnknown = 3120;
constexpr int eREC_FamilyOfferLocked = 3121;
constexpr int eREC_FamilyNoContribution = 3122;
constexpr int eREC_FamilyGemClaimed = 3123;
constexpr int eREC_FamilyNoCard = 3124;
// The family guard: a challenge of a boss that is not the family's current one, or of any
// once the chest is open; no challenge left today; the role in no family; the chest not yet
// open; the chest of this cycle claimed already.
constexpr int eREC_FamilyGuardNotCurrent = 3125;
constexpr int eREC_FamilyGuardNoChallenge = 3126;
constexpr int eREC_FamilyGuardNoFamily = 3127;
constexpr int eREC_FamilyGuardChestClosed = 3128;
constexpr int eREC_FamilyGuardChestClaimed = 3129;
// The city war: a request outside its stage of the week; a family registered for this war
// already; a join for a family registered for none; a role that joined this war already; a
// salary of this war taken already. The wrong post, a family holding no city and a member
// who came after the battle get 3115.
constexpr int eREC_FamilyWarWrongStage = 3130;
constexpr int eREC_FamilyWarRegistered = 3131;
constexpr int eREC_FamilyWarNotRegistered = 3132;
constexpr int eREC_FamilyWarJoined = 3133;
constexpr int eREC_FamilyWarPaid = 3134;
// The server-opening events: no seven-day task or opening award of that id; claimed by the
// role already; its condition not met (the role's level, power, VIP level or bosses, the
// opening figures); no place of the task left; an item id that is not 0 for a whole list or
// not an equipment entry of the list; a ranking award before the two-day window has run
// out; a ranking award of a place the role does not hold.
constexpr int eREC_OpeningUnknown = 3200;
constexpr int eREC_OpeningClaimed = 3201;
constexpr int eREC_OpeningNotReached = 3202;
constexpr int eREC_OpeningNoPlace = 3203;
constexpr int eREC_OpeningBadChoice = 3204;
constexpr int eREC_OpeningRankNotOver = 3205;
constexpr int eREC_OpeningNotHolder = 3206;
// Mail: no mail of the role by that id that the request applies to (another role's, taken,
// the winner's of a revenged fight, a revenge of a mail other than an unrevenged loss); a
// winner's take before its day has passed; a revenge after its day; a revenge past the
// mail's fights; a take whose piece or pieces do not fit the bag.
constexpr int eREC_MailNotFound = 3100;
constexpr int eREC_MailTooEarly = 3101;
constexpr int eREC_MailRevengeOver = 3102;
constexpr int eREC_MailRevengeUsedUp = 3103;
constexpr int eREC_MailBagFull = 3104;
// The lottery wheel: its tables are unusable; no free draw is left and the role holds fewer
// gems than a paid draw costs.
constexpr int eREC_LotteryClosed = 3210;
constexpr int eREC_LotteryNoGems = 3211;
// Achievements: no such achievement; not the type's current one, or not reached; claimed
// before. The discount shop: not one of the role's offers today; bought to its limit.
constexpr int eREC_AchieveUnknown = 3215;
constexpr int eREC_AchieveNotReached = 3216;
constexpr int eREC_AchieveClaimed = 3217;
constexpr int eREC_DiscountOfferUnknown = 3218;
constexpr int eREC_DiscountSoldOut = 3219;
// Recharge: the test payment channel is off; no tier of that code; a price other than the
// tier's; a kind of tier whose delivery the service does not run. VIP gifts:
// no level with that gift; a level above the role's; bought already. The first-charge
// reward: none waits to be claimed.
constexpr int eREC_ChargeClosed = 3220;
constexpr int eREC_ChargeUnknownTier = 3221;
constexpr int eREC_ChargeWrongPrice = 3222;
constexpr int eREC_ChargeKindClosed = 3223;
constexpr int eREC_VipGiftUnknown = 3224;
constexpr int eREC_VipGiftLocked = 3225;
constexpr int eREC_VipGiftBought = 3226;
constexpr int eREC_FirstChargeNone = 3227;
// The check-in (package 105): the slot of the service's hour is not later than today's last
// check-in; "cishu" is not the next check-in of the day. The newcomer gift (package 110):
// "id" is not the next tier; the tier's wait has not passed.
constexpr int eREC_CheckInSlotUsed = 3230;
constexpr int eREC_CheckInCountWrong = 3231;
constexpr int eREC_NewcomerGiftOutOfOrder = 3232;
constexpr int eREC_NewcomerGiftTooEarly = 3233;
// The activity hall: the activity is closed; no row of that id in that activity; the row
// is not reached (or the fund not bought); taken or bought already (a row, the fund, today's
// gems of a month card, a month card that still runs); the month card is not bought or ended.
constexpr int eREC_HallClosed = 3235;
constexpr int eREC_HallUnknownRow = 3236;
constexpr int eREC_HallNotReached = 3237;
constexpr int eREC_HallTaken = 3238;
constexpr int eREC_HallCardNotRunning = 3239;

}  // namespace mserver::ErrorCode

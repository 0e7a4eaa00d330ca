/*
 * Maps server error codes to the text shown to the player, using one compile-time table sorted by
 * code. A lookup halves the table until it reaches the place where the code would stand, then
 * checks that the row there really carries that code. The order of the rows is therefore part of
 * the lookup, and a compile-time check enforces it. Codes without a row yield no text, which
 * callers must handle as a normal result.
 */
#include "src/tips/ErrorString.h"

#include <algorithm>
#include <array>

namespace mora {

namespace {

using namespace ErrorCode;
using namespace ErrorLoginServerCode;

// Place a new row by the value of its code, not by its subject or name. The game server's rows run
// from 1000 to 3233, then comes the lost connection at 10001, then the login server's rows from
// 11000 to 12005, since LSOFFSET adds 10000 to them. A row out of order or a second row for the
// same code stops the build. The array size is deduced from the rows, so there is no count to keep
// in step. Two codes may share a text: 2004 and 12004 both report a wrong password.
constexpr std::array errorTexts{
    ErrorText{eREC_ServerError, "服务器错误"},
    ErrorText{eREC_VersionMismatch, "客户端版本过低，请更新后再试"},
    ErrorText{eREC_SDKInfoError, "渠道登录信息有误"},
    ErrorText{eREC_DictNotFound, "配置数据不存在"},
    ErrorText{eREC_DictNotDefined, "配置数据未定义"},
    ErrorText{eREC_DictDataError, "配置数据错误"},
    ErrorText{eREC_UnknownError, "未知错误"},
    ErrorText{eREC_ServerUserFull, "服务器人数已满，请稍后再试"},
    ErrorText{eREC_LoginFrequently, "登录过于频繁，请稍后再试"},
    ErrorText{eREC_LoginOtherPlace, "您的账号已在别处登录"},
    ErrorText{eREC_BanRole, "该角色已被封禁"},
    ErrorText{eREC_SilenceRole, "您已被禁言"},

    ErrorText{eREC_UsernameInvalid, "用户名不合法"},
    ErrorText{eREC_PasswordInvalid, "密码不合法"},
    ErrorText{eREC_UserExist, "用户名已存在"},
    ErrorText{eREC_UserNotExist, "用户不存在"},
    ErrorText{eREC_PasswordWrong, "密码错误"},
    ErrorText{eREC_AreaNotExist, "服务器不存在"},
    ErrorText{eREC_RoleExist, "角色名已存在"},
    ErrorText{eREC_RoleNotExist, "角色不存在"},
    ErrorText{eREC_RoleBasicInfoNotExist, "角色信息不存在"},
    ErrorText{eREC_InvalidParameter, "参数错误"},
    ErrorText{eREC_MapNotExist, "地图不存在"},

    ErrorText{eREC_NotEnoughGold, "金币不足"},
    ErrorText{eREC_NotEnoughGem, "元宝不足"},
    ErrorText{eREC_NotEnoughLevel, "等级不足"},
    ErrorText{eREC_EquipmentBagMaxSize, "装备背包已达上限"},
    ErrorText{eREC_EquipmentBagCouldNotExpand, "装备背包无法再扩充"},
    ErrorText{eREC_EquipmentBagFull, "装备背包已满"},
    ErrorText{eREC_EquipmentStrenthenMaxLevel, "装备已强化到最高等级"},
    ErrorText{eREC_EquipmentNotExist, "装备不存在"},
    ErrorText{eREC_EquipmentWeared, "装备已穿戴"},
    ErrorText{eREC_EquipmentUnweared, "装备未穿戴"},
    ErrorText{eREC_EquipmentFalled, "装备已掉落"},
    ErrorText{eREC_EquipmentLocked, "装备已锁定"},
    ErrorText{eREC_EquipmentUnknow, "未知装备"},
    ErrorText{eREC_EquipmentSellNotAllowed, "该装备不能出售"},
    ErrorText{eREC_EquipmentUpgradeNotAllowed, "该装备不能升阶"},
    ErrorText{eREC_EquipmentCouldNotUpgrade, "装备已达最高阶"},
    ErrorText{eREC_EquipmentError, "装备错误"},
    ErrorText{eREC_ItemNotExist, "道具不存在"},
    ErrorText{eREC_ItemNotDefined, "道具未定义"},
    ErrorText{eREC_ItemNotBeUsed, "该道具不能使用"},
    ErrorText{eREC_ItemNotEnough, "道具数量不足"},
    ErrorText{eREC_ItemAssociateNotEnough, "缺少开启宝箱的钥匙"},
    ErrorText{eREC_ItemError, "道具错误"},
    ErrorText{eREC_PetError, "天魂错误"},
    ErrorText{eREC_RoleNameTaken, "该角色名已被使用"},
    ErrorText{eREC_UnknownRequest, "暂不支持该操作"},
    ErrorText{eREC_NotEntered, "尚未进入游戏服务器"},
    ErrorText{eREC_NoFreeBossChallenge, "今日免费挑战次数已用完"},
    ErrorText{eREC_NoQuickBattle, "快速战斗次数不足"},
    ErrorText{eREC_SkillCannotRise, "该技能已达上限或尚未学会"},
    ErrorText{eREC_SoulNotExist, "没有这个天魂"},
    ErrorText{eREC_SoulWeared, "该天魂已镶嵌，请先卸下"},
    ErrorText{eREC_SoulUnweared, "该天魂未镶嵌"},
    ErrorText{eREC_SoulUnknown, "天魂数据有误"},
    ErrorText{eREC_EliteBossUnknown, "没有这个Boss"},
    ErrorText{eREC_EliteBossLocked, "请先战胜前面的Boss"},
    ErrorText{eREC_BossBuyLimitReached, "今日购买挑战次数已达上限"},
    ErrorText{eREC_BossFightTooSoon, "本场战斗尚未结束，请稍后再挑战BOSS"},
    ErrorText{eREC_LogInAgain, "登录已失效，请重新登录"},
    ErrorText{eREC_TooManyAttempts, "尝试次数过多，请稍后再试"},
    ErrorText{eREC_EquipmentWrongClass, "角色职业不符"},
    ErrorText{eREC_EquipmentNoSuchSlot, "该装备不能穿戴在这个位置"},
    ErrorText{eREC_NothingToWash, "当前没有杀戮值可以消除"},
    ErrorText{eREC_NotABlessingOil, "该物品不是祝福油"},
    ErrorText{eREC_SoulBagFull, "天魂背包已满"},
    ErrorText{eREC_EquipmentNoRoom, "背包空间不足，无法获得全部装备"},
    ErrorText{eREC_NothingToSell, "没有可以出售的该品质装备"},
    ErrorText{eREC_NoSoulOfGrade, "背包中没有该阶位的天魂"},
    ErrorText{eREC_BuyLimitReached, "超出今日可购买数量"},
    ErrorText{eREC_MeltingEmpty, "请添加熔炼装备"},
    ErrorText{eREC_MeltingNotAllowed, "该装备不能熔炼"},
    ErrorText{eREC_RefineTierClosed, "该血炼层暂不能提升"},
    ErrorText{eREC_SwallowBadTarget, "该神器不能升灵"},
    ErrorText{eREC_SwallowBadFeed, "该装备不能用于升灵"},
    ErrorText{eREC_GiftCodeUnknown, "兑换码不存在"},
    ErrorText{eREC_GiftCodeUsedUp, "该兑换码已被领完"},
    ErrorText{eREC_GiftCodeReused, "您已领取过该兑换码的礼包"},
    ErrorText{eREC_FamilyAlreadyJoined, "你已加入家族"},
    ErrorText{eREC_FamilyNameTaken, "该家族名已被使用"},
    ErrorText{eREC_FamilyNameInvalid, "家族名须为2至8个字"},
    ErrorText{eREC_FamilyFull, "该家族成员已满"},
    ErrorText{eREC_FamilyAlreadyApplied, "已向该家族提交过申请"},
    ErrorText{eREC_FamilyNoRight, "没有权限进行此操作"},
    ErrorText{eREC_FamilyNotMember, "该玩家不在本家族或申请列表中"},
    ErrorText{eREC_FamilyPostRule, "职位变动不符合规则（族长需先移交职位，副族长仅限一位）"},
    ErrorText{eREC_FamilyNotYet, "条件尚未满足"},
    ErrorText{eREC_FamilyNoticeInvalid, "公告或宣言不能超过120字节，且不能含控制字符"},
    ErrorText{eREC_FamilyOfferUnknown, "该商品已兑换或已下架"},
    ErrorText{eREC_FamilyOfferLocked, "家族等级不足，该栏位尚未开放"},
    ErrorText{eREC_FamilyNoContribution, "贡献值不足"},
    ErrorText{eREC_FamilyGemClaimed, "今日已领取"},
    ErrorText{eREC_FamilyNoCard, "尚未拥有同福卡，无法领取"},
    ErrorText{eREC_FamilyGuardNotCurrent, "只能挑战当前的守卫Boss"},
    ErrorText{eREC_FamilyGuardNoChallenge, "挑战次数不足"},
    ErrorText{eREC_FamilyGuardNoFamily, "你还没有加入家族"},
    ErrorText{eREC_FamilyGuardChestClosed, "宝箱尚未开启"},
    ErrorText{eREC_FamilyGuardChestClaimed, "已经领取过了"},
    ErrorText{eREC_FamilyWarWrongStage, "当前城战阶段不能进行此操作"},
    ErrorText{eREC_FamilyWarRegistered, "本家族已报名本次城战"},
    ErrorText{eREC_FamilyWarNotRegistered, "本家族未报名本次城战"},
    ErrorText{eREC_FamilyWarJoined, "你已参加本次城战"},
    ErrorText{eREC_FamilyWarPaid, "本次城战俸禄已领取"},
    ErrorText{eREC_OpeningUnknown, "该活动奖励不存在"},
    ErrorText{eREC_OpeningClaimed, "该奖励已经领取过了"},
    ErrorText{eREC_OpeningNotReached, "领取条件不足"},
    ErrorText{eREC_OpeningNoPlace, "该奖励名额已满"},
    ErrorText{eREC_OpeningBadChoice, "请在奖励中选择一件装备"},
    ErrorText{eREC_OpeningRankNotOver, "活动尚未结束哦"},
    ErrorText{eREC_OpeningNotHolder, "您不是该名次的获奖者"},
    ErrorText{eREC_LotteryClosed, "幸运转盘暂未开放"},
    ErrorText{eREC_LotteryNoGems, "免费次数已用完，元宝不足"},
    ErrorText{eREC_ChargeClosed, "充值暂未开放"},
    ErrorText{eREC_ChargeUnknownTier, "充值档位不存在"},
    ErrorText{eREC_ChargeWrongPrice, "充值金额有误"},
    ErrorText{eREC_ChargeKindClosed, "该商品暂未开放购买"},
    ErrorText{eREC_VipGiftUnknown, "VIP礼包不存在"},
    ErrorText{eREC_VipGiftLocked, "VIP等级不足"},
    ErrorText{eREC_VipGiftBought, "该礼包已购买"},
    ErrorText{eREC_FirstChargeNone, "没有可领取的首充奖励"},
    ErrorText{eREC_CheckInSlotUsed, "本时段已经签到"},
    ErrorText{eREC_CheckInCountWrong, "签到次数不符，请重新打开签到"},
    ErrorText{eREC_NewcomerGiftOutOfOrder, "该新手礼包不能领取"},
    ErrorText{eREC_NewcomerGiftTooEarly, "还没到领取时间"},

    ErrorText{eREC_ConnectionLost, "与服务器的连接已断开，请检查网络"},

    ErrorText{eRECLS_ServerError, "登录服务器错误"},
    ErrorText{eRECLS_SDKInfoError, "渠道登录信息有误"},
    ErrorText{eRECLS_UsernameInvalid, "用户名不合法"},
    ErrorText{eRECLS_PasswordInvalid, "密码不合法"},
    ErrorText{eRECLS_UserExist, "用户名已存在"},
    ErrorText{eRECLS_UserNotExist, "用户不存在"},
    ErrorText{eRECLS_PasswordWrong, "密码错误"},
    ErrorText{eRECLS_InvalidParameter, "参数错误"},
};

// The lookup searches by halves: codes ascend strictly.
static_assert(std::ranges::adjacent_find(errorTexts, std::ranges::greater_equal{},
                                         &ErrorText::code) == errorTexts.end());

}  // namespace

// Gives other files a read-only view of the table, whose array is local to this one. The extern
// declaration in the header matters: without it a const at namespace scope would have internal
// linkage and could not be reached from elsewhere. The span owns nothing, but the array lives as
// long as the program.
const std::span<const ErrorText> ErrorString{errorTexts};

// Accepts any int, including negative values and codes no server defines; these end in an empty
// result rather than an error. The search runs on the array directly and does not go through the
// exported span.
std::optional<std::string_view> getErrorString(int code) {
    // Finds the first row whose code is not below the one asked for. The empty braces choose the
    // default less-than comparison, and the projection compares each row by its code alone, so a
    // plain int can be searched for. For 2004 it stops on the row of 2004; for 3034, which has no
    // row, it stops on the next higher one, 3060.
    auto it = std::ranges::lower_bound(errorTexts, code, {}, &ErrorText::code);
    // The end test must come first, because a code above 12005 leaves no row to read. The
    // comparison then rejects a neighbour: 3034 landed on 3060, so the result is empty instead of
    // the text of another error.
    if (it == errorTexts.end() || it->code != code) return std::nullopt;
    // The view points at a string literal, so it stays valid after the call and callers may keep
    // it without copying.
    return it->text;
}

}  // namespace mora

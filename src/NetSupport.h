#pragma once
// Protocol codes of the game server's requests, and the package texts in which the client
// itself writes the requests 104 to 110.
#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace mora {

// Numbered 1 to 110 without gaps; 65 and 66 are spelt "eP", not "ePC".
enum ProtocolCode : int {
    ePCRegister = 1,
    ePCLogin = 2,
    ePCEnterGame = 3,
    ePCCreateRole = 4,
    ePCFight = 5,
    ePCExpUp = 6,
    ePCGetInfo = 7,
    ePCGetActorList = 8,
    ePCArenaFight = 9,
    ePCGetRankList = 10,
    ePCEquipmentExpandBag = 11,
    ePCEquipmentWear = 12,
    ePCEquipmentUnwear = 13,
    ePCEquipmentSell = 14,
    ePCEquipmentBatchSell = 15,
    ePCEquipmentRefine1 = 16,
    ePCEquipmentRefine2 = 17,
    ePCEquipmentStrength = 18,
    ePCEquipmentSmelt = 19,
    ePCEquipmentLock = 20,
    ePCEquipmentRingUpgrade = 21,
    ePCItemUse = 22,
    ePCSkillUse = 23,
    ePCGetAllCanUseSkill = 24,
    ePCUpSkill = 25,
    ePCOpenShop = 26,
    ePCBuyItem = 27,
    ePCBuyEquipment = 28,
    ePCRefreshBuyEquipment = 29,
    ePCOpenMail = 30,
    ePCGetMail = 31,
    ePCRevengeFight = 32,
    ePCSendMsg = 33,
    ePCGetWorldMsg = 34,
    ePCGetFinishAward = 35,
    ePCGetFinishAwardState = 36,
    ePCOpenDiscountShop = 37,
    ePCBuyDiscountShop = 38,
    ePCGetAllFamilyInfo = 39,
    ePCCreateFamily = 40,
    ePCOpenFamily = 41,
    ePCFamilyActorList = 42,
    ePCOpeartorFamily = 43,
    ePCPurposeFamily = 44,
    ePCAlterNotice = 45,
    ePCFamilypurposeList = 46,
    ePCFamilyLevelUp = 47,
    ePCDissolveFamily = 48,
    ePCOpenFamilyShop = 49,
    ePCBuyFamilyShop = 50,
    ePCRefreshFamilyShop = 51,
    ePCQuickFight = 52,
    ePCSetSell = 53,
    ePCOpenFamilyCard = 54,
    ePCGetFamilyGem = 55,
    ePCBuyChallengeNumber = 56,
    ePCOpenVipItem = 57,
    ePCGetVipItem = 58,
    ePCFightBoss = 59,
    ePCBuyBossNumber = 60,
    ePCGetAwardCdk = 61,
    ePCGetFightPlayer = 62,
    ePCGetFirstPay1Award = 63,
    ePCPkMapFight = 64,
    ePBuyPknumber = 65,
    ePGetPKRecord = 66,
    ePCGetActivityAward = 67,
    ePCGetActivityAwardstate = 68,
    ePCBuyGrowGem = 69,
    ePCGetMonthCardAward = 70,
    ePCGetMonthCardAwardState = 71,
    ePCOpenLuckAward = 72,
    ePCGetLuckAward = 73,
    ePCGetStartActivitysate = 74,
    ePCGetStartActivity = 75,
    ePCGetRandName = 76,
    ePCUseAddLuck = 77,
    ePCGetSoulUpExp = 78,
    ePCEquipmentSoulCompound = 79,
    ePCYinSoulLevelUp = 80,
    ePCEquipmentSoulWear = 81,
    ePCEquipmentSoulUnWeard = 82,
    ePCExpendSoulbag = 83,
    ePCRestartProperty = 84,
    ePCEquipSoulExploded = 85,
    ePCEquipSoulExplodedOne = 86,
    ePCSoulPray = 87,
    ePCDeletePKValueItem = 88,     // item use that clears the kill value
    ePCEquipmentSprite = 89,       // artifact spirit raising
    ePCCreateOrder = 90,           // payment order
    ePCTencentPay = 91,            // Tencent store payment
    ePCGetNewActivityReward = 92,  // server-opening event reward
    ePCGetNewActivityData = 93,    // server-opening event data
    ePCGuardAttack = 94,           // family guard challenge
    ePCGuardBuyCishu = 95,         // family guard tries bought
    ePCGuardGetGift = 96,          // family guard chest
    ePCFightCityData = 97,         // city war start data
    ePCFightCityApply = 98,        // city war registration, Mondays
    ePCFightCityJoin = 99,         // city war joining, Tuesdays
    ePCFightCityGift = 100,        // city war reward
    ePCFightCityLog = 101,         // city war battle log
    ePCIOSPay = 102,               // iOS store payment
    ePCEquipmentUpGrade = 103,     // equipment rank-up
    ePCFightMapBoss = 104,
    ePCSignedReward = 105,
    ePCStartExploration = 106,
    ePCJiasuExploration = 107,
    ePCGetGiftExploration = 108,
    ePCMergeEquipmentSoul = 109,
    ePCOnlineGift = 110,
};

// A package text: a JSON object written entry by entry, one entry per line, keys never
// escaped and values never quoted. {"role_id": 1001, "id": 3} becomes the 27 bytes
// "{\n\"role_id\":1001,\n\"id\":3\n}\n".
class NetPackage {
public:
    static NetPackage create() { return NetPackage(); }

    NetPackage& add(std::string_view key, int64_t value);
    // Any range of whole numbers: "[3,1,2]", or "[]" when empty.
    template <class Range>
    NetPackage& addArray(std::string_view key, const Range& values) {
        static_assert(std::is_integral_v<std::ranges::range_value_t<Range>>);
        if (!beginEntry(key)) return *this;
        text_ += '[';
        bool first = true;
        for (auto v : values) {
            if (!first) text_ += ',';
            text_ += std::to_string(v);
            first = false;
        }
        text_ += ']';
        return *this;
    }
    NetPackage& addArray(std::string_view key, std::initializer_list<int64_t> values) {
        return addArray<std::initializer_list<int64_t>>(key, values);
    }

    // Closes the text and writes it to the debug log. A package is closed once: later calls
    // return the same text and entries added afterwards are dropped.
    std::string encode();

private:
    NetPackage() = default;
    bool beginEntry(std::string_view key);

    std::string text_ = "{";
    bool hasEntry_ = false;
    bool encoded_ = false;
};

// The native layer's receiving hook (installed with mora::setNetRecv): the answers the client
// acts on arrive as named events, so this only leaves a marker in the debug log. The
// start-up installs it.
void netRecv(int protocolCode, const std::string& data);

}  // namespace mora

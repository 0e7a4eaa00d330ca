#pragma once
// The family's enumerations and fixed texts, shared by every family screen.
#include <string_view>

#include "src/KeyedTable.h"

namespace mora {

namespace familyListType {
inline constexpr int Unjoined = 1;  // the directory offers join buttons
inline constexpr int Joined = 2;    // the directory only shows the families
}  // namespace familyListType

namespace familyJobType {
inline constexpr int NoFamily = 0;
inline constexpr int Family_Father = 1;    // chairman
inline constexpr int Family_Mother = 2;    // vice chairman
inline constexpr int Family_Childred = 3;  // ordinary member
inline constexpr int Family_Proposer = 4;  // applicant
}  // namespace familyJobType

namespace familyNoticeType {
inline constexpr int Announcement = 1;  // the notice to the members
inline constexpr int Declaration = 2;   // shown with the family in the directory
}  // namespace familyNoticeType

namespace familyOperateType {
inline constexpr int FAM_FATH = 1;
inline constexpr int FAM_MOTH = 2;
inline constexpr int FAM_CHILD = 3;
inline constexpr int FAM_NO = 4;  // expel; aimed at the own role: leave the family
inline constexpr int AGREE_APPLY = 5;
inline constexpr int CONFUSE_APPLY = 6;
inline constexpr int IMPEACH_FATH = 7;
}  // namespace familyOperateType

// The temple's tabs, in order.
namespace familyTempleType {
inline constexpr int Define = 1;  // family guard
inline constexpr int Shop = 2;
inline constexpr int Battle = 3;  // city war
}  // namespace familyTempleType

inline constexpr KeyedTable<std::string_view, 3> familyTempleSubSprite{
    familyTempleType::Define,
    {"family_temple_btnsprite_defence.png", "family_temple_btnsprite_shop.png",
     "family_temple_btnsprite_battle.png"}};

// What each family-shop slot offers, shown while the slot is locked.
inline constexpr KeyedTable<std::string_view, 7> familyLockInfo{
    1,
    {"强化栏(可兑换强化材料)", "宝箱栏(可兑换宝箱)", "特戒栏(可兑换特戒)", "积分栏(可兑换积分)",
     "技能栏(可兑换技能丹)", "钥匙栏(可兑换钥匙)", "元宝栏(可兑换元宝卡)"}};

// Slot n opens at family level n.
inline constexpr KeyedTable<std::string_view, 7> familyLockOpenInfo{
    1,
    {"一级家族开放", "二级家族开放", "三级家族开放", "四级家族开放", "五级家族开放", "六级家族开放",
     "七级家族开放"}};

}  // namespace mora

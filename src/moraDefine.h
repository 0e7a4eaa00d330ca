#pragma once
// The client's shared vocabulary: enumerations, lookup tables and the small helpers beside
// them. Everything here is fixed at build time and read-only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "src/KeyedTable.h"
#include "src/tips/TipsPiece.h"

namespace engine {
class Node;
}

namespace mora {

// Most rows a ranking list draws.
inline constexpr int RANKINGMAX = 20;

namespace ServerStatus {
inline constexpr int NEW = 0;
inline constexpr int HOT = 1;
inline constexpr int FULL = 2;
inline constexpr int MAINTAIN = 3;
inline constexpr int RESERVED1 = 4;
inline constexpr int RESERVED2 = 5;
}  // namespace ServerStatus

// Badge frame of the server list per status.
inline constexpr KeyedTable<std::string_view, 6> ServerStatusName{
    ServerStatus::NEW,
    {"login_new_title.png", "login_hot_title.png", "login_maintain_title.png",
     "login_maintain_title.png", "login_hot_title.png", "login_hot_title.png"}};

namespace TCSdk_ePlatform {
inline constexpr int ePlatform_None = 0;
inline constexpr int ePlatform_Weixin = 1;
inline constexpr int ePlatform_QQ = 2;
inline constexpr int ePlatform_WTLogin = 3;
inline constexpr int ePlatform_QQHall = 4;
}  // namespace TCSdk_ePlatform

// The kind field of an award entry.
namespace ItemType {
inline constexpr int Tools = 1;
inline constexpr int Equip = 2;
inline constexpr int EquipList = 3;
inline constexpr int Special = 4;
inline constexpr int Soul = 5;
}  // namespace ItemType

namespace ItemId {
inline constexpr int Gem = 1;
inline constexpr int Gold = 2;
inline constexpr int ChallengeCount = 3;
inline constexpr int ActionPower = 4;
inline constexpr int MemberPoints = 5;
inline constexpr int KillPoints = 6;
inline constexpr int HonorPoints = 7;
inline constexpr int ArtifactPoints = 8;
inline constexpr int SkillExperience = 9;
inline constexpr int SuperChest = 1013;
inline constexpr int SuperAssociate = 1014;  // the key of SuperChest
inline constexpr int SilverChest = 1015;
inline constexpr int SilverAssociate = 1016;  // the key of SilverChest
inline constexpr int StrengthenStone = 1020;
inline constexpr int ProtectStone = 1021;
inline constexpr int ChangeStone = 1022;
inline constexpr int UpStone = 1023;
inline constexpr int SkillDrug = 1024;
inline constexpr int KillWashDrug = 1030;
inline constexpr int Soul_1 = 1071;
inline constexpr int Soul_2 = 1072;
inline constexpr int Soul_3 = 1073;
inline constexpr int Soul_4 = 1074;
inline constexpr int Soul_5 = 1075;
inline constexpr int Soul_6 = 1076;
inline constexpr int SoulBlood = 1077;
inline constexpr int SoulDrug = 1078;
inline constexpr int SoulToken = 1079;
inline constexpr int SoulSpecial_1 = 1080;
inline constexpr int SoulSpecial_2 = 1081;
}  // namespace ItemId

namespace FilterType {
inline constexpr int NO_FLITER = 0;
inline constexpr int REGION = 1;
inline constexpr int COLOR = 2;
}  // namespace FilterType

namespace RegionType {
inline constexpr int ALL = 0;  // filter only
inline constexpr int WEAPON = 1;
inline constexpr int BREASTPLATE = 2;
inline constexpr int HELMET = 3;
inline constexpr int SHOE = 4;
inline constexpr int NECKLACE = 5;
inline constexpr int WRIST = 6;
inline constexpr int RING = 7;
}  // namespace RegionType

// Slots 1..5 share the numbers of regions 1..5; a wrist goes to 6 or 8, a ring to 7 or 9.
namespace WearRegion {
inline constexpr int NOTHING = -1;
inline constexpr int Reserved = 0;
inline constexpr int WEAPON = 1;
inline constexpr int BREASTPLATE = 2;
inline constexpr int HELMET = 3;
inline constexpr int SHOE = 4;
inline constexpr int NECKLACE = 5;
inline constexpr int LWRIST = 6;
inline constexpr int LRING = 7;
inline constexpr int RWRIST = 8;
inline constexpr int RRING = 9;
}  // namespace WearRegion

namespace ColorType {
inline constexpr int Reserved = 0;
inline constexpr int WHITE = 1;
inline constexpr int GREEN = 2;
inline constexpr int BLUE = 3;
inline constexpr int PURPLE = 4;
inline constexpr int GOLD = 5;
}  // namespace ColorType

namespace PlayerType {
inline constexpr int SELF = 0;
inline constexpr int ENEMY = 1;
}  // namespace PlayerType

namespace ActionType {
inline constexpr int HP_CHANGE = 1;
inline constexpr int MP_CHANGE = 2;
inline constexpr int DOD_OCCUR = 3;
inline constexpr int CRIT_OCCUR = 4;
inline constexpr int RESET_MP = 5;
inline constexpr int RESET_HP = 6;
inline constexpr int ADD_BUFF = 7;
inline constexpr int DEC_BUFF = 8;
inline constexpr int DOUBLE_HIT = 9;
inline constexpr int STRIKE_BACK = 10;
inline constexpr int RAIN_HP = 11;  // health restored by rebirth
inline constexpr int RAIN_MP = 12;  // mana restored by rebirth
}  // namespace ActionType

// The kinds of a PK record.
namespace PK_TYPE {
inline constexpr int ATTACKED_FAIL = 1;
inline constexpr int ATTACKED_FAIL_LOSE = 2;
inline constexpr int ATTACKED_SUCCESS = 3;
inline constexpr int ATTACK_FAIL = 4;
inline constexpr int ATTACK_SUCCESS = 5;
inline constexpr int ATTACK_SUCCESS_GET = 6;
}  // namespace PK_TYPE

namespace MailType {
inline constexpr int SYSTEM_GIVE_AWARD = 1;
inline constexpr int ARENA_AWARD = 2;
inline constexpr int HOLIDAY_AWARD = 3;
inline constexpr int ARENA_REVENGE = 4;
inline constexpr int PKMAPDROPEQUIP = 5;
}  // namespace MailType

namespace ArenaRevengeType {
inline constexpr int Winner = 1;
inline constexpr int Loser = 2;
inline constexpr int PK_WINER = 3;
inline constexpr int PK_LOSER = 4;
}  // namespace ArenaRevengeType

namespace MailReadState {
inline constexpr int READED = 1;
inline constexpr int NO_READ = 2;
inline constexpr int TAKE_AWAY = 3;  // attachments taken
inline constexpr int REVENGEED = 4;  // revenge won
}  // namespace MailReadState

// Item kinds of mail attachments and of achievement and salary rewards.
namespace rewardItemType {
inline constexpr int MAIL_GEM = 1;
inline constexpr int MAIL_MONEY = 2;
inline constexpr int MAIL_ITEM = 3;
inline constexpr int MAIL_EQUIPMENT = 4;
}  // namespace rewardItemType

namespace helpType {
inline constexpr int Sub = 0;
inline constexpr int Total = 1;
}  // namespace helpType

namespace helpTag {
inline constexpr int Arena = 1;
inline constexpr int Skill = 2;
inline constexpr int Tripod = 3;
inline constexpr int Smelting = 4;
inline constexpr int Welfare = 5;
inline constexpr int PkMap = 6;
inline constexpr int FamilyGurade = 7;
inline constexpr int FamilyBat = 8;
}  // namespace helpTag

// Tabs of the server-opening events.
namespace openActivityType {
inline constexpr int SevenDay = 1;
inline constexpr int ChargeDay = 2;
inline constexpr int ChargeAct = 3;
inline constexpr int ConsumeAct = 4;
inline constexpr int LevelRank = 5;
inline constexpr int AreneRank = 6;
}  // namespace openActivityType

struct OpenActivityInfo {
    int id;
    bool shown;
    std::string_view text;
};

inline constexpr KeyedTable<OpenActivityInfo, 6> openActivityInfo{openActivityType::SevenDay,
                                                                  {{{1001, true, "七天任务奖励"},
                                                                    {1002, true, "累积充值天数"},
                                                                    {1003, true, "累计充值活动"},
                                                                    {1004, true, "消费宝箱活动"},
                                                                    {1005, true, "等级排名奖励"},
                                                                    {1006, true, "竞技排名奖励"}}}};

// Tabs of the activity hall.
namespace activityType {
inline constexpr int MonthCard = 1;
inline constexpr int Fund = 2;
inline constexpr int Consume = 3;
inline constexpr int Charge = 4;
inline constexpr int Login = 5;
}  // namespace activityType

struct ActivityInfo {
    int id;
    bool isShow;
    std::string_view png;
};

inline constexpr KeyedTable<ActivityInfo, 5> activityInfo{
    activityType::MonthCard,
    {{{0, true, "activity_btnsprite_monthcard.png"},
      {100, true, "activity_btnsprite_fund.png"},
      {102, true, "activity_btnsprite_consume.png"},
      {101, true, "activity_btnsprite_charge.png"},
      {103, true, "activity_btnsprite_login.png"}}}};

// The states of the activity awards and the month cards.
namespace awardState {
inline constexpr int Unreach = -1;
inline constexpr int HadGet = 0;
inline constexpr int CanGet = 1;
}  // namespace awardState

namespace tipsType {
inline constexpr int Get = 1;
inline constexpr int Buy = 2;
inline constexpr int Open = 3;
inline constexpr int System = 4;
}  // namespace tipsType

inline constexpr KeyedTable<std::string_view, 4> tipsBoxSprite{
    tipsType::Get, {"tips_box_1.png", "tips_box_2.png", "tips_box_2.png", "tips_box_2.png"}};
inline constexpr KeyedTable<engine::Size, 4> tipsBoxSize{
    tipsType::Get,
    {engine::Size(492, 50), engine::Size(421, 50), engine::Size(421, 66), engine::Size(421, 50)}};

// Level-gated features.
namespace openKey {
inline constexpr int PkMap = 1;
inline constexpr int Arena = 2;
inline constexpr int SoulShop = 3;
inline constexpr int Soul = 4;
inline constexpr int Family = 5;
}  // namespace openKey

struct OpenCondition {
    int level;
    // The refusal: feature name, the level as an o tag, the rest of the sentence.
    std::array<std::string_view, 3> message;
};

inline constexpr KeyedTable<OpenCondition, 5> openCondiction{
    openKey::PkMap,
    {{{12, {"探索", "{o=[12]}", "级开启，可得到元宝等大量珍稀道具及杀戮爆装的乐趣哟。"}},
      {15, {"竞技战场", "{o=[15]}", "级开启，挑战对手得黑铁矿石，还可爆掉对手身上的装备哦。"}},
      {10, {"天魂灵殿", "{o=[10]}", "级开启，可通过试炼或神祈可以获得大量天魂"}},
      {10, {"天魂", "{o=[10]}", "级开启，它具有噬魂、引魂等玩法，可培养出无敌天魂。"}},
      {17, {"家族", "{o=[17]}", "级开启，加入家族可体验团队合作及家族城战等激情玩法。"}}}}};

// Battle-log word per action kind; RAIN_MP has none.
inline constexpr KeyedTable<std::string_view, 11> actionTable{
    ActionType::HP_CHANGE,
    {"HP_CHANGE", "MP_CHANGE", "闪避", "暴击", "RESET_MP", "RESET_HP", "ADD_BUFF", "DEC_BUFF",
     "连击", "反震", "重生"}};

// Colour by quality index; 6 (red) draws the names of artifacts. The same indices pick the
// quality frames "01.png" to "06.png".
inline constexpr KeyedTable<engine::Color4B, 6> colorTable{
    ColorType::WHITE,
    {engine::Color4B(255, 255, 255, 255), engine::Color4B(0x09, 0x66, 0x43, 255),
     engine::Color4B(0x01, 0xC0, 0xFF, 255), engine::Color4B(0xF0, 0x4E, 0xFF, 255),
     engine::Color4B(0xFF, 0xE1, 0x3D, 255), engine::Color4B(0xFF, 0x22, 0x22, 255)}};

// Index of the colour that artifacts are drawn with.
inline constexpr int ArtifactColorIndex = 6;

struct BattleColors {
    engine::Color3B myself, enemy, skill, value, MPvalue, type, item, offlne, common;
};

inline constexpr BattleColors battleColorTable{
    {0x39, 0x11, 0xAA}, {0x00, 0x68, 0xC0}, {0x89, 0x51, 0x01},
    {0x83, 0x00, 0x00}, {0x00, 0x68, 0xC0}, {0x22, 0x68, 0x00},
    {0x22, 0x68, 0x00}, {0x00, 0xFF, 0x00}, {0, 0, 0}};

struct AnnouncementColors {
    engine::Color3B PURPLE, BLUE, RED, YELLOW;
};

inline constexpr AnnouncementColors announcementColor{
    {180, 99, 232}, {99, 159, 232}, {255, 0, 0}, {255, 243, 113}};

// What a received item is shown as; a reader leaves out what it could not find.
struct ItemInfo {
    std::optional<std::string> name;
    std::optional<int> color;
    std::optional<int> count;

    // Callers show a toast only for a complete record.
    bool isComplete() const { return name && color && count; }
    bool isEmpty() const { return !name && !color && !count; }
};

struct EquipInfo {
    std::string name;
    int color = 0;
    bool operator==(const EquipInfo&) const = default;
};

struct OpenCheck {
    bool open = false;
    PieceList message;  // the refusal, empty when open
};

// The first award entry of an award string, filled from the data store; nothing when the
// text holds no entry or the count is not positive.
std::optional<ItemInfo> getItemInfo(std::string_view text);

// Name and colour of each piece of an equipment id list that the bag holds, in order.
std::vector<EquipInfo> getEquipInfo(std::string_view text);

// Whether the live role's level has reached the feature's level. A key outside the table is
// closed and has no message.
OpenCheck checkOpen(int key);

std::optional<engine::Color4B> colorType(int index);
std::optional<std::string_view> actionTypeString(int kind);

// Moves a list's selection frame: for each tag given, container's child of that tag, its own
// child of the same tag, and that node's "Select_Sprite" are followed; lastTag's is hidden,
// curTag's shown. Anything missing on the way is skipped.
void setSelectBox(engine::Node* container, std::optional<int> lastTag, std::optional<int> curTag);

}  // namespace mora

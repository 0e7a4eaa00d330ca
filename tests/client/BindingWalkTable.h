#pragma once
// Buttons, tabs and links of the layouts that take no tap of their own, each with its reason
// in a word: "装饰" a picture drawn as a button, "cell" a list cell whose list takes the tap,
// "暂未开放" where the game says the feature is not open, "只读" a sheet of another player
// that only shows, "无内容" a button that acts only when its record has something to show,
// "已达" a level already reached, "已满" a family with no room or already applied to,
// "引用" a layout only ever included in others, "勾选" a tick box that a later button reads, "锁定"
// a button of a locked entry, "无入口" a layout no screen of the game opens. A row may name the one
// screen it is about.
#include <vector>

#include "tests/client/BindingWalk.h"

namespace mora::test {

inline const std::vector<BindingWalk::Intended>& intendedUnbound() {
    static const std::vector<BindingWalk::Intended> rows = {
        // The player panel frames both figures and has no action on the boards.
        {"ui/ranking/LevelRankingScene", "Challenge_Button", "装饰"},
        {"ui/ranking/PowerRankingScene", "Challenge_Button", "装饰"},
        {"ui/ranking/ArenaRankingScene", "Challenge_Button", "装饰"},
        {"ui/arena/ArenaRankingScene", "Challenge_Button", "装饰"},
        // The city war's three city pictures, drawn as buttons.
        {"ui/familyWar/FamilyWar_main", "Button_city1", "装饰"},
        {"ui/familyWar/FamilyWar_main", "Button_city2", "装饰"},
        {"ui/familyWar/FamilyWar_main", "Button_city3", "装饰"},
        // Only a tools record with contents opens its preview.
        {"ui/package/ToolsTipsLayer", "Contents_Button", "无内容"},
        // Another player's role sheet is read-only: it wires the way back, the soul sheet
        // and the nine slots.
        {"ui/role/RoleScene", "Shield_Button", "只读", "mora::PlayerLayer"},
        {"ui/role/RoleScene", "Role_Button", "只读", "mora::PlayerLayer"},
        {"ui/role/RoleScene", "Luck_Button", "只读", "mora::PlayerLayer"},
        {"ui/role/RoleScene", "Kill_Button", "只读", "mora::PlayerLayer"},
        // The tick boxes answer a tap by ticking; saving reads them.
        {"ui/battle/BattleSettingsLayer", "Wirte_Check", "勾选"},
        {"ui/battle/BattleSettingsLayer", "Green_Check", "勾选"},
        {"ui/battle/BattleSettingsLayer", "Blue_Check", "勾选"},
        {"ui/battle/BattleSettingsLayer", "Purple_Check", "勾选"},
        // A locked map's boss button does nothing.
        {"ui/map/MapNode", "boss", "锁定"},
        // The level ladder answers only on the family's own level; the levels below do
        // nothing.
        {"ui/family/Family_Mine_InfoScene", "Level_Button_1", "已达"},
        {"ui/family/Family_Mine_InfoScene", "Level_Button_2", "已达"},
        {"ui/family/Family_Mine_InfoScene", "Level_Button_3", "已达"},
        {"ui/family/Family_Mine_InfoScene", "Level_Button_4", "已达"},
        {"ui/family/Family_Mine_InfoScene", "Level_Button_5", "已达"},
        {"ui/family/Family_Mine_InfoScene", "Level_Button_6", "已达"},
        // Layouts only ever included: their widgets are met under the including layout.
        {"ui/chat/ChatFrame", "Close_Button", "引用"},
        {"ui/chat/ChatFrame", "Send_Button", "引用"},
        {"ui/family/Family_List_Frame", "Create_Button", "引用"},
        {"ui/family/Family_Mine_Frame", "Close_Button", "引用"},
        {"ui/family/Family_Notice_Panel", "Cancel_Button", "引用"},
        {"ui/family/Family_Notice_Panel", "Close_Button", "引用"},
        {"ui/family/Family_Notice_Panel", "Enter_Button", "引用"},
        {"ui/family/Family_Player_Cell", "Head_Button", "引用"},
        {"ui/map/PkCityNode", "City_Normal", "引用"},
        {"ui/map/PkCityNode", "reward_btn", "引用"},
        // A directory row of a full family, or one already applied to, does nothing.
        {"ui/family/Family_List_Node", "Request_Button", "已满"},
    };
    return rows;
}

// Widgets the walk does not reach yet: their screens open only on server answers that the
// walk's fake server does not give yet (the award picker, the elite bosses, the PK map's
// rivals, the city war, the temple's shop and card, the soul shop's draws) or behind a cell
// the walk does not fill. They are not intended to take no tap; the test fails once one of
// them is shown, so the row goes when the walk reaches it.
struct NotWalked {
    const char* layout;
    std::vector<const char*> widgets;
};

inline const std::vector<NotWalked>& notWalkedYet() {
    static const std::vector<NotWalked> rows = {
        // Shown only when the update service offers a package.
        {"ui/update/UpdateCheckLayer", {"Sure_Button"}},
        {"ui/update/UpdateScene", {"Download_Button"}},
        {"ui/activity/SelectAwardLayer",
         {"Award_1", "Award_2", "Award_3", "Cancel_Button", "Close_Button", "Enter_Button"}},
        {"ui/activity/SevenDayNode", {"CannotGet_Button"}},
        {"ui/battle/AlertLayer", {"btnConfirm"}},
        {"ui/battle/BattleOfflineLayer", {"Close_Button"}},
        {"ui/boss/BossChallengeTipsLayer", {"Chanllenge_Button", "Close_Button"}},
        {"ui/boss/BossEliteScene", {"Add_Button", "Close_Button"}},
        {"ui/boss/BossLayer", {"Boss_Button"}},
        {"ui/family/Family_Shop_ItemNode", {"Item_Button"}},
        {"ui/family/Family_Temple_ShopNode", {"Refresh_Button"}},
        {"ui/family/Family_Temple_WelfareNode",
         {"Buy_Button", "Get_All_Button", "Get_Myself_Button", "Help_Button",
          "Show_BuyTips_Button"}},
        {"ui/familyGuard/familyGuard_baoxiang", {"Chanllenge_Button"}},
        {"ui/familyWar/FamilyWarTips", {"Cancel_Button", "Close_Button", "Enter_Button"}},
        {"ui/familyWar/FamilyWar_main",
         {"Button_apply1", "Button_apply2", "Button_apply3", "Button_join1", "Button_join2",
          "Button_join3", "Button_quick1", "Button_quick2", "Button_quick3", "get_Button1",
          "get_Button2", "get_Button3"}},
        {"ui/familyWarProgress/familyWarBattle", {"Close_Button"}},
        {"ui/familyWarProgress/familyWarList2", {"Button_apply1"}},
        {"ui/familyWarProgress/familyWarProgress", {"Close_Button"}},
        {"ui/firstcharge/FirstChargeLayer", {"Get_Button"}},
        {"ui/gift/AchieveNode", {"CannotGet_Button", "Get_Button"}},
        {"ui/gift/PurchaseNode", {"Buy_Button", "Item_Button"}},
        {"ui/map/MapBossTips", {"Back_Button", "Cancel_Button", "Sure_Button"}},
        {"ui/map/PkMapScene", {"reward_btn"}},
        {"ui/map/PkPlayerNode", {"Attack_Button", "Head_Button"}},
        {"ui/map/PkSpeedUpTips", {"Close_Button", "Finish_Button"}},
        {"ui/package/EquipUpgradeLayer", {"Back_Button", "Cancel_Button", "Sure_Button"}},
        {"ui/package/ToolsGetLayer", {"Reward_Button", "Sure_Button"}},
        {"ui/package/ToolsTipsLayer", {"Compound_Button"}},
        {"ui/package/soul/BuySoulLayer",
         {"Close_Button", "Soul_Pray_10_Button", "Soul_Pray_1_Button", "Soul_Trial_1_Button",
          "Soul_Trial_5_Button"}},
        {"ui/package/soul/SoulUpgradeLayer", {"Close_Button", "Soul_Button", "Upgrade_Button"}},
        {"ui/tripod/MeltingScene",
         {"Equip2_Button", "Equip3_Button", "Equip4_Button", "Equip5_Button"}},
        {"ui/tripod/SmeltingScene",
         {"Smelting_Btn2", "Smelting_Btn3", "Smelting_Btn4", "Smelting_Btn5"}},
        {"ui/tripod/SwallowScene", {"Equip1_Button", "Equip2_Button", "Equip3_Button"}},
    };
    return rows;
}

}  // namespace mora::test

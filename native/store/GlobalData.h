#pragma once
// The client data store. One instance, reached through getInstance(); destroyInstance()
// drops it on log-out and the next getInstance() starts empty. Records are reference
// counted, so a holder keeps the record it was given alive after the store is gone.
//
// Conventions: indexed lists count from 0 and have a size getter; a lookup by id, level,
// slot or index gives nullptr (or an empty optional) when there is no such entry. The store
// is filled by server answers (StoreChanges) on the main thread; the few local mutators make
// a change visible before the server confirms it.
//
// Each feature keeps its part in one section below; the changes that fill it are read by the
// feature's <Feature>Changes class, a friend declared beside the fields it fills.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/activity/MonthCardItem.h"
#include "native/activity/OpenActRankItem.h"
#include "native/activity/OpenActStatuItem.h"
#include "native/arena/GladiatorData.h"
#include "native/battle/BattleRecord.h"
#include "native/battle/OfflineData.h"
#include "native/charge/ChargeXmlData.h"
#include "native/chat/ChatItem.h"
#include "native/equip/EquipItem.h"
#include "native/family/FamilyBattleItemInfo.h"
#include "native/family/FamilyBattleJoiner.h"
#include "native/family/FamilyBattleMatch.h"
#include "native/family/FamilyBattleTime.h"
#include "native/family/FamilyCard.h"
#include "native/family/FamilyCityData.h"
#include "native/family/FamilyConfig.h"
#include "native/family/FamilyItem.h"
#include "native/family/FamilyMemberItem.h"
#include "native/family/FamilyShopShowItem.h"
#include "native/family/RoleGuardInfo.h"
#include "native/gift/AchieveItem.h"
#include "native/gift/DiscountShowItem.h"
#include "native/login/GameServerData.h"
#include "native/mail/MailItem.h"
#include "native/pk/PKRecordItem.h"
#include "native/pk/PkPlayer.h"
#include "native/role/RoleData.h"
#include "native/shop/HadBuyItem.h"
#include "native/shop/MallItem.h"
#include "native/shop/VipXmlData.h"
#include "native/skill/BuffItem.h"
#include "native/skill/SkillItem.h"
#include "native/skill/SkillListItem.h"
#include "native/soul/SoulItem.h"
#include "native/store/ConfigTables.h"
#include "native/tools/ToolsItem.h"
#include "native/tripod/TripodData.h"

namespace mora {

class GlobalData {
public:
    static GlobalData* getInstance();
    static void destroyInstance();
    // The store if one exists, without creating it.
    static GlobalData* instanceIfAny();

    // --- Messages and time ---
    // The text that came with the last event of that name ("" when none came).
    std::string getMessage(const std::string& key) const;
    void setMessage(const std::string& key, const std::string& text);
    // Device epoch seconds minus the server's, taken when the server sent its time.
    int getLoginTimeDifference() const { return loginTimeDifference_; }
    int getServerOpenTime() const { return serverOpenTime_; }

    // --- Login, channel, servers ---
    // Channel number of the build (settings key "sdk_channel"; 0 on the desktop).
    int getSdk() const;
    const std::string& getSid() const { return sid_; }
    int getUserId() const { return userId_; }
    // The ticket of the last login, which admits one entry to a game server; the request
    // sender adds it to "enter" by itself.
    const std::string& ticket() const { return ticket_; }
    void setTencentLoginPlatform(int platform) { tencentLoginPlatform_ = platform; }
    int getTencentLoginPlatform() const { return tencentLoginPlatform_; }
    int getGameServerCount() const { return static_cast<int>(servers_.size()); }
    GameServerData* getGameServerData(int index) const { return at(servers_, index); }
    GameServerData* getGameServerForId(int serverId) const;
    void setAreaId(int serverId) { areaId_ = serverId; }
    int getAreaId() const { return areaId_; }
    const std::string& getRandName() const { return randName_; }
    const std::string& getAnnoucement() const { return announcement_; }
    void setAnnouncement(const std::string& text) { announcement_ = text; }

    // --- Role ---
    RoleData* getRoleData() const { return role_.get(); }
    RoleData* getOldRoleData() const { return oldRole_.get(); }
    // Another player's record after "Player_Data"; nullptr before.
    RoleData* getPlayerData() const { return player_.get(); }
    int getRoleId() const { return role_->getRoleId(); }
    int getRoleJob() const { return role_->getOccupation(); }
    int getRoleLevel() const { return role_->getLevel(); }
    int getRoleGold() const { return role_->getGold(); }
    int getRoleGem() const { return role_->getGem(); }
    int getRoleLuck() const { return role_->getLuck(); }
    int getRoleVip() const { return role_->getVip(); }
    int getRoleVipExp() const { return role_->getVipExp(); }
    int getRolePower() const { return role_->getPower(); }
    int getRolePkNumber() const { return role_->getPkNumber(); }
    // Local credit of an id-count award entry: id 1 gems, 2 gold (other ids are tools, see
    // addItem).
    void addMoneyToRole(int id, int count);
    // 1 / -1 / 0: the result of the last luck use.
    int getUseLuckState() const { return useLuckState_; }

    // --- Equipment ---
    int getEquipItemCount() const { return static_cast<int>(equipBag_.size()); }
    EquipItem* getEquipItem(int index) const { return at(equipBag_, index); }
    EquipItem* getEquipItemForId(int serverId) const;
    EquipItem* getEquipItemInXml(int templateId) const { return config_.equipById(templateId); }
    EquipItem* getWearEquip(int slot) const { return slotAt(wearEquip_, slot); }
    EquipItem* getWearEquipForId(int serverId) const;
    EquipItem* getOtherWearEquip(int slot) const { return slotAt(otherWearEquip_, slot); }
    // The piece of the mail at that 0-based place of the mail list; nullptr past the list.
    EquipItem* getEquipInMailByTag(int position) const {
        const MailItem* mail = getMail(position);
        return mail ? mail->getEquip() : nullptr;
    }
    // Local: shows the bag item on the slot at once (a worn item there goes to the bag).
    void wearEquipForId(int slot, int serverId);
    // Local: moves the worn item of the slot into the bag.
    void takeoffEquip(int slot);
    // Some bag item can be worn (class, level within 5 above the role) on an empty slot or
    // has more power than the item worn there.
    bool checkHaveCanWearEquip() const;
    bool checkHaveCanWearEquipByRegion(int slot) const;
    // Makes the bag pieces of that RegionType which the class may wear (occupation 0 or the
    // class) the current filtered list, in bag order, and gives their number.
    int filterEquipListForOccupationAndRegion(int job, int regionType);
    // The bag's pieces of that RegionType (1 to 7), or of that ColorType (1 to 5), made the
    // current filtered list, in bag order; gives their number.
    int filterEquipListForRegion(int regionType);
    int filterEquipListForColor(int colorType);
    // The bag index of the i-th piece of the current filtered list; -1 (no piece) past its
    // ends.
    int getFilterEquipListTag(int index) const;
    // How many bag pieces are of that RegionType (0 counts every piece), or of that
    // ColorType; the filtered list stays as it is.
    int classifyEquipRegionCount(int regionType) const;
    int classifyEquipColorCount(int colorType) const;
    // The strengthen row of a level (the step from it to the next), nullptr when the table
    // has none; the top level is the one after the table's last row.
    StrengthenXml* getStrengthenXml(int level) const { return at(config_.strengthen(), level); }
    int getStrengthenMaxLevel() const { return static_cast<int>(config_.strengthenSteps().size()); }
    // The rank-up rows in table order.
    int getEquipUpgradeCount() const { return static_cast<int>(config_.equipUpgrades().size()); }
    EquipUpgradeItem* getEquipUpgrade(int index) const {
        return at(config_.equipUpgrades(), index);
    }

    // --- Tools ---
    int getToolsItemCount() const { return static_cast<int>(tools_.size()); }
    ToolsItem* getToolsItem(int index) const { return at(tools_, index); }
    ToolsItem* getToolsItemForId(int toolsId) const;
    ToolsItem* getToolsItemInXml(int toolsId) const { return config_.toolsById(toolsId); }
    int getToolsItemCountForId(int toolsId) const;
    // Held count minus n, or -1 when fewer than n are held (or n is negative). Only a read:
    // a refused spend would otherwise leave a count the server never had.
    int useToolsItemForId(int toolsId, int n) const;
    // Local: adds tools to the bag at once (the stack exists before the toast reads it).
    void addItem(int toolsId, int count);

    // --- Tripod ---
    // The own tripod; never null, all 0 before the first "tripod" change.
    TripodData* getTripodData() const { return tripod_.get(); }
    // Spirit experience that leaves the level (1 to 10); empty for a level the table lacks.
    std::optional<int> getEquipSwallowNeedExp(int level) const;
    // What a piece of spirit level index + 1 is worth fed, before its own experience.
    std::optional<int> getEquipSwallowTotalExp(int index) const;
    // The bonus text of spirit level index + 1 on a piece of that RegionType.
    std::optional<std::string> getEquipSwallowAttrByRegion(int index, int region) const;

    // --- Souls ---
    int getSoulItemCount() const { return static_cast<int>(soulBag_.size()); }
    SoulItem* getSoulItem(int index) const { return at(soulBag_, index); }
    SoulItem* getSoulItemForId(int serverId) const;
    SoulItem* getWearSoul(int slot) const { return slotAt(wearSoul_, slot); }
    SoulItem* getOtherWearSoul(int slot) const { return slotAt(otherWearSoul_, slot); }
    void wearSoulForId(int slot, int serverId);
    void takeoffSoul(int slot);
    int getSoulItemCountByGrade(int grade) const;
    // The server ids of the souls the last draw gave, each followed by a comma ("12,13,").
    const std::string& getBuySoulIdStr() const { return buySoulIdStr_; }
    int getSoulXmlSize() const { return static_cast<int>(config_.souls().size()); }
    SoulItem* getSoulXml(int index) const { return at(config_.souls(), index); }
    // The soul growth tables; 0 for what they lack.
    int getLevelUpExpByLevel(int level) const { return config_.soulLevelExp(level); }
    int getPropertyPercentByLevel(int level) const { return config_.soulLevelPercent(level); }
    int getSoulGradePropertyPercent(int grade, int soulGrade) const {
        return config_.soulGradePercent(grade, soulGrade);
    }
    // The step from that tier and guide-soul grade: the material as "toolsId|count", the soul
    // drugs and the gold; "" and 0 where there is no step (+6, a tier the table lacks).
    std::string getSoulUpgradeNeedSoulNumber(int grade, int soulGrade) const;
    int getSoulUpgradeNeedItemNumber(int grade, int soulGrade) const;
    int getSoulUpgradeNeedMoney(int grade, int soulGrade) const;
    // The soul as the last guide-soul step and the last swallow left it; null before one.
    SoulItem* getUpgradeSoul() const { return upgradeSoul_.get(); }
    SoulItem* getLevelUpSoul() const { return levelUpSoul_.get(); }

    // --- Skills ---
    int getSkillItemCount() const { return static_cast<int>(config_.skills().size()); }
    SkillItem* getSkillItem(int index) const { return at(config_.skills(), index); }
    int getBuffItemCount() const { return static_cast<int>(config_.buffs().size()); }
    BuffItem* getBuffItem(int index) const { return at(config_.buffs(), index); }
    int getSettingSkillListCount() const { return static_cast<int>(settingSkills_.size()); }
    // Skill id at the order slot, 0 outside the list.
    int getSettingSkill(int index) const;
    int getSkillListItemCount() const { return static_cast<int>(skillList_.size()); }
    SkillListItem* getSkillListItem(int index) const { return at(skillList_, index); }
    SkillListItem* getUpgradedSkill() const { return upgradedSkill_.get(); }
    std::optional<std::string> getSkillNameBySkillId(int skillId) const;

    // --- Battle ---
    int getBattleRoleNumber() const { return battle_->getBattleRoleNumber(); }
    int getBattleRoleTeam(int i) const { return battle_->getBattleRoleTeam(i); }
    int getBattleRolePos(int i) const { return battle_->getBattleRolePos(i); }
    const std::string& getBattleRoleName(int i) const { return battle_->getBattleRoleName(i); }
    int getBattleRoleLevel(int i) const { return battle_->getBattleRoleLevel(i); }
    int getBattleRoleHp(int i) const { return battle_->getBattleRoleHp(i); }
    int getBattleRoleMp(int i) const { return battle_->getBattleRoleMp(i); }
    int getBattleRoleType(int i) const { return battle_->getBattleRoleType(i); }
    int getBattleRoleOccupation(int i) const { return battle_->getBattleRoleOccupation(i); }
    int getBattleRoleSex(int i) const { return battle_->getBattleRoleSex(i); }
    int getBattleRoleTag(int i) const { return battle_->getBattleRoleTag(i); }
    int getBattleRoundNumber() const { return battle_->getBattleRoundNumber(); }
    int getBattleAttackNumber(int round) const { return battle_->getBattleAttackNumber(round); }
    int getBattleActionNumber(int round, int attack) const {
        return battle_->getBattleActionNumber(round, attack);
    }
    int getAttackerTeam(int r, int a, int x) const { return action(r, a, x).atkTeam; }
    int getTargetTeam(int r, int a, int x) const { return action(r, a, x).destTeam; }
    int getBattleActionAtkerTag(int r, int a, int x) const { return action(r, a, x).atker; }
    int getBattleActionDestTag(int r, int a, int x) const { return action(r, a, x).dest; }
    int getBattleActionType(int r, int a, int x) const { return action(r, a, x).type; }
    int getBattleActionSkill(int r, int a, int x) const { return action(r, a, x).skill; }
    int getBattleActionPassiveSkillId(int r, int a, int x) const { return action(r, a, x).passive; }
    int getBattleActionValue(int r, int a, int x) const { return action(r, a, x).value; }
    int getBattleResultWinTeam() const { return battle_->getBattleResultWinTeam(); }
    int getBattleResultIsUpLevel() const { return battle_->getBattleResultIsUpLevel(); }
    int getBattleResultExp() const { return battle_->getBattleResultExp(); }
    int getBattleResultGold() const { return battle_->getBattleResultGold(); }
    int getBattleResultEquipListCount() const { return battle_->getBattleResultEquipListCount(); }
    EquipItem* getFallEquipItem(int i) const { return battle_->getFallEquipItem(i); }
    int getBattleResultSoldEquipListCount() const {
        return battle_->getBattleResultSoldEquipListCount();
    }
    EquipItem* getSoldEquipItem(int i) const { return battle_->getSoldEquipItem(i); }
    int getBattleResultItemListCount() const { return battle_->getBattleResultItemListCount(); }
    ToolsItem* getFallToolsItem(int i) const { return battle_->getFallToolsItem(i); }
    // The whole record of the last "Start_Battle" (never null; empty before the first).
    BattleRecord* getBattleRecord() const { return battle_.get(); }
    // The replay of the current fight is over: tells the server, which sends nothing back.
    void gameTheEnd();
    OfflineData* getOfflineData() const { return offline_.get(); }
    int getLastLoginMapId() const { return lastLoginMapId_; }
    void setLastLoginMapId(int mapId) { lastLoginMapId_ = mapId; }
    // Auto-sell flag of quality 1 white .. 4 purple (on when > 0); 0 outside.
    int getColorSettings(int quality) const;
    void setColorSettings(int quality, int flag);

    // --- Maps ---
    int getMapCount() const { return static_cast<int>(config_.maps().size()); }
    std::optional<std::string> getMapName(int index) const;
    // Monster level of the map, 0 outside.
    int getMapLevel(int index) const;
    std::optional<std::string> getMapDescription(int index) const;
    // Named by stored PK map id - 101 (city 111 is index 10).
    std::optional<std::string> getPKMapName(int index) const;

    // --- Ranking and arena ---
    int getGladiatorCount() const { return static_cast<int>(gladiators_.size()); }
    GladiatorData* getGladiatorData(int index) const { return at(gladiators_, index); }

    // --- PK ---
    int getPKPlayerListSize() const { return static_cast<int>(pkPlayers_.size()); }
    PkPlayer* getPkPlayer(int index) const { return at(pkPlayers_, index); }
    // The number of records, not a list.
    int getPKRecordList() const { return static_cast<int>(pkRecords_.size()); }
    PKRecordItem* getPKRecord(int index) const { return at(pkRecords_, index); }

    // --- Chat ---
    int getChatWholeListSize() const { return static_cast<int>(chatWhole_.size()); }
    ChatItem* getChatWholeListItem(int index) const { return at(chatWhole_, index); }
    int getChatSystemListSize() const { return static_cast<int>(chatSystem_.size()); }
    ChatItem* getChatSystemListItem(int index) const { return at(chatSystem_, index); }
    ChatItem* getLastChatItem() const { return lastChat_.get(); }

    // --- Mail ---
    int getMailListSize() const { return static_cast<int>(mails_.size()); }
    // The store's mail at a 0-based place; nullptr past the list. The take request of the
    // same name is TranscodingSend::getMail.
    MailItem* getMail(int index) const { return at(mails_, index); }
    // The mail whose take was answered last; 0 before any.
    int getGetRewardMailId() const { return rewardMailId_; }

    // --- Mall ---
    int getMallItemCount() const { return static_cast<int>(config_.mall().size()); }
    MallItem* getMallItem(int index) const { return at(config_.mall(), index); }
    int getHadBuyItemListSize() const { return static_cast<int>(hadBuy_.size()); }
    HadBuyItem* getHadBuyItem(int index) const { return at(hadBuy_, index); }

    // --- Family ---
    int getFamilyListSize() const { return static_cast<int>(familyList_.size()); }
    FamilyItem* getFamilyItem(int index) const { return at(familyList_, index); }
    // The own family after "Open_Family"; nullptr before, and for a role without one.
    FamilyItem* getMyFamilyItem() const { return myFamily_.get(); }
    int getFamilyMemberListSize() const { return static_cast<int>(familyMembers_.size()); }
    FamilyMemberItem* getFamilyMemberItem(int index) const { return at(familyMembers_, index); }
    int getFamilyApplyerListSize() const { return static_cast<int>(familyApplyers_.size()); }
    FamilyMemberItem* getFamilyApplyerItem(int index) const { return at(familyApplyers_, index); }
    int getFamilyShopShowListSize() const { return static_cast<int>(familyShop_.size()); }
    FamilyShopShowItem* getFamilyShopShowItem(int index) const { return at(familyShop_, index); }
    // nullptr until the family card or the guard counters came.
    FamilyCard* getMyFamilyCard() const { return familyCard_.get(); }
    RoleGuardInfo* getRoleGuardInfo() const { return roleGuard_.get(); }
    // The row of family level index + 1.
    FamilyConfig* getFamilyConfigInXml(int index) const;
    // The guard bosses from index 0, the five of each family level in turn; nullptr past them.
    FamilyBossItem* getFamilyBossItemInXml(int index) const;
    // The id of the guard boss at position 1..5 of a family level; empty for a level or a
    // position the table lacks.
    std::optional<int> getFamilyBossIdByLevel(int position, int level) const;
    std::optional<int> getFamilyBoss1IdByLevel(int level) const {
        return getFamilyBossIdByLevel(1, level);
    }
    std::optional<int> getFamilyBoss2IdByLevel(int level) const {
        return getFamilyBossIdByLevel(2, level);
    }
    std::optional<int> getFamilyBoss3IdByLevel(int level) const {
        return getFamilyBossIdByLevel(3, level);
    }
    std::optional<int> getFamilyBoss4IdByLevel(int level) const {
        return getFamilyBossIdByLevel(4, level);
    }
    std::optional<int> getFamilyBoss5IdByLevel(int level) const {
        return getFamilyBossIdByLevel(5, level);
    }
    // Empty for a level the table lacks.
    std::optional<int> getFamilyLimitCountByLevel(int level) const;
    // The contribution left after the last family-shop purchase.
    int getMyFamilyContribute() const { return familyContribute_; }

    // --- Elite bosses ---
    // The row of boss number index + 1, for 0 to 23; nullptr outside or where none stands.
    BossItem* getBossItemInXml(int index) const;
    // --- City war ---
    // Never null: all 0 and "" before the first war data.
    FamilyBattleTime* getFamilyBattleTime() const { return battleTime_.get(); }
    FamilyBattleItemInfo* getFamilyBattleItemInfo() const { return battleHolders_.get(); }
    int getFamilyBattleOneJoinerSize() const { return joinerCount(0); }
    FamilyBattleJoiner* getFamilyBattleOneJoiner(int i) const { return at(battleJoiners_[0], i); }
    int getFamilyBattleTwoJoinerSize() const { return joinerCount(1); }
    FamilyBattleJoiner* getFamilyBattleTwoJoiner(int i) const { return at(battleJoiners_[1], i); }
    int getFamilyBattleThreeJoinerSize() const { return joinerCount(2); }
    FamilyBattleJoiner* getFamilyBattleThreeJoiner(int i) const { return at(battleJoiners_[2], i); }
    // The matches of the last battle per city.
    int getFamilyBattleOneSize() const { return matchCount(0); }
    FamilyBattleMatch* getFamilyBattleOne(int i) const { return at(battleMatches_[0], i); }
    int getFamilyBattleTwoSize() const { return matchCount(1); }
    FamilyBattleMatch* getFamilyBattleTwo(int i) const { return at(battleMatches_[1], i); }
    int getFamilyBattleThreeSize() const { return matchCount(2); }
    FamilyBattleMatch* getFamilyBattleThree(int i) const { return at(battleMatches_[2], i); }
    // The salary row of city index + 1; nullptr for another index or a broken row.
    FamilyCityData* getFamilyCityDataInXml(int index) const;
    // The id-count award of the last claim answer (an achievement or the war's salary).
    const std::string& getAchieveAward() const { return achieveAward_; }

    // --- Achievements and the discount shop ---
    // The rows of the last "Get_FinishAwardState", one a type; none before.
    int getShowAchieveItemCount() const { return static_cast<int>(showAchieve_.size()); }
    AchieveItem* getShowAchieveItem(int index) const { return at(showAchieve_, index); }
    // The last achievement of a type in res/config/achievement.json; nullptr for a type
    // without one.
    AchieveItem* getLastAchieveItemInXmlByType(int type) const {
        return config_.lastAchievement(type);
    }
    // The offers of the last "Open_DiscountShop"; none before.
    int getDiscountShowListCount() const { return static_cast<int>(discountShow_.size()); }
    DiscountShowItem* getDiscountShowItem(int index) const { return at(discountShow_, index); }

    // --- VIP ---
    int getVipXmlCount() const { return static_cast<int>(config_.vip().size()); }
    VipXmlData* getVipXmlData(int level) const;

    // --- Recharge ---
    // The tiers of a kind ("gem", "month_card", "family_card") in table order.
    int getChargeXmlCount(const std::string& kind) const;
    ChargeXmlData* getChargeXmlData(const std::string& kind, int index) const;
    // The role has bought the tier of that code before.
    bool isInOrderList(int chargeCode) const { return orderList_.count(chargeCode) > 0; }
    // Local: the tier being bought, for a channel that asks for none (tencentPay()).
    void setChargeData(ChargeXmlData* tier) { chargeData_ = engine::RefPtr<ChargeXmlData>(tier); }
    ChargeXmlData* getChargeData() const { return chargeData_.get(); }

    // --- Help ---
    // The topic of a help tag; nullptr when there is none.
    HelpConfig* getHelpSubConfig(int tag) const { return config_.helpByTag(tag); }
    // Places of the full help; a place may hold no topic.
    int getHelpConfigTotalListSize() const { return static_cast<int>(config_.helpPlaces().size()); }
    // The topic at a place from 0; nullptr outside or where none stands.
    HelpConfig* getHelpTotalConfig(int index) const;

    // --- Activities ---
    // The tables, in table order.
    int getActivityXmlSize() const { return static_cast<int>(config_.activityAwards().size()); }
    ActivityItem* getActivityItem(int index) const { return at(config_.activityAwards(), index); }
    int getLotteryXmlSize() const { return static_cast<int>(config_.lottery().size()); }
    // 0 and "" outside the table.
    int getLotteryItemId(int index) const;
    std::string getLotteryItemAward(int index) const;
    int getOpenActXmlSize() const { return static_cast<int>(config_.openActs().size()); }
    OpenActItem* getOpenActItem(int index) const { return at(config_.openActs(), index); }
    // The seven-day tasks of the last "Get_Start_State", with their states; none before.
    int getSevenDayXmlSize() const { return static_cast<int>(sevenDays_.size()); }
    SevenDayItem* getSevenDayItem(int index) const { return at(sevenDays_, index); }
    // 0 the card of 250, 1 the card of 500; nullptr before their states came.
    MonthCardItem* getMonthCardItem(int index) const { return at(monthCards_, index); }
    int getOpenActLevelListSize() const { return static_cast<int>(openActLevels_.size()); }
    OpenActRankItem* getOpenActLevelList(int index) const { return at(openActLevels_, index); }
    int getOpenActRankListSize() const { return static_cast<int>(openActRanks_.size()); }
    OpenActRankItem* getOpenActRankList(int index) const { return at(openActRanks_, index); }
    int getOpenActStatuListSize() const { return static_cast<int>(openActStatus_.size()); }
    OpenActStatuItem* getOpenActStatuList(int index) const { return at(openActStatus_, index); }
    int getOpenActRechargeDay() const { return openActRechargeDay_; }
    int getOpenActRechargeAmount() const { return openActRechargeAmount_; }
    int getOpenActConsumeAmount() const { return openActConsumeAmount_; }
    // -1 (not reached) for an award the last answer did not name.
    int getAwardState(int awardId) const;
    // Kept for the native layer's own use; nothing reads it back.
    void setAwardUpdateId(int activityId) { awardUpdateId_ = activityId; }
    int getLotteryFreeNum() const { return lotteryFreeNum_; }
    int getLotteryFreeTime() const { return lotteryFreeTime_; }
    int getLotteryId() const { return lotteryId_; }
    // Server epoch seconds; 0 for an activity without a window (or none the server named).
    int getActivityStartTime(int activityId) const;
    int getActivityEndTime(int activityId) const;
    bool getActivityIsNewById(int activityId) const;
    int getTotalCharge() const { return role_->getTotalCharge(); }
    int getTotalCost() const { return role_->getTotalCost(); }

    ConfigTables& config() const { return config_; }

private:
    friend class WireAnswer;  // takes the old-role copy
    GlobalData();

    template <class T>
    static T* at(const std::vector<engine::RefPtr<T>>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size())
                   ? list[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    template <class T>
    static T* slotAt(const std::array<engine::RefPtr<T>, 10>& slots, int slot) {
        return slot >= 1 && slot <= 9 ? slots[static_cast<size_t>(slot)].get() : nullptr;
    }
    const BattleRecord::Action& action(int r, int a, int x) const;
    bool canWear(const EquipItem& item) const;
    // The bag pieces that keep makes the current filtered list; their number.
    int filterEquipList(const std::function<bool(const EquipItem&)>& keep);
    bool fitsSlot(const EquipItem& item, int slot) const;

    mutable ConfigTables config_;
    std::map<std::string, std::string> messages_;

    friend class LoginChanges;
    int loginTimeDifference_ = 0;
    int serverOpenTime_ = 0;
    std::string sid_;
    int userId_ = 0;
    std::string ticket_;
    int tencentLoginPlatform_ = 0;
    std::vector<engine::RefPtr<GameServerData>> servers_;
    int areaId_ = 0;
    std::string randName_;
    std::string announcement_;

    friend class RoleChanges;
    engine::RefPtr<RoleData> role_;
    engine::RefPtr<RoleData> oldRole_;
    engine::RefPtr<RoleData> player_;
    int useLuckState_ = 0;

    friend class EquipChanges;
    std::vector<engine::RefPtr<EquipItem>> equipBag_;
    std::array<engine::RefPtr<EquipItem>, 10> wearEquip_;  // by slot 1-9
    std::array<engine::RefPtr<EquipItem>, 10> otherWearEquip_;
    std::vector<int> filteredEquip_;  // bag indexes
    // Records the last equipment change let go, for the next change of the same answer.
    std::vector<engine::RefPtr<EquipItem>> leftEquip_;

    friend class ToolsChanges;
    std::vector<engine::RefPtr<ToolsItem>> tools_;

    friend class TripodChanges;
    engine::RefPtr<TripodData> tripod_;

    friend class SoulChanges;
    std::vector<engine::RefPtr<SoulItem>> soulBag_;
    std::array<engine::RefPtr<SoulItem>, 10> wearSoul_;
    std::array<engine::RefPtr<SoulItem>, 10> otherWearSoul_;
    engine::RefPtr<SoulItem> upgradeSoul_;
    engine::RefPtr<SoulItem> levelUpSoul_;
    std::string buySoulIdStr_;

    friend class SkillChanges;
    std::vector<int> settingSkills_;
    std::vector<engine::RefPtr<SkillListItem>> skillList_;
    engine::RefPtr<SkillListItem> upgradedSkill_;

    friend class BattleChanges;
    engine::RefPtr<BattleRecord> battle_;
    engine::RefPtr<OfflineData> offline_;
    int lastLoginMapId_ = 0;
    std::array<int, 4> colorSettings_{};

    friend class ArenaChanges;
    std::vector<engine::RefPtr<GladiatorData>> gladiators_;

    friend class PkChanges;
    std::vector<engine::RefPtr<PkPlayer>> pkPlayers_;
    std::vector<engine::RefPtr<PKRecordItem>> pkRecords_;

    friend class ChatChanges;
    std::vector<engine::RefPtr<ChatItem>> chatWhole_;
    std::vector<engine::RefPtr<ChatItem>> chatSystem_;
    engine::RefPtr<ChatItem> lastChat_;

    friend class MailChanges;
    std::vector<engine::RefPtr<MailItem>> mails_;
    int rewardMailId_ = 0;

    friend class ShopChanges;
    std::vector<engine::RefPtr<HadBuyItem>> hadBuy_;

    friend class ChargeChanges;
    std::set<int> orderList_;
    engine::RefPtr<ChargeXmlData> chargeData_;

    friend class FamilyChanges;
    std::vector<engine::RefPtr<FamilyItem>> familyList_;
    engine::RefPtr<FamilyItem> myFamily_;
    std::vector<engine::RefPtr<FamilyMemberItem>> familyMembers_;
    std::vector<engine::RefPtr<FamilyMemberItem>> familyApplyers_;
    std::vector<engine::RefPtr<FamilyShopShowItem>> familyShop_;
    engine::RefPtr<FamilyCard> familyCard_;
    engine::RefPtr<RoleGuardInfo> roleGuard_;
    int familyContribute_ = 0;
    engine::RefPtr<FamilyBattleTime> battleTime_{new FamilyBattleTime()};
    engine::RefPtr<FamilyBattleItemInfo> battleHolders_{new FamilyBattleItemInfo()};
    std::array<std::vector<engine::RefPtr<FamilyBattleJoiner>>, 3> battleJoiners_;
    std::array<std::vector<engine::RefPtr<FamilyBattleMatch>>, 3> battleMatches_;
    std::string achieveAward_;
    int joinerCount(size_t city) const { return static_cast<int>(battleJoiners_[city].size()); }
    int matchCount(size_t city) const { return static_cast<int>(battleMatches_[city].size()); }

    friend class GiftChanges;
    std::vector<engine::RefPtr<AchieveItem>> showAchieve_;
    std::vector<engine::RefPtr<DiscountShowItem>> discountShow_;

    friend class ActivityChanges;
    struct ActivityWindow {
        int start = 0;
        int end = 0;
        bool isNew = false;
    };
    std::vector<engine::RefPtr<SevenDayItem>> sevenDays_;
    std::vector<engine::RefPtr<MonthCardItem>> monthCards_;
    std::vector<engine::RefPtr<OpenActRankItem>> openActLevels_;
    std::vector<engine::RefPtr<OpenActRankItem>> openActRanks_;
    std::vector<engine::RefPtr<OpenActStatuItem>> openActStatus_;
    int openActRechargeDay_ = 0;
    int openActRechargeAmount_ = 0;
    int openActConsumeAmount_ = 0;
    std::map<int, int> awardStates_;
    int awardUpdateId_ = 0;
    int lotteryFreeNum_ = 0;
    int lotteryFreeTime_ = 0;
    int lotteryId_ = 0;
    std::map<int, ActivityWindow> activityWindows_;
};

}  // namespace mora

#pragma once
// The request sender: one method per request, each writing one wire message (see
// docs/wire.md). A request returns nothing; its answer comes later as store changes and
// named events on the main thread. Requests of a feature sit together below.
#include <memory>
#include <string>

#include "native/net/ServerConnection.h"
#include "native/store/JsonRead.h"

namespace mora {

class TranscodingSend {
public:
    static TranscodingSend* getInstance();
    static void destroyInstance();

    // Tests put a scripted server in place of TCP.
    void setTransport(std::unique_ptr<Transport> transport) {
        connection_.setTransport(std::move(transport));
    }
    ServerConnection& connection() { return connection_; }

    // "host:port" of the login server; of a game server; close.
    void connectServer(const std::string& addr) { connection_.connect(addr); }
    void reconnectServer(const std::string& addr) { connection_.connect(addr); }
    void disconnectServer() { connection_.disconnect(); }

    // Any request by name (args: a JSON object). Dropped, and logged, while the link is down.
    void send(const std::string& op, Json args);
    // A package text (protocol codes 104-110), the text first.
    void luaSend(const std::string& text, int code);

    // Login server.
    void registerAccount(const std::string& username, const std::string& password);
    void login(const std::string& username, const std::string& password);
    void getUserId(const std::string& sid);
    // The local channel login of channels without accounts of the game's own.
    void sdkLogin(int channel, const std::string& account, int platform);

    // Entering and role creation.
    void enter(int serverId, int userId);
    void getRandName();
    // job "01".."03", sex "M"/"F".
    void setCharactor(const std::string& name, const std::string& job, const std::string& sex);
    // 1 level, 2 power, 3 arena.
    void getRankingList(int kind);

    // Skills.
    void getAllSkill();
    void upSkillLevel(int drugs, int skillId);
    void setSkillUse(int id1, int id2, int id3, int id4);

    // Combat.
    void setBattle(int mapType, int mapIndex);
    void setQuickBattle(int mapType, int mapIndex);
    void setBattleSettings(int white, int green, int blue, int purple);
    void setArenaBattle(int ranking);
    void startFamilyBoss(int position);
    void revengeFight(int mailId);
    void attackPKMapPlayer(int roleId);
    void fightBoss(int number);
    void buyBossNumber();
    void getPKFightPlayer();
    void buyPkFightCount();
    // The PK records (the store's getPKRecord(i) reads one of them).
    void getPKRecord();
    void getPlayerData(int roleId);
    void getArenaList();
    void buyArenaChallenge();

    // Equipment, tools, mall.
    void setEquipWear(int serverId, int hand);
    void setEquipUnwear(int serverId);
    void setEquipSell(int serverId);
    void setEquipLocked(int serverId, int locked);
    void setEquipSellForColor(int color);
    void washPkValue();
    void setEquipStrengthen(int serverId, int protect);
    void equipmentUpGrade(int serverId);
    void useAddLuck(int toolsId);
    void setToolsUse(int toolsId, int count);
    void expandPackage();
    void openShop();
    void buyItem(int mallItemId, int count);
    void setTripodMelting(int id0, int id1, int id2, int id3, int id4, int id5);
    void setEquipSmeltingChange(int serverId);
    void setEquipSmeltingUp(int serverId, int tier);
    void setTripodSwallow(int feed0, int feed1, int feed2, int feed3, int target);

    // Souls.
    void soulWear(int serverId, int slot);
    void soulUnWear(int serverId);
    void soulCompound(int toolsId);
    void expandSoulPackage();
    void soulAllResolve(int grade);
    void soulUpgrade(int serverId);
    // state: true for one swallow, false for swallowing until the blood or the level ends.
    void getSoulUpExp(int serverId, bool state);
    void soulRestartProperty(int serverId);
    void soulResolve(int serverId);
    // 1 one trial draw, 2 five, 3 one pray draw, 4 ten.
    void buySoul(int buyType);

    // Family. Texts go as typed; noticeType 1 announcement, 2 declaration; operateType as
    // mora::familyOperateType; freeTag true the family-wide gem share, false the own one.
    void openFamily();
    void getAllFamilyInfo();
    void createFamily(const std::string& familyName);
    void joinFamily(int familyId);
    void upgradeFamily();
    void changeFamilyNotice(int noticeType, const std::string& msg);
    void dissolveFamily();
    void operateFamily(int roleId, int operateType);
    void getFamilyMemberInfo();
    void getFamilyApplyerList();
    void openFamilyShop();
    void buyFamilyShopItem(int itemId);
    void refreshFamilyShop();
    void openFamilyCard();
    void getFamilyGem(bool freeTag);
    void buyFamilyBatTimes();
    void getFamilyBossBox();
    void familyBattleInit();
    // city 1..3.
    void familyBattleApply(int city);
    void familyBattleJoin();
    void familyBattleGetPay();
    void familyBattleGetDate();

    // Openings of other features the hub calls.
    void getChatWorldMsg();
    // A world message, the player's text as typed.
    void sendChatMsg(const std::string& text);
    void openMail();
    // Takes a mail's contents (not the store's getMail, which reads the list by place).
    void getMail(int mailId);
    void openLuckAward();
    void getStartActivityState();
    void getOpenActData();
    void getFinishAwardState();

    // Achievements and the discount shop.
    void getFinishAward(int achieveId);
    void openDiscountShop();
    void buyDiscountItem(int discountId);

    // Activities, the lottery and the server-opening events.
    void getActivityAwardstate(int activityId);
    void getActivityAward(int activityId, int awardId);
    void buyGrowGem();
    void getMonthCardAwardState();
    // cardType 250 or 500.
    void getMonthCardAward(int cardType);
    void getLuckAward();
    // itemId: the chosen equipment's template id, 0 for the whole award list.
    void getStartActivityAward(int taskId, int itemId);
    void getOpenActAward(int awardId, int itemId);

    // Recharge: an order of the tier of that code at its price (whole yuan); the Tencent
    // channel's payment of the tier remembered by setChargeData, which goes out as that
    // tier's order (nothing when none is remembered). Delivery comes later as "Update_Vip".
    void createOrder(int chargeCode, int money);
    void tencentPay();
    // VIP gifts and the first-charge reward.
    void getVipItemList();
    void buyVipItem(int itemId);
    void getFirstCharge();

    // Settings: a gift code, as typed.
    void getAwardCdk(const std::string& code);

private:
    TranscodingSend() = default;
    void write(Json message, const std::string& what);

    ServerConnection connection_;
    int seq_ = 0;
};

}  // namespace mora

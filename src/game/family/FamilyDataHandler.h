#pragma once
// The family feature's data handler (mora::familyHandler): one method per family request,
// sent at once; five relays that copy the store's family lists into entries and tell the
// family screens; and what one family screen leaves for another. Refusals come back as
// "Error_Info", and the lists then stay as they were.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/DataHandler.h"
#include "src/KeyedTable.h"
#include "src/game/family/FamilyEntry.h"

namespace mora {

class FamilyDataHandler : public DataHandler {
public:
    // By mora::familyJobType 1..3.
    static constexpr KeyedTable<std::string_view, 3> jobName{1, {"族长", "副族长", "族员"}};
    // By family-card level 1..7.
    static constexpr KeyedTable<std::string_view, 7> cardName{
        1,
        {"一级同福卡", "二级同福卡", "三级同福卡", "四级同福卡", "五级同福卡", "六级同福卡",
         "七级同福卡"}};

    static FamilyDataHandler* getInstance();
    static void destroyInstance();

    // Answered by "Open_Family" or "Have_Not_Join_Family".
    void requestOpenFamily();
    void requestGetAllFamilyInfo();
    void requestCreateFamily(const std::string& familyName);
    // joinTag is the row number of the family in the list where the player applied.
    void requestJoinFamily(int familyId, int joinTag);
    void requestUpgradeFamily();
    void requestChangeNotice(int noticeType, const std::string& msg);
    void requestDissolveFamily();
    void requestExitFamily();
    void requestImpeachChairman(int chairmanId);
    void requestGetFamilyMemberList();
    void requestApplyerList();
    // operateType: 5 accept, 6 refuse.
    void requestHandleApply(int targetId, int operateType);
    void requestKickout(int memberId);
    void requestChangeChairman(int id);
    // type: 2 appoint the vice chairman, 3 make an ordinary member again.
    void requestHandleViceChairman(int id, int type);
    void requestOpenFamilyShop();
    void requestBuyShopItem(int itemId);
    void requestRefreshFamilyShop();
    void requestOpenFamilyCard();
    // true: the family-wide share; false: the own daily share.
    void requestGetFamilyGem(bool freeTag);
    void requestBuyCishu();
    void requestGetFamilyBossBox();
    void requestfamilyBattleInit();
    // city 1..3.
    void requestApplyFamilyBattle(int id);
    void requestJoinFamilyBattle();
    void requestGetFamilyBattlePay();
    void requestGetFamilyBattleDate();

    // The lists of the last answers, in the store's order.
    const FamilyList& getFamilyList() const { return familyList_; }
    const FamilyList& getCanJoinFamilyList() const { return canJoinFamilyList_; }
    const std::vector<FamilyMemberEntry>& getFamilyMemberList() const { return memberList_; }
    const std::vector<FamilyApplyerEntry>& getFamilyApplyerList() const { return applyerList_; }
    const std::vector<FamilyShopEntry>& getFamilyShopShowList() const { return shopShowList_; }
    const std::vector<std::string>& getBuyerNameList() const { return buyNameList_; }
    // nullptr before the first card answer.
    const FamilyCardEntry* getMyFamilyCardInfo() const {
        return familyCard_ ? &*familyCard_ : nullptr;
    }

    // Values that one family screen leaves for the next; empty until set.
    void setNoticeChangeMsg(int changeType, const std::string& msg) {
        changeNotice_[changeType] = msg;
    }
    // "" when none was stored.
    std::string getChangeNoticeMsgByType(int changeType) const;
    std::optional<int> getJoinTag() const { return joinTag_; }
    // The row of an acknowledged application; when it is the row of the last join request,
    // that request's family becomes the family of the last acknowledged application.
    void setHadJoinTag(int hadJoinTag);
    std::optional<int> getHadJoinTag() const { return hadJoinTag_; }
    std::optional<int> getHadJoinFamilyId() const { return hadJoinFamilyId_; }
    // The officers of the last member list; empty when it had none.
    std::optional<int> getChairmanId() const { return chairmanId_; }
    std::optional<int> getViceChairmanId() const { return viceChairmanId_; }
    void setMyFamilyLevel(int level) { myFamilyLevel_ = level; }
    std::optional<int> getMyFamilyLevel() const { return myFamilyLevel_; }
    void setMyContribute(int contribute) { contribute_ = contribute; }
    std::optional<int> getMyContribute() const { return contribute_; }

    // The goods of the first entry of an award string.
    static FamilyGoods parseItemStr(std::string_view str);
    // "在线", or how long the role has been offline.
    static std::string onlineText(int offlineSeconds);

private:
    FamilyDataHandler();
    void onAllFamilyInfo();
    void onMemberList();
    void onApplyerList();
    void onFamilyShop();
    void onFamilyCard();

    FamilyList familyList_;
    FamilyList canJoinFamilyList_;
    std::vector<FamilyMemberEntry> memberList_;
    std::vector<FamilyApplyerEntry> applyerList_;
    std::vector<FamilyShopEntry> shopShowList_;
    std::vector<std::string> buyNameList_;
    std::optional<FamilyCardEntry> familyCard_;

    std::map<int, std::string> changeNotice_;
    std::optional<int> joinTag_;
    std::optional<int> joinFamilyId_;
    std::optional<int> hadJoinTag_;
    std::optional<int> hadJoinFamilyId_;
    std::optional<int> chairmanId_;
    std::optional<int> viceChairmanId_;
    std::optional<int> myFamilyLevel_;
    std::optional<int> contribute_;
};

}  // namespace mora

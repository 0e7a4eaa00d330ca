#pragma once
// The achievements' and discount shop's data handler (mora::giftHandler). It sends their
// four requests, copies the rows of "Get_FinishAwardState" and the offers of
// "Open_DiscountShop" into plain lists ("Update_AchieveList", "Update_DiscountList") and
// credits a claim's award on the client when "Get_FinishAward" comes ("Get_Award").
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/DataHandler.h"
#include "src/game/gift/AchieveEntry.h"
#include "src/game/gift/DiscountEntry.h"
#include "src/game/gift/IdCountAward.h"

namespace mora {

class GiftDataHandler : public DataHandler {
public:
    enum achieveType { VIP = 1, Level, FightPower, Tripod, Arena, Login, boss };

    static GiftDataHandler* getInstance();
    static void destroyInstance();

    void requestFinishAwardState();
    void requestGetFinishAward(int awardId);
    void requestOpenDiscountShop();
    void requestBuyDiscountItem(int itemId);

    const std::vector<AchieveEntry>& getShowAchieveList() const { return achieveList_; }
    const std::vector<DiscountEntry>& getDiscountItemList() const { return discountItemList_; }

    // The title template of a type; empty for a type outside 1 to 7.
    std::string_view achieveDes(int type) const;
    // The caption of a state: 0 "未达成", 1 empty, 2 "已领取".
    std::string_view getTypeStr(int state) const;

    // The entries of an id-count award string.
    static std::vector<IdCountEntry> parseAwardStr(std::string_view text);
    // Credits the award of the last claim answer (the store's getAchieveAward()) on the
    // client, entry by entry: gems and gold to the role with one "Update_Main" each, other
    // ids to the bag as tools, and a received toast for each entry whose item is known. The
    // caller raises its own completion event afterwards.
    static void creditClaimAward();

private:
    GiftDataHandler();
    void initData();
    void onFinishAwardState();
    void onFinishAward();
    void onOpenDiscountShop();
    std::string titleOf(int type, int condition) const;

    std::map<int, std::string> achieveDes_;
    std::map<int, std::string> typeStr_;
    std::vector<AchieveEntry> achieveList_;
    std::vector<DiscountEntry> discountItemList_;
};

}  // namespace mora

#pragma once
// The achievements' and discount shop's data handler (mora::giftHandler). It hears
// "Get_FinishAwardState", "Get_FinishAward" and "Open_DiscountShop".
#include <string_view>
#include <vector>

#include "src/DataHandler.h"
#include "src/game/gift/IdCountAward.h"

namespace mora {

class GiftDataHandler : public DataHandler {
public:
    static GiftDataHandler* getInstance();
    static void destroyInstance();

    void requestFinishAwardState();

    // The entries of an id-count award string.
    static std::vector<IdCountEntry> parseAwardStr(std::string_view text);
    // Credits the award of the last claim answer (the store's getAchieveAward()) on the
    // client, entry by entry: gems and gold to the role with one "Update_Main" each, other
    // ids to the bag as tools, and a received toast for each entry whose item is known. The
    // caller raises its own completion event afterwards.
    static void creditClaimAward();

private:
    GiftDataHandler();
    // The achievement and discount-shop lists need the store's records of those answers,
    // which come with the achievement screens; until then there is nothing to copy.
    void onFinishAwardState() {}
    void onFinishAward();
    void onOpenDiscountShop() {}
};

}  // namespace mora

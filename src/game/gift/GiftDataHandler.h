#pragma once
// The achievements' and discount shop's data handler (mora::giftHandler). It hears
// "Get_FinishAwardState", "Get_FinishAward" and "Open_DiscountShop".
#include "src/DataHandler.h"

namespace mora {

class GiftDataHandler : public DataHandler {
public:
    static GiftDataHandler* getInstance();
    static void destroyInstance();

    void requestFinishAwardState();

private:
    GiftDataHandler();
    // The achievement and discount-shop lists need the store's records of those answers,
    // which come with the achievement screens; until then there is nothing to copy.
    void onFinishAwardState() {}
    void onFinishAward() {}
    void onOpenDiscountShop() {}
};

}  // namespace mora

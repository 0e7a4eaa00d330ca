#pragma once
// The one way the client starts a payment: gem tiers of the recharge screen, the activity
// hall's month cards and the family card. It only starts it; the delivery comes back later
// as "Update_Vip" and the store's new values. No waiting state: a second call is a second
// purchase.
#include <string>

namespace mora {

// The tier of that kind ("gem", "month_card", "family_card") and 0-based index; a tier the
// store lacks gets the tip "充值数据有误" and nothing is sent.
void startPurchase(const std::string& kind, int index);

}  // namespace mora

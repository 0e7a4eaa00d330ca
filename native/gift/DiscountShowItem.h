#pragma once
// One offer of the limited discount shop, of the role's offers today.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class DiscountShowItem : public engine::Ref {
public:
    static engine::RefPtr<DiscountShowItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<DiscountShowItem> d(new DiscountShowItem());
        const bool ok = JsonRead::field(value, "discountId", d->id_) &&
                        JsonRead::field(value, "name", d->name_) &&
                        JsonRead::field(value, "limitNumber", d->limit_) &&
                        JsonRead::field(value, "hadBuyNum", d->bought_) &&
                        JsonRead::field(value, "price", d->price_) &&
                        JsonRead::field(value, "discountPrice", d->discountPrice_) &&
                        JsonRead::field(value, "itemId", d->itemId_);
        return ok ? d : nullptr;
    }

    // What a purchase names.
    int getDiscountId() const { return id_; }
    const std::string& getName() const { return name_; }
    int getLimitNumber() const { return limit_; }
    int getHadBuyNum() const { return bought_; }
    // Gems before the discount, and the gems asked.
    int getPrice() const { return price_; }
    int getDiscountPrice() const { return discountPrice_; }
    // The tools sold.
    int getItemId() const { return itemId_; }

private:
    int id_ = 0;
    std::string name_;
    int limit_ = 0;
    int bought_ = 0;
    int price_ = 0;
    int discountPrice_ = 0;
    int itemId_ = 0;
};

}  // namespace mora

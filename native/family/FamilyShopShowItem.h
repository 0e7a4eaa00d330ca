#pragma once
// One offer of the family shop, paid in contribution.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyShopShowItem : public engine::Ref {
public:
    static engine::RefPtr<FamilyShopShowItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyShopShowItem> s(new FamilyShopShowItem());
        bool ok = JsonRead::field(value, "itemId", s->itemId_) &&
                  JsonRead::field(value, "contribute", s->contribute_) &&
                  JsonRead::field(value, "itemString", s->itemString_);
        return ok ? s : nullptr;
    }

    // The offer id a purchase names.
    int getItemId() const { return itemId_; }
    int getContribute() const { return contribute_; }
    // An award string whose first entry is the goods.
    const std::string& getItemString() const { return itemString_; }

private:
    int itemId_ = 0;
    int contribute_ = 0;
    std::string itemString_;
};

}  // namespace mora

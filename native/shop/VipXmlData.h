#pragma once
// One VIP level of the VIP table, with whether the role has bought its gift.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class VipXmlData : public engine::Ref {
public:
    // A row of res/config/vip.json; nullptr when unusable.
    static engine::RefPtr<VipXmlData> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<VipXmlData> v(new VipXmlData());
        bool ok = JsonRead::field(row, "level", v->level_) &&
                  JsonRead::field(row, "maxExp", v->maxExp_) &&
                  JsonRead::field(row, "itemId", v->itemId_) &&
                  JsonRead::field(row, "price", v->price_) &&
                  JsonRead::field(row, "discountPrice", v->discountPrice_);
        if (!ok || v->level_ < 0) return nullptr;
        if (auto it = row.find("privileges"); it != row.end()) {
            if (!it->is_array()) return nullptr;
            for (const auto& p : *it) {
                if (!p.is_string()) return nullptr;
                v->privileges_.push_back(p.get<std::string>());
            }
        }
        return v;
    }

    int getLevel() const { return level_; }
    // VIP points at which this level rises to the next.
    int getMaxExp() const { return maxExp_; }
    int getItemId() const { return itemId_; }
    int getPrice() const { return price_; }
    int getDiscountPrice() const { return discountPrice_; }
    bool getIsBuy() const { return isBuy_; }
    int getPrivilegeCount() const { return static_cast<int>(privileges_.size()); }
    // nullptr outside the list.
    const std::string* getPrivilegeAttr(int index) const {
        if (index < 0 || index >= getPrivilegeCount()) return nullptr;
        return &privileges_[static_cast<size_t>(index)];
    }

    void setIsBuy(bool bought) { isBuy_ = bought; }

private:
    int level_ = 0;
    int maxExp_ = 0;
    int itemId_ = 0;
    int price_ = 0;
    int discountPrice_ = 0;
    bool isBuy_ = false;
    std::vector<std::string> privileges_;
};

}  // namespace mora

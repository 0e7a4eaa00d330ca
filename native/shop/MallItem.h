#pragma once
// One entry of the mall catalogue; its id is also the tools id of the goods.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"
#include "native/tools/ToolsItem.h"

namespace mora {

class MallItem : public engine::Ref {
public:
    // A row of res/config/mall.json; texts and quality default to the tools row's. A row
    // without a positive daily limit, or with a negative price, is unusable: the purchase
    // popup counts down from the limit, and the service sells no such row either.
    static engine::RefPtr<MallItem> fromConfig(const Json& row, const ToolsItem* tools) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<MallItem> m(new MallItem());
        if (tools) {
            m->name_ = tools->getName();
            m->description_ = tools->getDescription();
            m->quality_ = tools->getQuality();
        }
        bool ok = JsonRead::field(row, "id", m->mallItemId_) &&
                  JsonRead::field(row, "name", m->name_) &&
                  JsonRead::field(row, "description", m->description_) &&
                  JsonRead::field(row, "quality", m->quality_) &&
                  JsonRead::field(row, "price", m->price_) &&
                  JsonRead::field(row, "buyLimit", m->buyLimit_);
        if (!ok || m->mallItemId_ <= 0 || m->buyLimit_ < 1 || m->price_ < 0) return nullptr;
        return m;
    }

    int getMallItemId() const { return mallItemId_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getQuality() const { return quality_; }
    // Gems each.
    int getPrice() const { return price_; }
    // Purchases allowed per day, at least 1.
    int getBuyLimit() const { return buyLimit_; }

private:
    int mallItemId_ = 0;
    std::string name_;
    std::string description_;
    int quality_ = 1;
    int price_ = 0;
    int buyLimit_ = 0;
};

}  // namespace mora

#pragma once
// A tools (item) record: a configuration row from the tools table, a stack in the bag, or a
// dropped stack of a fight. Bag and drop stacks carry the row's texts plus their quantity.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class ToolsItem : public engine::Ref {
public:
    // A row of res/config/tools.json; nullptr when unusable.
    static engine::RefPtr<ToolsItem> fromConfig(const Json& row);
    // A stack: the configuration row's fields (when there is a row) and the quantity.
    static engine::RefPtr<ToolsItem> stack(int toolsId, int quantity, const ToolsItem* row);

    int getToolsId() const { return toolsId_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getQuality() const { return quality_; }
    int getQuantity() const { return quantity_; }
    // 2 = can be used or opened from the card.
    int getType() const { return type_; }
    // 1 = has a contents list (getContents, an award string).
    int getDetail() const { return detail_; }
    const std::string& getContents() const { return contents_; }
    // Role level needed to use it.
    int getLevel() const { return level_; }
    // 1 = shown in the tools bag.
    int getDisplay() const { return display_; }
    // Gold a sale brings (server rule; shown by screens that sell).
    int getPrice() const { return price_; }

    void setQuantity(int quantity) { quantity_ = quantity; }

private:
    int toolsId_ = 0;
    std::string name_;
    std::string description_;
    int quality_ = 1;
    int quantity_ = 0;
    int type_ = 0;
    int detail_ = 0;
    std::string contents_;
    int level_ = 0;
    int display_ = 1;
    int price_ = 0;
};

}  // namespace mora

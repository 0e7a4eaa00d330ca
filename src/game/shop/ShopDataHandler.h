#pragma once
// The mall's data handler (mora::shopHandler): the catalogue as the store held it when the
// handler was made, and the purchases left per item, filled by "Open_Shop" and counted
// down by the purchase popup.
#include <map>
#include <vector>

#include "native/shop/MallItem.h"
#include "src/DataHandler.h"

namespace mora {

class ShopDataHandler : public DataHandler {
public:
    static ShopDataHandler* getInstance();
    static void destroyInstance();

    void requestOpenShop();
    int getItemCount() const { return static_cast<int>(catalogue_.size()); }
    // Counted from 0; null past the end.
    MallItem* getMallItem(int index) const;
    // 0 for an item the server has not told about.
    int getLeftCountById(int mallItemId) const;
    void updateLeftCountById(int mallItemId, int count) { left_[mallItemId] = count; }

private:
    ShopDataHandler();
    void onOpenShop();

    std::vector<engine::RefPtr<MallItem>> catalogue_;
    std::map<int, int> left_;
};

}  // namespace mora

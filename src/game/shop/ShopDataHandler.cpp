/*
 * Keeps one shared handler, made by the first getInstance call, which takes references to the
 * store's mall entries and listens for Open_Shop. requestOpenShop just sends; the counts reach
 * left_ later, when the event makes onOpenShop read them from the store.
 */
#include "src/game/shop/ShopDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

engine::RefPtr<ShopDataHandler>& instance() {
    static engine::RefPtr<ShopDataHandler> handler;
    return handler;
}

}  // namespace

ShopDataHandler* ShopDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<ShopDataHandler>(new ShopDataHandler());
    return instance().get();
}

void ShopDataHandler::destroyInstance() {
    // The Open_Shop callback captures this, so it is removed before the reference is dropped. A
    // later getInstance starts with no counts.
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

ShopDataHandler::ShopDataHandler() {
    const GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getMallItemCount(); ++i)
        if (MallItem* item = store->getMallItem(i)) catalogue_.emplace_back(item);
    listen("Open_Shop", [this] { onOpenShop(); });
}

void ShopDataHandler::requestOpenShop() {
    TranscodingSend::getInstance()->openShop();
}

MallItem* ShopDataHandler::getMallItem(int index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return catalogue_[static_cast<size_t>(index)].get();
}

int ShopDataHandler::getLeftCountById(int mallItemId) const {
    auto it = left_.find(mallItemId);
    return it == left_.end() ? 0 : it->second;
}

void ShopDataHandler::onOpenShop() {
    const GlobalData* store = GlobalData::getInstance();
    // Merges into left_: an item missing from the store's list keeps its earlier count.
    for (int i = 0; i < store->getHadBuyItemListSize(); ++i)
        if (const HadBuyItem* bought = store->getHadBuyItem(i))
            left_[bought->getMallItemId()] = bought->getLeftNumber();
}

}  // namespace mora

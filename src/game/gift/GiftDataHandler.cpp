#include "src/game/gift/GiftDataHandler.h"

#include "native/net/TranscodingSend.h"

namespace mora {
namespace {

engine::RefPtr<GiftDataHandler>& instance() {
    static engine::RefPtr<GiftDataHandler> handler;
    return handler;
}

}  // namespace

GiftDataHandler* GiftDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<GiftDataHandler>(new GiftDataHandler());
    return instance().get();
}

void GiftDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

GiftDataHandler::GiftDataHandler() {
    listen("Get_FinishAwardState", [this] { onFinishAwardState(); });
    listen("Get_FinishAward", [this] { onFinishAward(); });
    listen("Open_DiscountShop", [this] { onOpenDiscountShop(); });
}

void GiftDataHandler::requestFinishAwardState() {
    TranscodingSend::getInstance()->getFinishAwardState();
}

}  // namespace mora

/*
 * Draws the gift handler's achievement list and sends claims back through it. Opening the screen
 * requests nothing: it stays empty until "Update_AchieveList" arrives, so whoever opens it has to
 * ask for the states, as the discount shop does. A claim then runs in a circle: the request,
 * "Get_Award", a new request for the states, and rows rebuilt from the answer.
 */
#include "src/game/gift/GiftAchieveLayer.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/game/gift/AchieveAwardCell.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/gift/GiftPurchaseLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

int64_t deviceWholeSeconds() {
    // Rounded down, so the claim throttle compares whole seconds.
    return static_cast<int64_t>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
}

}  // namespace

engine::RefPtr<GiftAchieveLayer> GiftAchieveLayer::create() {
    engine::RefPtr<GiftAchieveLayer> layer(new GiftAchieveLayer());
    layer->createLayerMenu();
    return layer;
}

void GiftAchieveLayer::createLayerMenu() {
    loadLayout(kLayout);
    list_ = seek<ui::ListView>("Achieve_List");
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Purchase_Button", [this] { toPurchase(); })->setPressedActionEnabled(true);
    listen("Update_AchieveList", [this] { updateList(); });
    // The handler is looked up when the event fires, not captured, since it may have been
    // destroyed by then.
    listen("Get_Award", [] {
        if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestFinishAwardState();
    });
}

void GiftAchieveLayer::updateList() {
    // Set before the handler check, so claims are released even when there is no list to draw.
    getBtnState_ = true;
    // The old rows go first; without a handler the list is left empty rather than stale.
    list_->removeAllItems();
    const GiftDataHandler* gifts = giftHandler.get();
    if (!gifts) return;
    for (const AchieveEntry& entry : gifts->getShowAchieveList()) addRow(entry);
}

void GiftAchieveLayer::addRow(const AchieveEntry& entry) {
    auto row = ui::LayoutReader::load(kRowLayout);
    const engine::Size size = seek<engine::Node>(row.get(), "Background_Sprite")->getContentSize();
    row->setContentSize(size);
    seek<ui::Text>(row.get(), "Title_Label")->setString(entry.title);
    auto* get = seek<ui::Button>(row.get(), "Get_Button");
    auto* cannotGet = seek<ui::Button>(row.get(), "CannotGet_Button");
    // Exactly one of the two buttons shows. A state other than 1, even an unknown one, falls to
    // the captioned button.
    get->setVisible(entry.state == CanGet);
    cannotGet->setVisible(entry.state != CanGet);
    seek<ui::Text>(cannotGet, "Button_Title")->setString(entry.stateStr);
    // The id is copied, because the entry belongs to the handler's list, which is cleared at the
    // next answer.
    get->addClickEventListener([this, id = entry.id](ui::Widget*) { claim(id); });
    cannotGet->addClickEventListener([this, state = entry.state](ui::Widget*) { refuse(state); });

    // A drag that starts on the strip scrolls the rows.
    auto* strip = seek<ui::ListView>(row.get(), "Item_ListView");
    strip->setSwallowTouches(false);
    for (const IdCountEntry& award : entry.awardList)
        strip->pushBackCustomItem(AchieveAwardCell::make(award, this).get());
    list_->pushBackCustomItem(row.get());
}

void GiftAchieveLayer::claim(int id) {
    const int64_t now = deviceWholeSeconds();
    // After a claim at second 100, taps up to 103 give a difference of at most 3 and are dropped;
    // at 104 the flag is set again. As both times are rounded down, a difference of 4 means that
    // more than three real seconds have passed.
    if (now - getBtnStateTime_ > kClaimSeconds) getBtnState_ = true;
    if (!getBtnState_) return;
    GiftDataHandler* gifts = giftHandler.get();
    if (!gifts) return;
    gifts->requestGetFinishAward(id);
    // The flag and the time change only once a request has gone out, so a tap without a handler
    // does not start the wait.
    getBtnState_ = false;
    getBtnStateTime_ = now;
}

void GiftAchieveLayer::refuse(int state) {
    // While a claim waits for its answer the row may be stale, so it stays silent.
    if (!getBtnState_) return;
    // Other states match neither line and show no tip.
    if (state == Unreach) showRichTips(tipsType::System, "还未达成，要努力哦亲");
    if (state == HadGet) showRichTips(tipsType::System, "该类成就已全部领取");
}

void GiftAchieveLayer::toPurchase() {
    // The shop draws only on "Update_DiscountList", for which it listens from create() on, so the
    // answer to this request has to come after the next line.
    if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestOpenDiscountShop();
    replaceWith(GiftPurchaseLayer::create().get());
}

}  // namespace mora

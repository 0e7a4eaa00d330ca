/*
 * Wires the gift-code field and its two buttons, and turns an arriving "Get_Item" into a panel of
 * items. Sending and receiving are not tied together: exchange() keeps no trace of its request,
 * and onGetItem() takes the award text from GlobalData when the event comes.
 */
#include "src/game/setting/CdkeyLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/game/package/ToolsGetLayer.h"

namespace mora {

engine::RefPtr<CdkeyLayer> CdkeyLayer::create() {
    engine::RefPtr<CdkeyLayer> layer(new CdkeyLayer());
    layer->createLayerMenu();
    return layer;
}

void CdkeyLayer::createLayerMenu() {
    loadLayout(kLayout);
    input_ = seek<engine::ui::TextField>(seek<engine::Node>("Panel_Main"), "Input_TextBox");
    onClick("Exchange_Button", [this] { exchange(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { clear(); })->setPressedActionEnabled(true);
    listen("Get_Item", [this] { onGetItem(); });
}

void CdkeyLayer::exchange() {
    // Sent as typed, blanks and all, at every press: the server alone judges a code.
    const std::string& code = input_->getString();
    if (code.empty()) return;
    TranscodingSend::getInstance()->getAwardCdk(code);
}

void CdkeyLayer::onGetItem() {
    const std::string award = GlobalData::getInstance()->getMessage("Get_Item");
    engine::Node* screen = getParent();
    // By bytes, "4#1|" (4) stops here and "4#1|288" (7) passes. Without a parent there is no
    // screen to carry the items.
    if (award.size() < kShortestAward || !screen) return;
    showItems(screen, award);
}

void CdkeyLayer::showItems(engine::Node* screen, const std::string& award) {
    // On the settings screen, above this panel.
    auto panel = ToolsGetLayer::create();
    panel->createLayerMenu(award);
    // A child of the screen, not of this panel, so closing the panel leaves the items up.
    screen->addChild(panel.get());
}

}  // namespace mora

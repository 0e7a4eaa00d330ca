/*
 * Shows up to three pieces of equipment as buttons and turns the player's pick into one claim.
 * createLayerMenu() must run right after create(), since it loads the layout and stores the award
 * id and entries the rest relies on. A press on a button goes to choose(), which marks it and
 * remembers its item id. The enter button goes to confirm(), which sends that id through the
 * activity handler and closes the layer without waiting for an answer.
 */
#include "src/game/activity/SelectAwardLayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<SelectAwardLayer> SelectAwardLayer::create() {
    return engine::RefPtr<SelectAwardLayer>(new SelectAwardLayer());
}

void SelectAwardLayer::createLayerMenu(int id, const AwardItemList& awardList) {
    loadLayout(kLayout);
    id_ = id;
    awardList_ = awardList;
    // Cutting the stored copy itself keeps every later index inside awardBtnList_: with five
    // entries, only positions 1 to 3 ever get a button or reach choose().
    if (awardList_.size() > kAwardButtons) {
        engine::log("SelectAwardLayer: award %d offers %zu pieces; the first %d are shown", id,
                    awardList_.size(), kAwardButtons);
        awardList_.resize(kAwardButtons);
    }
    auto* panel = seek<engine::Node>("Panel_Main");
    const auto gold = colorType(ColorType::GOLD);
    for (size_t i = 0; i < awardList_.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        auto* button = seek<ui::Button>(panel, "Award_" + std::to_string(position));
        awardBtnList_[i] = button;
        const int itemId = awardList_[i].itemId;
        auto* icon = seek<engine::Sprite>(button, "Item_Sprite");
        icon->setSpriteFrame(formatted("%d.png", itemId));
        icon->setVisible(true);
        auto* frame = seek<engine::Sprite>(button, "Color_Sprite");
        frame->setSpriteFrame(formatted("%02d.png", ColorType::GOLD));
        frame->setVisible(true);
        auto* name = seek<ui::Text>(button, "Name_Label");
        // An item id without an equipment template keeps the name text of the layout and gets no
        // effect, but its button can still be chosen.
        if (const EquipItem* piece = GlobalData::getInstance()->getEquipItemInXml(itemId)) {
            name->setString(piece->getName());
            equipEffect(piece, icon);
        }
        if (gold) name->setTextColor(*gold);
        button->addClickEventListener([this, position](ui::Widget*) { choose(position); });
    }
    onClick("Enter_Button", [this] { confirm(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Cancel_Button", [this] { close(); })->setPressedActionEnabled(true);
}

void SelectAwardLayer::choose(int position) {
    // Positions count from 1, entries from 0: position 2 takes awardList_[1].
    requestId_ = awardList_[static_cast<size_t>(position - 1)].itemId;
    selectTag_ = position;
    for (size_t i = 0; i < awardList_.size(); ++i) {
        seek<engine::Node>(awardBtnList_[i], "Select_Sprite")
            ->setVisible(static_cast<int>(i) + 1 == position);
    }
}

void SelectAwardLayer::confirm() {
    // Until a piece is chosen the enter button does nothing and the layer stays open.
    if (!requestId_) return;
    if (ActivityDataHandler* handler = activityHandler.get()) {
        if (isSeven_) {
            handler->requestStartActivityAward(id_, *requestId_);
        } else {
            handler->requestOpenActAward(id_, *requestId_);
        }
    }
    close();
}

}  // namespace mora

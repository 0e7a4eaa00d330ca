/*
 * Lists the players who asked to join and sends the chairman's answer for each. Opening it neither
 * requests nor draws anything: rows appear when "Update_ApplyerList" arrives. After an answer the
 * list is requested anew, and the same event redraws it, so rows are never removed one by one.
 */
#include "src/game/family/Family_Apply_ListLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/FamilyPlayerRow.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<Family_Apply_ListLayer> Family_Apply_ListLayer::create() {
    engine::RefPtr<Family_Apply_ListLayer> layer(new Family_Apply_ListLayer());
    layer->createLayerMenu();
    return layer;
}

void Family_Apply_ListLayer::createLayerMenu() {
    loadLayout(kLayout);
    // Set before the listeners are registered, since drawRows() uses it unchecked.
    listView_ = seek<ui::ListView>("Apply_ListView");
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    listen("Update_ApplyerList", [this] { drawRows(); });
    listen("Operate_Family", [this] { onOperated(); });
}

void Family_Apply_ListLayer::drawRows() {
    FamilyDataHandler* family = familyHandler.get();
    // Emptied first, so a repeated event does not double the rows; without a handler the list
    // stays empty.
    listView_->removeAllItems();
    if (!family) return;
    for (const FamilyApplyerEntry& entry : family->getFamilyApplyerList()) {
        auto row = FamilyPlayerRow::make(kNodeLayout, listView_, FamilyPlayerRow::of(entry));
        // The first pair names its type, which lets the second be a bare brace list.
        for (auto [name, op] : {std::pair{"Agree_Button", familyOperateType::AGREE_APPLY},
                                {"Disagree_Button", familyOperateType::CONFUSE_APPLY}}) {
            auto* button = seek<ui::Button>(row.get(), name);
            // The id is copied because the entry belongs to the handler's list, which may change
            // before the click.
            button->addClickEventListener([id = entry.id, op = op](ui::Widget*) {
                if (FamilyDataHandler* h = familyHandler.get()) h->requestHandleApply(id, op);
            });
        }
        listView_->pushBackCustomItem(row.get());
    }
}

void Family_Apply_ListLayer::onOperated() {
    showRichTips(tipsType::System, "操作成功");
    if (FamilyDataHandler* family = familyHandler.get()) family->requestApplyerList();
}

}  // namespace mora

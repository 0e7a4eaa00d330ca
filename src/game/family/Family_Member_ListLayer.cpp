/*
 * Fills the list with one row per member and carries the appoint and expel actions from a row to
 * the handler. drawRows() works out what the player may do, makeRow() shows or hides the buttons
 * by it, and each button's callback keeps its own copy of the member's entry. An "Operate_Family"
 * answer closes the popup or dialog still open and asks for the list again.
 */
#include "src/game/family/Family_Member_ListLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/FamilyPlayerRow.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/Family_Operate_Layer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<Family_Member_ListLayer> Family_Member_ListLayer::create() {
    engine::RefPtr<Family_Member_ListLayer> layer(new Family_Member_ListLayer());
    layer->createLayerMenu();
    return layer;
}

void Family_Member_ListLayer::createLayerMenu() {
    loadLayout(kLayout);
    listView_ = seek<ui::ListView>("Member_ListView");
    auto* hide = seek<ui::Widget>("Hide_Panel");
    hide->setVisible(false);
    // The panel is shown together with the appoint popup, and a press on it dismisses both.
    hide->addClickEventListener([this](ui::Widget*) { closePopup(); });
    hidePanel_ = hide;
    onClick("Close_Button", [this] { closeForGood(); })->setPressedActionEnabled(true);
    onClick("Info_Button", [this] {
        if (FamilyDataHandler* family = familyHandler.get()) family->requestOpenFamily();
        handOver(Family_Member_InfoLayer::create());
    });
    onClick("Temple_Button", [this] { openTemple(); });
    hideTempleForIosChannel8("family_request_disable_10");

    listen("Update_MemberList", [this] { drawRows(); });
    listen("Operate_Family", [this] { onOperated(); });
    listen("Remove_Tips", [this] {
        // The event does not say which dialog closed, so the pointer is dropped only when its own
        // dialog has left its parent.
        if (engine::Node* dialog = kickout_.get(); dialog && !dialog->getParent()) kickout_.reset();
    });
}

void Family_Member_ListLayer::drawRows() {
    FamilyDataHandler* family = familyHandler.get();
    // Cleared before the handler is checked, so with no handler the list ends up empty.
    listView_->removeAllItems();
    if (!family) return;
    const int ownId = GlobalData::getInstance()->getRoleId();
    // The chairman gets both rights, the vice chairman only mayOperate_, and any other member
    // neither.
    mayAppoint_ = family->getChairmanId() == ownId;
    mayOperate_ = mayAppoint_ || family->getViceChairmanId() == ownId;
    for (const FamilyMemberEntry& entry : family->getFamilyMemberList())
        listView_->pushBackCustomItem(makeRow(entry, ownId).get());
}

engine::RefPtr<engine::Node> Family_Member_ListLayer::makeRow(const FamilyMemberEntry& entry,
                                                              int ownId) {
    auto row = FamilyPlayerRow::make(kNodeLayout, listView_, FamilyPlayerRow::of(entry));
    seek<ui::Text>(row.get(), "Contribute_Label")->setString(formatted("%d", entry.contribute));
    seek<ui::Text>(row.get(), "Job_Label")->setString(entry.jobStr);
    // The player's own row gets no buttons whatever the job. The two panels take opposite values,
    // so each row shows one of them.
    const bool controls = mayOperate_ && entry.id != ownId;
    engine::Node* buttons = seek<engine::Node>(row.get(), "Redict_Btn_Panel");
    buttons->setVisible(controls);
    seek<engine::Node>(row.get(), "Unoperate_Title")->setVisible(!controls);
    // The entry is copied, so a press does not depend on the handler's list staying as it was. The
    // buttons panel belongs to the same row as the button that uses it.
    seek<ui::Button>(buttons, "Commission_Button")
        ->addClickEventListener(
            [this, entry, buttons](ui::Widget*) { onCommission(entry, buttons); });
    seek<ui::Button>(buttons, "Kickout_Button")->addClickEventListener([this, entry](ui::Widget*) {
        onKickout(entry);
    });
    return row;
}

void Family_Member_ListLayer::onCommission(const FamilyMemberEntry& entry, engine::Node* buttons) {
    if (!mayAppoint_) {
        // The vice chairman sees the button as well, and is told here that only the chairman
        // appoints.
        if (mayOperate_) showRichTips(tipsType::System, "只有族长能执行任命操作");
        return;
    }
    hidePanel_->setVisible(true);
    // A node's position is relative to its parent, so the parent turns it into the world position
    // that the popup is given.
    const engine::Vec2 at = buttons->getParent()->convertToWorldSpace(buttons->getPosition());
    auto popup = Family_Operate_Layer::create(at, entry.job, entry.name, entry.id);
    addChild(popup, kPopupZOrder);
    popup_ = popup.get();
}

void Family_Member_ListLayer::onKickout(const FamilyMemberEntry& entry) {
    auto dialog = Family_MessageBox_Layer::create(
        "family_subtitle_kickout.png",
        PieceList{"是否将", TipsPiece::literal(entry.name, Family_MessageBox_Layer::kRed),
                  "踢出家族"},
        [id = entry.id] {
            if (FamilyDataHandler* family = familyHandler.get()) family->requestKickout(id);
        });
    addChild(dialog);
    kickout_ = dialog.get();
}

void Family_Member_ListLayer::closePopup() {
    closeIfOpen(popup_);
    hidePanel_->setVisible(false);
}

void Family_Member_ListLayer::onOperated() {
    showRichTips(tipsType::System, "操作成功");
    // Goes through closePopup() so that the panel shown with the popup is hidden too.
    if (popup_) closePopup();
    closeIfOpen(kickout_);
    // The rows are drawn again when the list arrives, and the rights with them, as an appointment
    // may have changed either.
    if (FamilyDataHandler* family = familyHandler.get()) family->requestGetFamilyMemberList();
}

}  // namespace mora

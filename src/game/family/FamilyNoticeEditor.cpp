/*
 * Wires a notice's text field and buttons, then passes the typed text to the family handler.
 * createLayerMenu() has to run first, since it sets the field and type that onConfirm() reads.
 */
#include "src/game/family/FamilyNoticeEditor.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

void FamilyNoticeEditor::createLayerMenu(const char* layout, int noticeType,
                                         const std::string* prefill) {
    noticeType_ = noticeType;
    loadLayout(layout);
    field_ = seek<engine::ui::TextField>("TextField");
    // A null prefill leaves the layout's text alone, while an empty string clears the field.
    if (prefill) field_->setString(*prefill);
    onClick("Enter_Button", [this] { onConfirm(); })->setPressedActionEnabled(true);
    for (const char* name : {"Close_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
}

void FamilyNoticeEditor::onConfirm() {
    FamilyDataHandler* family = familyHandler.get();
    if (!family) return;
    const std::string text = field_->getString();
    family->setNoticeChangeMsg(noticeType_, text);
    family->requestChangeNotice(noticeType_, text);
}

}  // namespace mora

#pragma once
// What the two notice editors of the my-family screen share: a text field and the confirm,
// cancel and close buttons. Confirming keeps the typed text as the handler's copy of that
// notice and sends it as typed, the empty text too; the editor stays open until the answer
// closes it. Family_AnnounceLayer edits the announcement, Family_Declaration_Layer the
// declaration.
#include "src/ScreenLayer.h"

namespace engine::ui {
class TextField;
}

namespace mora {

class FamilyNoticeEditor : public ScreenLayer<> {
protected:
    FamilyNoticeEditor() = default;

    // noticeType is a mora::familyNoticeType; the field starts with prefill when one is
    // given, else as the layout has it.
    void createLayerMenu(const char* layout, int noticeType, const std::string* prefill);

private:
    void onConfirm();

    int noticeType_ = 0;
    engine::ui::TextField* field_ = nullptr;
};

}  // namespace mora

/*
 * Lists the soul grades with their counts and lets the player resolve a whole grade at once. A tap
 * hands the grade to the soul handler and remembers it. When Soul_All_Resolve arrives, a toast is
 * shown and the remembered grade's count is read again from the global data.
 */
#include "src/game/package/AllResolveLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

engine::RefPtr<AllResolveLayer> AllResolveLayer::create() {
    engine::RefPtr<AllResolveLayer> layer(new AllResolveLayer());
    layer->build();
    return layer;
}

void AllResolveLayer::build() {
    loadLayout(kLayout);
    for (int grade = 1; grade <= kGrades; ++grade) {
        auto* box = seek<engine::Node>(formatted("Grade_Box_%d", grade));
        // Grades start at 1 and index the array directly. The label is searched inside its own
        // box, since the same name occurs in each.
        counts_[grade] = seek<engine::ui::Text>(box, "Count_Label");
        showCount(grade);
        seek<engine::ui::Button>(box, "Resolve_Button")
            ->addClickEventListener([this, grade](engine::ui::Widget*) {
                if (SoulDataHandler* souls = soulHandler.get()) souls->requestSoulAllResolve(grade);
                lastGrade_ = grade;
            });
    }
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    listen("Soul_All_Resolve", [this] { onResolved(); });
}

void AllResolveLayer::showCount(int grade) {
    counts_[grade]->setString(
        formatted("X%d", GlobalData::getInstance()->getSoulItemCountByGrade(grade)));
}

void AllResolveLayer::onResolved() {
    showRichTips(tipsType::System, "分解成功");
    // The event brings no grade with it, so the last tap decides which count is refreshed; without
    // a tap only the toast appears.
    if (lastGrade_) showCount(*lastGrade_);
}

}  // namespace mora

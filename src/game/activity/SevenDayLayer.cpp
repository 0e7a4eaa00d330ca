/*
 * Runs the stand-alone seven-day screen: a countdown on a one-second timer and a list of task rows
 * redrawn from the activity handler. build() finds the widgets, registers the listeners and starts
 * the timer if the window is still open. A claim's answer, "Get_Start_Award", makes the screen ask
 * for the task states again, and the "Update_SevenDayList" that follows rebuilds the rows. close()
 * stops the timer before the layer goes.
 */
#include "src/game/activity/SevenDayLayer.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/OpenActScene.h"
#include "src/game/activity/SevenDayRow.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr const char* kOverText = "活动时间结束";
constexpr const char* kLead = "倒计时：";

}  // namespace

engine::RefPtr<SevenDayLayer> SevenDayLayer::create() {
    engine::RefPtr<SevenDayLayer> layer(new SevenDayLayer());
    layer->build();
    return layer;
}

void SevenDayLayer::build() {
    loadLayout(kLayout);
    rows_ = seek<ui::ListView>("Content_ListView");
    // Read once from the layout; each redraw stretches its rows to this width.
    rowWidth_ = rows_->getContentSize().width;
    timeLabel_ = seek<ui::Text>("Time_Label");
    onClick("Close_Button", [this] { clear(); })->setPressedActionEnabled(true);
    listen("Update_SevenDayList", [this] { onSevenDayList(); });
    listen("Get_Start_Award", [] {
        if (ActivityDataHandler* activities = activityHandler.get())
            activities->requestStartActivityState();
    });
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });

    left_ = OpenActScene::timeLeft(OpenActScene::kEventDays, ActivityDataHandler::serverNow(),
                                   GlobalData::getInstance()->getServerOpenTime());
    // A window already over needs no timer. The listeners are registered above this return, so the
    // rows still fill and claims are still answered.
    if (left_ == 0) {
        timeLabel_->setString(kOverText);
        return;
    }
    timeLabel_->setString(OpenActScene::leftTimeText(left_, kLead));
    tickSchedule_ = repeatTracked([this](float) { tick(); }, 1.f);
}

void SevenDayLayer::tick() {
    // The tick that finds no time left stops its own timer, so the closing text is written once
    // and stays.
    if (left_ <= 0) {
        stopTracked(tickSchedule_);
        timeLabel_->setString(kOverText);
        return;
    }
    timeLabel_->setString(OpenActScene::leftTimeText(left_, kLead));
    left_ = std::max(left_ - 1, 0LL);
}

void SevenDayLayer::onSevenDayList() {
    // The old rows go before the list is looked up, so without a handler or a list the screen is
    // left empty instead of showing outdated states.
    rows_->removeAllItems();
    const ActivityDataHandler* activities = activityHandler.get();
    const auto* tasks = activities ? activities->getSevenDayList() : nullptr;
    if (!tasks) return;
    for (const SevenDayTask& task : *tasks)
        rows_->pushBackCustomItem(SevenDayRow::task(task, rowWidth_, {true}, this).get());
}

void SevenDayLayer::close() {
    stopTracked(tickSchedule_);
    ScreenLayer::close();
}

}  // namespace mora

#include "src/game/activity/ActivityDataHandler.h"

#include "native/net/TranscodingSend.h"

namespace mora {
namespace {

engine::RefPtr<ActivityDataHandler>& instance() {
    static engine::RefPtr<ActivityDataHandler> handler;
    return handler;
}

}  // namespace

ActivityDataHandler* ActivityDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<ActivityDataHandler>(new ActivityDataHandler());
    return instance().get();
}

void ActivityDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

ActivityDataHandler::ActivityDataHandler() {
    listen("Get_Acitivity_Award_State", [this] { onActivityAwardState(); });
    listen("Get_MonthCard_Award_State", [this] { onMonthCardAwardState(); });
    listen("Open_Luck_Award", [this] { onOpenLuckAward(); });
    listen("Get_Luck_Award", [this] { onGetLuckAward(); });
    listen("Get_Start_State", [this] { onStartState(); });
    listen("Get_OpenAct_Data", [this] { onOpenActData(); });
}

void ActivityDataHandler::requestOpenLottery() {
    TranscodingSend::getInstance()->openLuckAward();
}

void ActivityDataHandler::requestStartActivityState() {
    TranscodingSend::getInstance()->getStartActivityState();
}

void ActivityDataHandler::requestOpenActData() {
    TranscodingSend::getInstance()->getOpenActData();
}

}  // namespace mora

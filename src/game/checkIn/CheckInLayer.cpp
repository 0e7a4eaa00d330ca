/*
 * Shows the day's check-ins and asks the server for the next one. A tap goes through
 * CheckInTime::check(): a refusal ends in a toast, otherwise a package with the role and the next
 * check-in's number goes out and the screen waits. The answer's "check_In" event redraws the marks
 * from the role's counters and tells the reward, so the counters must be updated before it is
 * raised. A timer meanwhile looks for the day's end, which clears the marks.
 */
#include "src/game/checkIn/CheckInLayer.h"

#include <string>

#include "engine/ui/Button.h"
#include "native/net/TranscodingSend.h"
#include "native/role/RoleData.h"
#include "native/store/GlobalData.h"
#include "src/LocalCalendar.h"
#include "src/NetSupport.h"
#include "src/game/checkIn/CheckInTime.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace {

// The slot of the local hour as the refusal names it, with the hour it ends at.
struct SlotName {
    int endHour;
    const char* text;
};
constexpr SlotName kSlotNames[] = {{12, "0~12"}, {18, "12~18"}, {24, "18~24"}};

// The slot is picked by the current hour, not by the role's last slot: hour 17 gives "12~18" and
// 18, hour 18 gives "18~24" and 24.
std::string slotTip(int hour) {
    const SlotName* slot = &kSlotNames[2];
    if (hour < 12) {
        slot = &kSlotNames[0];
    } else if (hour < 18) {
        slot = &kSlotNames[1];
    }
    return std::string(slot->text) + "时段已经签到,请" + std::to_string(slot->endHour) + "点后再来";
}

}  // namespace

engine::RefPtr<CheckInLayer> CheckInLayer::create() {
    engine::RefPtr<CheckInLayer> layer(new CheckInLayer());
    layer->createLayerMenu();
    return layer;
}

void CheckInLayer::createLayerMenu() {
    loadLayout(kLayout);
    auto* panel = seek<engine::Node>("Panel_Main");
    // The marks are looked up once and kept as plain pointers into the layout; the widgets' names
    // count from 1, the array from 0.
    for (size_t i = 0; i < marks_.size(); ++i)
        marks_[i] = seek<engine::Node>(panel, "checkIn_over_" + std::to_string(i + 1));
    onClick("check_in", [this] { onCheckIn(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    showMarks();
    repeatTracked([this](float) { CheckInTime::reset([this] { onDayEnd(); }); }, kDayEndInterval,
                  kFirstFrame);
    listen("check_In", [this] { onCheckedIn(); });
}

void CheckInLayer::onCheckIn() {
    if (!CheckInTime::check()) {
        showRichTips(tipsType::System,
                     slotTip(LocalCalendar::fields(LocalCalendar::now()).tm_hour));
        return;
    }
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    // Nothing changes before the answer: a second tap asks again, and the server judges.
    const std::string text = NetPackage::create()
                                 .add("role_id", role->getRoleId())
                                 .add("cishu", CheckInTime::counter(*role, "signed_num") + 1)
                                 .encode();
    TranscodingSend::getInstance()->luaSend(text, ePCSignedReward);
}

void CheckInLayer::showMarks() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    const int done = role ? CheckInTime::counter(*role, "signed_num") : 0;
    // This only turns marks on. counter() gives 0 to 3, which keeps the index inside the three
    // marks even when the stored number is larger.
    for (int i = 0; i < done; ++i) marks_[static_cast<size_t>(i)]->setVisible(true);
}

void CheckInLayer::onCheckedIn() {
    showMarks();
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    const int done = CheckInTime::counter(*role, "signed_num");
    showRichTips(tipsType::Get, receivedTipsPieces("金币", ColorType::GOLD,
                                                   role->getLevel() * kGoldPerLevel * done));
    // The gems come on top of the gold, in a second toast, when this answer brings the count to
    // three.
    if (done == CheckInTime::kSlots)
        showRichTips(tipsType::Get, receivedTipsPieces("元宝", ColorType::GOLD, kLastCheckInGems));
}

void CheckInLayer::onDayEnd() {
    // Marks have to be hidden first, because showMarks() hides none. It then puts back whatever
    // the role's counter still holds.
    for (engine::Node* mark : marks_) mark->setVisible(false);
    showMarks();
    showRichTips(tipsType::System, "签到已经重置");
}

}  // namespace mora

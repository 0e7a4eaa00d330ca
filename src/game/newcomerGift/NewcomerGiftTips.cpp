/*
 * Runs a popup that waits out one gift tier and then sends its claim. createLayerMenu() fixes the
 * tier and its end time from the role, and a repeating tick compares that end with the clock until
 * nothing is left, then stops itself. The claim uses the same stored values, sends the request and
 * closes without waiting for an answer.
 */
#include "src/game/newcomerGift/NewcomerGiftTips.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/role/RoleData.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/LocalCalendar.h"
#include "src/NetSupport.h"
#include "src/game/newcomerGift/NewcomerGiftTable.h"
#include "src/game/package/SetupTools.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

engine::RefPtr<NewcomerGiftTips> NewcomerGiftTips::create() {
    return engine::RefPtr<NewcomerGiftTips>(new NewcomerGiftTips());
}

void NewcomerGiftTips::createLayerMenu() {
    loadLayout(kLayout);
    time_ = seek<engine::ui::Text>("time");
    onClick("Sure_Button", [this] { claim(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);

    const RoleData* role = GlobalData::getInstance()->getRoleData();
    const int claimed = role ? role->getRoleExtendNumber("online_gift") : 0;
    auto tier = NewcomerGiftTable::tier(claimed + 1);
    if (!role || !tier) {
        // The hub opens it only while a tier is left; a table without the row shows nothing.
        engine::log("NewcomerGiftTips: no newcomer gift %d in the table", claimed + 1);
        // Closing is put off to a later frame because the opener adds the popup only after this
        // method returns; until then there is no parent to remove it from.
        scheduleOnce([this] { close(); }, 0.f);
        return;
    }
    // Stays 0 on the early return above, which is how claim() knows there is nothing to send.
    tier_ = claimed + 1;
    end_ = static_cast<long long>(role->getRoleExtendNumber("online_gift_time")) + tier->wait;
    SetupTools::create(seek<engine::ui::ListView>("Get_ListView"), tier->award);
    countdown_ = repeatTracked([this](float) { tick(); }, kTickInterval, kFirstFrame);
}

void NewcomerGiftTips::tick() {
    const long long left = end_ - LocalCalendar::now();
    if (left > 0) {
        time_->setString(countdownText(left) + "后可领取");
        return;
    }
    claimable_ = true;
    time_->setString("可领取");
    stopTracked(countdown_);
}

void NewcomerGiftTips::claim() {
    // Once a tick has set the flag, a clock set back cannot withdraw it. The second test admits a
    // tap that comes after the end but before the next tick.
    if (!claimable_ && end_ > LocalCalendar::now()) {
        showRichTips(tipsType::System, "还没到领取时间");
        return;
    }
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role || tier_ == 0) return;
    const std::string text =
        NetPackage::create().add("role_id", role->getRoleId()).add("id", tier_).encode();
    TranscodingSend::getInstance()->luaSend(text, ePCOnlineGift);
    close();
}

}  // namespace mora

#include "src/tips/MessageInfo.h"

#include <string>

#include "engine/core/Director.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

engine::ListenerHandle MessageInfo::registerEventListener() {
    return engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Message_Info",
        [](const engine::EventCustom&) {
            // A ready text: shown as it came, never scanned for markup.
            const std::string message = GlobalData::getInstance()->getMessage("Message_Info");
            showRichTips(tipsType::System, message);
        },
        1);
}

}  // namespace mora

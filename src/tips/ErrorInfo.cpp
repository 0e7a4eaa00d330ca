/*
 * Turns a numeric error message into a system toast. The event only signals that something
 * arrived: the listener fetches the message itself from GlobalData, looks up its text and either
 * shows it or logs that there is none.
 */
#include "src/tips/ErrorInfo.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "native/store/GlobalData.h"
#include "src/DecimalText.h"
#include "src/moraDefine.h"
#include "src/tips/ErrorString.h"
#include "src/tips/ShowTips.h"

namespace mora {

std::optional<std::string_view> ErrorInfo::tipsText(std::string_view message) {
    auto code = parseDecimal<int>(message);
    if (!code) return std::nullopt;
    return getErrorString(*code);
}

engine::ListenerHandle ErrorInfo::registerEventListener() {
    return engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Error_Info",
        [](const engine::EventCustom&) {
            const std::string message = GlobalData::getInstance()->getMessage("Error_Info");
            auto text = tipsText(message);
            if (!text) {
                engine::log("Error_Info %s: no text, not shown", message.c_str());
                return;
            }
            // The view is copied into a string because the toast call is given its own text.
            showRichTips(tipsType::System, std::string(*text));
        },
        1);
}

}  // namespace mora

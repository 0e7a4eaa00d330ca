#pragma once
// The hub's chat ticker: at most every 5 s, the last chat message as one line that enters
// at the right edge of the ticker box and crosses it leftwards at 100 points a second, drawn
// only inside the box. Lines are not queued, and a new one may start while an earlier one
// still moves. The hub makes one over its "Chat_ScrollBox" and hands it every
// "Get_Chat_Msg".
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RichText;
}

namespace mora {

class ChatTicker {
public:
    static constexpr long long kGap = 5;
    static constexpr float kSpeed = 100;
    static constexpr float kFontSize = 20;
    static constexpr float kLineHeight = 30;

    explicit ChatTicker(engine::Node* box);

    // Acts when kGap seconds (device clock) have passed since it last acted: shows the chat
    // handler's last message, if there is one (a system message as the sentence the system
    // channel shows), and starts the wait again either way. The line it made, or null.
    engine::ui::RichText* onChatMsg(long long nowSeconds);
    // One line, kLineHeight high: the name and ": " in red, then the text, both plain.
    engine::ui::RichText* showLine(const std::string& name, const std::string& text);

    // When it last acted (0 before the first time).
    long long chatTime() const { return chatTime_; }

private:
    engine::WeakPtr<engine::Node> box_;
    long long chatTime_ = 0;
};

}  // namespace mora

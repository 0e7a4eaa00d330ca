#pragma once
// One chat message of the world or the system list.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Utf8.h"
#include "native/store/JsonRead.h"

namespace mora {

class ChatItem : public engine::Ref {
public:
    // A chat line from the server may be of any length; its parts are cut to these caps
    // before any screen lays them out (the service itself keeps messages to 120 bytes).
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxMsgBytes = 512;

    static engine::RefPtr<ChatItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<ChatItem> c(new ChatItem());
        bool ok = JsonRead::field(value, "msgType", c->msgType_) &&
                  JsonRead::field(value, "name", c->name_) &&
                  JsonRead::field(value, "senderRoleId", c->senderRoleId_) &&
                  JsonRead::field(value, "senderVipLevel", c->senderVipLevel_) &&
                  JsonRead::field(value, "msg", c->msg_) &&
                  JsonRead::field(value, "time", c->time_);
        if (!ok) return nullptr;
        engine::ui::utf8::cutTo(c->name_, kMaxNameBytes);
        engine::ui::utf8::cutTo(c->msg_, kMaxMsgBytes);
        return c;
    }

    // 0 none, 1 public notice, 2 world, 3 system.
    int getMsgType() const { return msgType_; }
    const std::string& getName() const { return name_; }
    int getSenderRoleId() const { return senderRoleId_; }
    int getSenderVipLevel() const { return senderVipLevel_; }
    const std::string& getMsg() const { return msg_; }
    // Epoch seconds when it was sent (0 when the server did not say).
    int getTime() const { return time_; }

private:
    int msgType_ = 0;
    std::string name_;
    int senderRoleId_ = 0;
    int senderVipLevel_ = 0;
    std::string msg_;
    int time_ = 0;
};

}  // namespace mora

#pragma once
// The chat feature's data handler (mora::chatHandler): polls the server for chat every
// 5 s, keeps the world and system channels as the store last gave them and tells the chat
// screens ("Update_Chat_Whole") whenever "Get_Chat_Msg" arrives.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scheduler.h"
#include "native/ChatItem.h"
#include "src/DataHandler.h"

namespace mora {

class ChatDataHandler : public DataHandler {
public:
    static constexpr float kPollInterval = 5.f;

    static ChatDataHandler* getInstance();
    static void destroyInstance();

    // One poll timer at most: a start while it runs adds none.
    void startTickSchedule();
    void stopTickSchedule();
    bool isPolling() const;
    void requestGetChatMsg();

    // The store's last chat item as (sender name, text), when there is one of a type above 0.
    std::optional<std::pair<std::string, std::string>> getLastMsgWord() const;

    const std::vector<engine::RefPtr<ChatItem>>& getWorldItems() const { return world_; }
    const std::vector<engine::RefPtr<ChatItem>>& getSystemItems() const { return system_; }

private:
    ChatDataHandler();
    ~ChatDataHandler() override;
    void onChatMsg();

    engine::TimerHandle tick_ = 0;
    std::vector<engine::RefPtr<ChatItem>> world_;
    std::vector<engine::RefPtr<ChatItem>> system_;
};

}  // namespace mora

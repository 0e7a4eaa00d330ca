#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mserver {

// The chat of one game server, kept in memory: the latest world messages and, apart from
// them, the latest system notices, so that notices never push players' messages out. Every
// poll gets both lists whole, oldest first. The world list shows the notices too, in the
// order they came among the messages, since the world channel is where everything is shown;
// the system channel holds notices only.
class ChatStore {
public:
    static constexpr size_t kKept = 50;
    // The client's text field takes as many bytes.
    static constexpr size_t kMaxTextBytes = 120;

    enum Type { PublicNotice = 1, WorldNotice = 2, SystemNotice = 3 };
    struct Message {
        int type = WorldNotice;
        std::string name;
        int64_t senderRoleId = 0;
        int64_t senderVipLevel = 0;
        std::string msg;
        int64_t time = 0;
    };

    // A player's text: not empty, at most kMaxTextBytes of valid UTF-8, no control characters.
    static bool acceptableText(std::string_view text);
    // Kind 5, a notable piece found on an ordinary map: fields joined by bars, the map as its
    // index plus one. A bar in the name would shift the fields, so it becomes a full-width one.
    static std::string dropNotice(std::string_view roleName, int mapIndex, int equipId);

    void addWorld(Message message);
    void addSystemNotice(Message message);

    // The value of the "chat" change.
    nlohmann::json toJson() const;
    size_t worldCount() const { return world_.size(); }
    size_t systemCount() const { return system_.size(); }

private:
    struct Kept {
        uint64_t order = 0;
        Message message;
    };
    void keep(std::deque<Kept>& list, Message message);

    uint64_t added_ = 0;
    std::deque<Kept> world_;
    std::deque<Kept> system_;
};

}  // namespace mserver

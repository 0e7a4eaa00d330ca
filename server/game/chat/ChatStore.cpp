/*
 * Keeps two bounded lists whose entries share one running number, so that toJson can merge them
 * back into the order of arrival. Text is checked and notices are formatted by static helpers that
 * touch no state; callers run the check before adding, as the add methods don't repeat it.
 */
#include "server/game/chat/ChatStore.h"

#include "server/net/TextRules.h"

namespace mserver {
namespace {

nlohmann::json messageJson(const ChatStore::Message& m) {
    return {{"msgType", m.type},
            {"name", m.name},
            {"senderRoleId", m.senderRoleId},
            {"senderVipLevel", m.senderVipLevel},
            {"msg", m.msg},
            {"time", m.time}};
}

}  // namespace

bool ChatStore::acceptableText(std::string_view text) {
    return !text.empty() && text.size() <= kMaxTextBytes && TextRules::validUtf8(text) &&
           !TextRules::hasControlCharacters(text);
}

std::string ChatStore::dropNotice(std::string_view roleName, int mapIndex, int equipId) {
    std::string name;
    for (char c : roleName) {
        // Comparing single bytes is enough: in UTF-8 no byte of a multi-byte character equals '|'.
        if (c == '|')
            name += "｜";
        else
            name += c;
    }
    // Widening before the addition keeps the largest int from overflowing. Role 乙, map index 0 and
    // piece 2411 give "5|乙|1|2411".
    return "5|" + name + "|" + std::to_string(int64_t{mapIndex} + 1) + "|" +
           std::to_string(equipId);
}

void ChatStore::keep(std::deque<Kept>& list, Message message) {
    // The counter runs across both lists; separate counters would make the orders incomparable.
    list.push_back({++added_, std::move(message)});
    while (list.size() > kKept) list.pop_front();
}

void ChatStore::addWorld(Message message) {
    keep(world_, std::move(message));
}

void ChatStore::addSystemNotice(Message message) {
    message.type = SystemNotice;
    keep(system_, std::move(message));
}

nlohmann::json ChatStore::toJson() const {
    nlohmann::json whole = nlohmann::json::array();
    nlohmann::json system = nlohmann::json::array();
    auto w = world_.begin();
    for (const auto& notice : system_) {
        // Puts out the messages older than this notice first. With messages 1 and 3 and notice 2,
        // the result is 1, 2, 3.
        for (; w != world_.end() && w->order < notice.order; ++w) {
            whole.push_back(messageJson(w->message));
        }
        whole.push_back(messageJson(notice.message));
        system.push_back(messageJson(notice.message));
    }
    for (; w != world_.end(); ++w) whole.push_back(messageJson(w->message));
    return {{"whole", std::move(whole)}, {"system", std::move(system)}};
}

}  // namespace mserver

/*
 * Reads both chat lists, picks the newest line of the two, and replaces all three in the store
 * together. If either list is unusable, nothing is changed.
 */
#include "native/chat/ChatChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/GlobalData.h"

namespace mora {

void ChatChanges::addReaders(ChangeReaderTable& table) {
    table.add("chat", chat);
}

bool ChatChanges::chat(Json& value, StoreChanges::Change& out) {
    std::vector<engine::RefPtr<ChatItem>> whole;
    std::vector<engine::RefPtr<ChatItem>> system;
    // A list left out counts as empty, so applying the change clears it in the store.
    if (!value.is_object() ||
        !JsonRead::list(value.value("whole", Json::array()), ChatItem::fromJson, whole) ||
        !JsonRead::list(value.value("system", Json::array()), ChatItem::fromJson, system)) {
        return false;
    }
    engine::RefPtr<ChatItem> last = whole.empty() ? nullptr : whole.back();
    // Only the last entries are compared, which relies on each list running from oldest to newest.
    // On equal times the world line stays.
    if (!system.empty() && (!last || system.back()->getTime() > last->getTime()))
        last = system.back();
    out.apply = [whole, system, last](GlobalData& g) {
        g.chatWhole_ = whole;
        g.chatSystem_ = system;
        g.lastChat_ = last;
    };
    return true;
}

}  // namespace mora

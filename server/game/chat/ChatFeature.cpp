/*
 * Feeds one in-memory ChatStore from two sides and serves it to polling clients. Players' texts
 * come in by request, are checked and stamped with the sender's data and the server clock; loot
 * comes in through a listener on the fights. Nothing is pushed: a new entry is seen at a client's
 * next poll.
 */
#include "server/game/chat/ChatFeature.h"

#include "server/game/GameFeatures.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightFeature.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

void ChatFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getChatWorldMsg", Needs::Role, this, &ChatFeature::getChatWorldMsg);
    router.add("sendChatMsg", Needs::Role, this, &ChatFeature::sendChatMsg);
}

void ChatFeature::connect(GameFeatures& features) {
    if (auto* fights = features.find<FightFeature>()) {
        // The lambda keeps a plain pointer to this feature, so it must live as long as fights can
        // report loot. Without a fight feature no listener is set and the chat holds players'
        // messages only.
        fights->setLootListener([this](const RoleRow& role, int mapIndex, const Drops::Loot& loot) {
            noticeDrops(role, mapIndex, loot);
        });
    }
}

void ChatFeature::getChatWorldMsg(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    answer.change("chat", chat_.toJson());
    reply(connection, answer.event("Get_Chat_Msg"));
}

void ChatFeature::sendChatMsg(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto text = args.text("text", ChatStore::kMaxTextBytes);
    Answer answer(request.seq);
    // ok() is tested first because text may hold no value when reading the arguments failed.
    if (!args.ok() || !ChatStore::acceptableText(*text)) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    RoleRow role = requireRole(*connection);
    ChatStore::Message message;
    message.type = ChatStore::WorldNotice;
    // The name, id and VIP level come from the stored role and never from the request, so a client
    // can't speak under another name.
    message.name = role.name;
    message.senderRoleId = role.roleId;
    message.senderVipLevel = StoredJson::integer(StoredJson::object(role.record), "vip");
    message.msg = std::move(*text);
    message.time = ctx_.clock();
    chat_.addWorld(std::move(message));
    reply(connection, answer.event("Send_Chat_Msg"));
}

void ChatFeature::noticeDrops(const RoleRow& role, int mapIndex, const Drops::Loot& loot) {
    constexpr int kNotableColor = 5;
    // Sold pieces count as well: the player found them even if they did not stay in the bag.
    for (const json* pieces : {&loot.kept, &loot.sold}) {
        for (const json& piece : *pieces) {
            const int equipId = static_cast<int>(StoredJson::integer(piece, "equipId"));
            const Drops::Template* t = ctx_.battle.drops.equipment(equipId);
            // An equipment id without a template has no known colour and is passed over.
            if (!t || t->color < kNotableColor) continue;
            ChatStore::Message notice;
            // The type is left out because addSystemNotice sets it.
            notice.name = "系统";
            notice.senderRoleId = role.roleId;
            notice.msg = ChatStore::dropNotice(role.name, mapIndex, equipId);
            notice.time = ctx_.clock();
            chat_.addSystemNotice(std::move(notice));
        }
    }
}

}  // namespace mserver

/*
 * Builds a server entry from a JSON object; reading stops at the first field that JsonRead::field
 * refuses, and the half-filled entry is then released and nullptr returned.
 */
#include "native/login/GameServerData.h"

namespace mora {

engine::RefPtr<GameServerData> GameServerData::fromJson(const Json& value) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<GameServerData> server(new GameServerData());
    if (!JsonRead::field(value, "serverId", server->serverId_) ||
        !JsonRead::field(value, "name", server->name_) ||
        !JsonRead::field(value, "status", server->status_) ||
        !JsonRead::field(value, "addr", server->addr_)) {
        return nullptr;
    }
    return server;
}

}  // namespace mora

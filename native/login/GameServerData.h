#pragma once
// One entry of the game-server list that the login server sends.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class GameServerData : public engine::Ref {
public:
    // nullptr when the value is not a usable server entry.
    static engine::RefPtr<GameServerData> fromJson(const Json& value);

    int getServerId() const { return serverId_; }
    const std::string& getName() const { return name_; }
    // 0 new, 1 hot, 2 full, 3 maintenance, 4/5 reserved.
    int getStatus() const { return status_; }
    // "host:port" of the game server.
    const std::string& getAddr() const { return addr_; }

private:
    int serverId_ = 0;
    std::string name_;
    int status_ = 0;
    std::string addr_;
};

}  // namespace mora

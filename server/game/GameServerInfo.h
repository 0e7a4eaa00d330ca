#pragma once

#include <cstdint>
#include <string>

namespace mserver {

// One game server as the server list shows it.
struct GameServerInfo {
    int serverId = 0;
    std::string name;
    int status = 0;    // 0 new, 1 hot, 2 full, 3 maintenance
    std::string addr;  // "host:port"
    int64_t openedAt = 0;
};

}  // namespace mserver

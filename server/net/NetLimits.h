#pragma once

#include <chrono>
#include <cstddef>

namespace mserver {

// How long the service waits for a client and how many connections one address may hold on
// the login and game ports. Each figure is a setting of mora-server.
struct NetLimits {
    // A request line, and the TLS handshake before the first one, must arrive whole within
    // this, however slowly its bytes trickle in.
    std::chrono::milliseconds lineDeadline{10000};
    // A connection is closed after this long without a request while it has neither logged
    // in nor entered a game server (room for a player filling in the registration)...
    std::chrono::milliseconds freshIdle{120000};
    // ...and after this long once it has: the hub asks for chat every 5 s, the login scene
    // logs in again every minute, role creation may take its time.
    std::chrono::milliseconds signedInIdle{600000};
    // Open connections of one address across the login and game ports.
    size_t perAddress = 32;
};

}  // namespace mserver

#pragma once

#include <chrono>
#include <cstddef>

namespace mserver {

// How the HTTP hosts (address lookup, announcements, updates) treat their clients. Each
// figure is a setting of mora-server.
struct HttpLimits {
    // The request line and headers must arrive whole within this, however slowly they come.
    std::chrono::milliseconds requestDeadline{10000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds keepAlive{5000};
    // Open connections of one address.
    size_t perAddress = 16;
    // Threads that serve requests; 0: as many as the machine's cores warrant.
    unsigned threads = 0;
};

}  // namespace mserver

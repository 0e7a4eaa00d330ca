#pragma once

#include <string_view>

namespace mserver {

// The service writes a handful of lines to stderr; tests and the benchmark silence it. The
// client's embedded service shows its info lines only at the client's debug level.
class ServerLog {
public:
    static void info(std::string_view text);
    static void warn(std::string_view text);
    static void setQuiet(bool quiet);
    static void setShowInfo(bool show);
};

}  // namespace mserver

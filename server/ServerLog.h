#pragma once

#include <string_view>

namespace mserver {

// The service writes a handful of lines to stderr; tests and the benchmark silence it.
class ServerLog {
public:
    static void info(std::string_view text);
    static void warn(std::string_view text);
    static void setQuiet(bool quiet);
};

}  // namespace mserver

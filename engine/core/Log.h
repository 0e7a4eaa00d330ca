#pragma once
// Plain formatted log lines (printf style), to stderr. Tests may capture them.
#include <functional>
#include <string>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs the line only the first time this exact key is seen (missing art, silent audio).
void logOnce(const std::string& key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Replaces the sink (nullptr restores stderr); used by tests to assert on log lines.
void setLogSink(std::function<void(const std::string&)> sink);
void resetLogOnce();

}  // namespace engine

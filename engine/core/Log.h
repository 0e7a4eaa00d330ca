#pragma once
// Plain formatted log lines (printf style), to stderr. Tests may capture them.
//
// Two levels: log() is for what a player or maintainer should see (warnings and errors);
// logDebug() for request dumps and step-by-step detail, shown only at the debug level
// (MORA_LOG=debug in the environment, or setLogLevel).
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Warning };

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs the line only the first time this exact key is seen (missing art, silent audio).
void logOnce(const std::string& key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The level starts as MORA_LOG names it: "debug" shows debug lines, anything else does not.
LogLevel logLevel();
void setLogLevel(LogLevel level);
LogLevel logLevelNamed(const char* name);

// Replaces the sink (nullptr restores stderr); used by tests to assert on log lines.
void setLogSink(std::function<void(const std::string&)> sink);
void resetLogOnce();

}  // namespace engine

/*
 * Formats printf-style messages and passes each finished line to the installed sink, or to stderr
 * when there is none. The shared state sits in function-local statics built on first use, so code
 * in other files can log even during static initialisation. One mutex guards the sink and the seen
 * keys, while the level is atomic.
 */
#include "engine/core/Log.h"

#include <strings.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace engine {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

std::atomic<LogLevel>& levelSlot() {
    // The environment is read once, at the first use of the level; later changes go through
    // setLogLevel.
    static std::atomic<LogLevel> level{logLevelNamed(std::getenv("MORA_LOG"))};
    return level;
}

std::unordered_set<std::string>& seenKeys() {
    static std::unordered_set<std::string> keys;
    return keys;
}

std::string formatLine(const char* fmt, va_list args) {
    // Measuring consumes a va_list, so the first pass uses a copy and leaves args for the real
    // write. For "abc" n is 3, and the second pass gets size 4 to fit the terminator.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string line(static_cast<size_t>(n), '\0');
    std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    return line;
}

void emit(const std::string& line) {
    // The sink is copied under the lock but called outside it, so it may itself log or replace the
    // sink without deadlocking.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(logMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = formatLine(fmt, args);
    va_end(args);
    emit(line);
}

void logDebug(const char* fmt, ...) {
    if (logLevel() != LogLevel::Debug) return;
    va_list args;
    va_start(args, fmt);
    std::string line = formatLine(fmt, args);
    va_end(args);
    emit(line);
}

void logOnce(const std::string& key, const char* fmt, ...) {
    {
        std::lock_guard lock(logMutex());
        if (!seenKeys().insert(key).second) return;
    }
    va_list args;
    va_start(args, fmt);
    std::string line = formatLine(fmt, args);
    va_end(args);
    emit(line);
}

LogLevel logLevel() {
    return levelSlot().load();
}

void setLogLevel(LogLevel level) {
    levelSlot().store(level);
}

LogLevel logLevelNamed(const char* name) {
    return name && strcasecmp(name, "debug") == 0 ? LogLevel::Debug : LogLevel::Warning;
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
}

void resetLogOnce() {
    std::lock_guard lock(logMutex());
    seenKeys().clear();
}

}  // namespace engine

/*
 * Writes the service's lines to stderr, one at a time under a mutex so that threads do not mix
 * their output. Two atomic flags filter them: quiet drops both levels, the other only info.
 */
#include "server/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace mserver {
namespace {

std::atomic<bool> quietFlag{false};
std::atomic<bool> infoFlag{true};
std::mutex writeMutex;

void emit(const char* level, std::string_view text) {
    if (quietFlag.load()) return;
    std::lock_guard lock(writeMutex);
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[mora-server %s] %.*s\n", level, static_cast<int>(text.size()),
                 text.data());
}

}  // namespace

void ServerLog::info(std::string_view text) {
    if (infoFlag.load()) emit("info", text);
}

void ServerLog::warn(std::string_view text) {
    emit("warn", text);
}

void ServerLog::setQuiet(bool quiet) {
    quietFlag.store(quiet);
}

void ServerLog::setShowInfo(bool show) {
    infoFlag.store(show);
}

}  // namespace mserver

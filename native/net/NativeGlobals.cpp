/*
 * Creates and removes the download directory tree, and passes received answers to one replaceable
 * handler.
 */
#include "native/net/NativeGlobals.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace mora {
namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
NetRecvHandler& netRecvHandler() {
    static NetRecvHandler handler;
    return handler;
}

}  // namespace

std::string createDownloadDir() {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = files->getWritablePath() + "download/";
    if (!files->createDirectories(dir + "src/") || !files->createDirectories(dir + "res/")) {
        engine::log("download dir: cannot create %s", dir.c_str());
        return "";
    }
    return dir;
}

bool deleteDownloadDir(const std::string& path) {
    // createDownloadDir() returns "" on failure; that counts as already removed and never reaches
    // removeDirectory().
    if (path.empty()) return true;
    bool removed = engine::FileUtils::getInstance()->removeDirectory(path);
    if (!removed) engine::log("download dir: cannot remove %s", path.c_str());
    return removed;
}

void setNetRecv(NetRecvHandler handler) {
    netRecvHandler() = std::move(handler);
}

void callNetRecv(int protocolCode, const std::string& data) {
    if (auto& handler = netRecvHandler()) handler(protocolCode, data);
}

}  // namespace mora

#include "src/config.h"

#include "engine/core/UserDefault.h"
#include "src/Trimmed.h"

namespace mora::config {
namespace {

// Without the white space around it and without trailing '/'.
std::string setting(const char* key) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(key, "");
    std::string_view value = trimmed(stored);
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    return std::string(value);
}

std::string hostOr(const char* key) {
    std::string host = setting(key);
    return host.empty() ? lookupBaseUrl() : host;
}

}  // namespace

std::string lookupHost() {
    return setting(kLookupHostKey);
}

int lookupPort() {
    int port =
        engine::UserDefault::getInstance()->getIntegerForKey(kLookupPortKey, kDefaultLookupPort);
    return port >= 1 && port <= 65535 ? port : kDefaultLookupPort;
}

std::string lookupBaseUrl() {
    std::string host = lookupHost();
    if (host.empty()) return "";
    if (host.find("://") == std::string::npos) host = "http://" + host;
    return host + ":" + std::to_string(lookupPort());
}

std::string announcementHost() {
    return hostOr(kAnnouncementHostKey);
}

std::string updateHost() {
    return hostOr(kUpdateHostKey);
}

}  // namespace mora::config

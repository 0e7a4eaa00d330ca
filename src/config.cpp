/*
 * Reads the hosts and the port from the stored settings at each call, so a changed setting counts
 * from the next call on. setting() tidies the text, lookupBaseUrl() builds the address, and the
 * other two hosts fall back to it through hostOr().
 */
#include "src/config.h"

#include "engine/core/UserDefault.h"
#include "src/Trimmed.h"

namespace mora::config {
namespace {

// Without the white space around it and without trailing '/'.
std::string setting(const char* key) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(key, "");
    // value is a view into stored, so stored has to outlive it. A setting of "/" ends up empty,
    // like no setting.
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
    auto* settings = engine::UserDefault::getInstance();
    const int port = settings->getIntegerForKey(kLookupPortKey, kDefaultLookupPort);
    if (port >= 1 && port <= 65535) return port;
    settings->logIgnored(kLookupPortKey, "not a port from 1 to 65535",
                         std::to_string(kDefaultLookupPort));
    return kDefaultLookupPort;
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

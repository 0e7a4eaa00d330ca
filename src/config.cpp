#include "src/config.h"

#include "engine/core/UserDefault.h"

namespace mora::config {
namespace {

std::string trimmed(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && blank(s[start])) ++start;
    s.erase(0, start);
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

std::string setting(const char* key) {
    return trimmed(engine::UserDefault::getInstance()->getStringForKey(key, ""));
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

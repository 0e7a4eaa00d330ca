/*
 * Reads the TLS settings into a value and decides which hosts count as the local machine.
 */
#include "native/net/ServerTrust.h"

#include <asio/ip/address.hpp>

#include "engine/core/UserDefault.h"
#include "engine/services/HttpClient.h"

namespace mora {

ServerTrust ServerTrust::fromSettings() {
    auto* settings = engine::UserDefault::getInstance();
    ServerTrust trust;
    trust.alwaysTls = settings->getStringForKey(kTlsSetting, "") == "always";
    trust.pinnedCertificate = engine::HttpClient::pinnedCertificate();
    return trust;
}

bool ServerTrust::isLoopback(const std::string& host) {
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (name == "localhost") return true;
    // A host name does not parse as an address, so ec is set and it counts as not loopback; no
    // name lookup is made.
    asio::error_code ec;
    auto address = asio::ip::make_address(name, ec);
    return !ec && address.is_loopback();
}

}  // namespace mora

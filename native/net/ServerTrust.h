#pragma once
// How the client trusts the login and game servers it talks to. Every address outside
// loopback is reached over TLS and its certificate verified: against the system's trust
// store, or, with the setting "server_certificate" naming a PEM file, against that one
// certificate alone (a self-hosted service). So a password never travels in clear text
// beyond the machine. On loopback (the embedded service) the link stays clear unless the
// setting "server_tls" is "always".
#include <string>

namespace mora {

class ServerTrust {
public:
    static constexpr const char* kTlsSetting = "server_tls";

    // Read from the settings; frame thread only.
    static ServerTrust fromSettings();
    // "localhost", 127.0.0.0/8 and ::1, with or without brackets.
    static bool isLoopback(const std::string& host);

    bool wantsTls(const std::string& host) const { return alwaysTls || !isLoopback(host); }

    bool alwaysTls = false;
    // The PEM file of the one certificate to accept; empty: the system's trust store.
    std::string pinnedCertificate;
};

}  // namespace mora

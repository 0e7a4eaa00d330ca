#pragma once
// Start-up configuration and the settings keys of the hosts the client talks to.
//
// "lookup_host" is the address-lookup host: a host name or address, optionally with its
// scheme ("updates.example", "https://lookup.example"); "lookup_port" its HTTP port
// (default 8080). "announcement_host" and "update_host" are base addresses with scheme and
// port ("http://127.0.0.1:8080"); left empty they fall back to the lookup host's address,
// since one HTTP port of the local service serves all three.
//
// When "lookup_host" is empty the client starts the local service inside its own process
// and sets all four for that run (startClient).
#include <string>

namespace mora::config {

// 0 no debug output, 1 less, 2 verbose.
inline constexpr int DEBUG = 2;

inline constexpr const char* kLookupHostKey = "lookup_host";
inline constexpr const char* kLookupPortKey = "lookup_port";
inline constexpr const char* kAnnouncementHostKey = "announcement_host";
inline constexpr const char* kUpdateHostKey = "update_host";
inline constexpr int kDefaultLookupPort = 8080;

// The stored lookup host, "" when none is configured.
std::string lookupHost();
int lookupPort();
// "http://host:port" of the lookup host (the scheme kept when the setting has one), "" when
// no lookup host is configured.
std::string lookupBaseUrl();
// Base addresses without a trailing '/', "" when none can be worked out.
std::string announcementHost();
std::string updateHost();

}  // namespace mora::config

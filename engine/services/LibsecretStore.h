#pragma once
// The password in the desktop's secret service (GNOME Keyring, KWallet) through libsecret,
// under the schema "org.mora.client.password", one item per account. Availability is
// probed once, with short D-Bus time-outs and without starting a bus, so a machine
// without a session bus or without a secret service answers "unavailable" at once.
#include <string>

#include "engine/services/SecretStore.h"

namespace engine {

class LibsecretStore : public SecretStore {
public:
    static constexpr const char* kSchemaName = "org.mora.client.password";

    LibsecretStore();

    std::optional<std::string> get(const std::string& account) override;
    bool set(const std::string& account, const std::string& secret) override;
    bool remove(const std::string& account) override;
    bool isAvailable() const override { return available_; }
    const char* name() const override { return "libsecret"; }
    // Why the store is unavailable ("" when it is available).
    const std::string& unavailableReason() const { return reason_; }

private:
    bool available_ = false;
    std::string reason_;
};

}  // namespace engine

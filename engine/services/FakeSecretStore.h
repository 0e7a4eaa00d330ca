/*
 * Keeps secrets in a map behind the SecretStore interface, and get, set and remove check
 * available_ first, so a refused get looks the same as a missing account.
 */
#pragma once
// In-memory secret store for tests; setAvailable(false) makes it refuse like a locked or
// absent service.
#include <map>

#include "engine/services/SecretStore.h"

namespace engine {

class FakeSecretStore : public SecretStore {
public:
    std::optional<std::string> get(const std::string& account) override {
        if (!available_) return std::nullopt;
        auto it = secrets_.find(account);
        if (it == secrets_.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& account, const std::string& secret) override {
        if (!available_) return false;
        secrets_[account] = secret;
        return true;
    }
    // Removing an unknown account still succeeds; false means only that the store is unavailable.
    bool remove(const std::string& account) override {
        if (!available_) return false;
        secrets_.erase(account);
        return true;
    }
    bool isAvailable() const override { return available_; }
    const char* name() const override { return "fake"; }

    // Leaves the stored secrets in place, so they can be read again once the store is available.
    void setAvailable(bool available) { available_ = available; }
    size_t size() const { return secrets_.size(); }

private:
    bool available_ = true;
    std::map<std::string, std::string> secrets_;
};

}  // namespace engine

#pragma once
// Where the saved password lives: the platform's secret service, or nowhere. Nothing else
// in the client may keep the password, and no implementation logs account secrets.
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual std::optional<std::string> get(const std::string& account) = 0;
    // False when the secret was not kept (the player will type it again next time).
    virtual bool set(const std::string& account, const std::string& secret) = 0;
    virtual bool remove(const std::string& account) = 0;
    // False for a store that keeps nothing.
    virtual bool isAvailable() const = 0;
    virtual const char* name() const = 0;

    // The secret service when one answers, else the store that keeps nothing. Chosen on
    // the first call.
    static SecretStore& instance();
    // Replaces the choice (tests inject a fake); nullptr makes the next instance() choose
    // again.
    static void setInstance(std::unique_ptr<SecretStore> store);
};

}  // namespace engine

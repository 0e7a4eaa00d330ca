#pragma once
// Used where no secret service answers: nothing is kept, so the player types the password
// at every login.
#include "engine/services/SecretStore.h"

namespace engine {

class NoSecretStore : public SecretStore {
public:
    std::optional<std::string> get(const std::string&) override { return std::nullopt; }
    bool set(const std::string&, const std::string&) override { return false; }
    bool remove(const std::string&) override { return true; }
    bool isAvailable() const override { return false; }
    const char* name() const override { return "none"; }
};

}  // namespace engine

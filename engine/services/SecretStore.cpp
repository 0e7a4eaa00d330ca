/*
 * Holds the one password store that the process uses, picked lazily by instance() and swapped by
 * setInstance(), both through slot().
 */
#include "engine/services/SecretStore.h"

#include "engine/core/Log.h"
#include "engine/services/LibsecretStore.h"
#include "engine/services/NoSecretStore.h"

namespace engine {
namespace {

std::unique_ptr<SecretStore>& slot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

}  // namespace

SecretStore& SecretStore::instance() {
    auto& s = slot();
    if (!s) {
        auto libsecret = std::make_unique<LibsecretStore>();
        if (libsecret->isAvailable()) {
            s = std::move(libsecret);
        } else {
            log("secret store: %s; the password will not be saved",
                libsecret->unavailableReason().c_str());
            s = std::make_unique<NoSecretStore>();
        }
    }
    return *s;
}

// The previous store is destroyed here, so a reference taken from instance() earlier must not be
// used afterwards.
void SecretStore::setInstance(std::unique_ptr<SecretStore> store) {
    slot() = std::move(store);
}

}  // namespace engine

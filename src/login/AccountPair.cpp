/*
 * Splits an account over two stores: the name goes to the user settings, the password to the
 * secret store under that name. Loading therefore has to find the name first, and checks the
 * lengths again before returning a pair.
 */
#include "src/login/AccountPair.h"

#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/services/SecretStore.h"

namespace mora {
namespace {

constexpr const char* kUsernameKey = "username";

}  // namespace

std::optional<std::string> AccountPair::savedName() {
    std::string name = engine::UserDefault::getInstance()->getStringForKey(kUsernameKey);
    if (!nameLongEnough(name)) return std::nullopt;
    return name;
}

std::optional<AccountPair> AccountPair::loadSaved() {
    std::optional<std::string> name = savedName();
    if (!name) return std::nullopt;
    AccountPair pair;
    pair.username = std::move(*name);
    std::optional<std::string> secret = engine::SecretStore::instance().get(pair.username);
    // Gives no pair at all here; a caller can still get the name from savedName().
    if (!secret) return std::nullopt;
    pair.password = std::move(*secret);
    if (!pair.valid()) return std::nullopt;
    return pair;
}

void AccountPair::save(const AccountPair& pair) {
    if (!pair.valid()) return;
    // Written before the password and kept even if the secret store refuses, so the name can still
    // be filled in next time.
    engine::UserDefault::getInstance()->setStringForKey(kUsernameKey, pair.username);
    if (!engine::SecretStore::instance().set(pair.username, pair.password))
        engine::log("login: the password was not kept, no secret store takes it");
}

}  // namespace mora

#pragma once
// The account name and password of the channels with accounts of the game's own. Lengths
// count bytes of UTF-8, so a Chinese character counts 3; exactly 4 and 6 bytes pass.
#include <optional>
#include <string>

namespace mora {

struct AccountPair {
    static constexpr size_t kMinNameBytes = 4;
    static constexpr size_t kMinPasswordBytes = 6;

    std::string username;
    std::string password;

    static bool nameLongEnough(const std::string& name) { return name.size() >= kMinNameBytes; }
    static bool passwordLongEnough(const std::string& password) {
        return password.size() >= kMinPasswordBytes;
    }
    bool valid() const { return nameLongEnough(username) && passwordLongEnough(password); }

    // The saved pair: the name from the settings store ("username"), the password from the
    // platform's secret store; nothing unless the two form a valid pair.
    static std::optional<AccountPair> loadSaved();
    // The saved account name when it is long enough, with or without a kept password.
    static std::optional<std::string> savedName();
    // Keeps a valid pair for the next start (the settings store is not flushed here).
    // The password goes only to the secret store; where none is available it is not kept.
    static void save(const AccountPair& pair);
};

}  // namespace mora

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

class Database;

// The gift codes operators add and the roles that used each. A code is matched byte for
// byte, blanks and case included. Without a number of uses a code serves every role once.
class GiftCodeStore {
public:
    // What a code may be, when added and when exchanged.
    static constexpr size_t kMaxCodeBytes = 64;
    static bool acceptableCode(std::string_view code);

    struct Code {
        std::string code;
        std::string award;
        std::optional<int64_t> usesLeft;
    };

    explicit GiftCodeStore(Database& db) : db_(db) {}

    // False when the code exists already.
    bool add(std::string_view code, std::string_view award, std::optional<int64_t> uses,
             int64_t now);
    std::optional<Code> find(std::string_view code);
    bool usedBy(std::string_view code, int64_t roleId);
    // Notes the role's use and takes one of the code's uses.
    void recordUse(std::string_view code, int64_t roleId, int64_t now);

private:
    Database& db_;
};

}  // namespace mserver

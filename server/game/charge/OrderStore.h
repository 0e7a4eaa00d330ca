#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

class Database;

// The recharge orders of the test payment channel in SQLite. An order's id is 32 random hex
// digits; it is open until a confirmation credits it, and credited once.
class OrderStore {
public:
    static constexpr size_t kIdLength = 32;

    struct Order {
        std::string orderId;
        int64_t roleId = 0;
        int64_t code = 0;
        std::string kind;
        int64_t price = 0;
        bool credited = false;
        int64_t createdAt = 0;
    };

    explicit OrderStore(Database& db) : db_(db) {}

    // A fresh, unguessable id.
    static std::string newId();
    // 32 lower-case hex digits.
    static bool wellFormedId(std::string_view id);

    void add(const Order& order);
    std::optional<Order> find(const std::string& orderId);
    // Moves an open order to credited; false, changing nothing, when it was not open. Run in
    // the transaction that delivers it, so the delivery and the move stand or fall together.
    bool markCredited(const std::string& orderId, int64_t now);

private:
    Database& db_;
};

}  // namespace mserver

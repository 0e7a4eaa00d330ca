/*
 * Keeps recharge orders in the charge_orders table and makes their ids. An order is added once,
 * looked up by id, and moved from open to credited by a conditional update whose row count tells
 * the caller whether it was the one to move it.
 */
#include "server/game/charge/OrderStore.h"

#include <sodium.h>

#include <algorithm>

#include "server/storage/Database.h"

namespace mserver {

namespace {
constexpr const char* kOpen = "open";
constexpr const char* kCredited = "credited";
}  // namespace

// Sixteen random bytes become 32 hex digits. sodium_bin2hex also writes a closing zero, hence the
// extra place in the buffer, and the string is cut to leave it out.
std::string OrderStore::newId() {
    unsigned char bytes[kIdLength / 2];
    randombytes_buf(bytes, sizeof bytes);
    char hex[kIdLength + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex, kIdLength);
}

// Upper-case digits are refused because newId writes lower case and the id is matched as text.
bool OrderStore::wellFormedId(std::string_view id) {
    return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void OrderStore::add(const Order& order) {
    db_.prepare(
           "INSERT INTO charge_orders(order_id, role_id, code, kind, price, state, created_at) "
           "VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(1, order.orderId)
        .bind(2, order.roleId)
        .bind(3, order.code)
        .bind(4, order.kind)
        .bind(5, order.price)
        .bind(6, order.credited ? kCredited : kOpen)
        .bind(7, order.createdAt)
        .execute();
}

std::optional<OrderStore::Order> OrderStore::find(const std::string& orderId) {
    auto st = db_.prepare(
        "SELECT role_id, code, kind, price, state, created_at FROM charge_orders "
        "WHERE order_id = ?");
    st.bind(1, orderId);
    if (!st.step()) return std::nullopt;
    // Columns count from 0 while bind counts from 1. A state other than the credited text reads as
    // not credited.
    return Order{orderId,          st.columnInt(0), st.columnInt(1),
                 st.columnText(2), st.columnInt(3), st.columnText(4) == kCredited,
                 st.columnInt(5)};
}

bool OrderStore::markCredited(const std::string& orderId, int64_t now) {
    db_.prepare(
           "UPDATE charge_orders SET state = ?, credited_at = ? WHERE order_id = ? AND state = ?")
        .bind(1, kCredited)
        .bind(2, now)
        .bind(3, orderId)
        .bind(4, kOpen)
        .execute();
    // Counts the rows of the update just run, so no other statement may come between. It is 0 for
    // an unknown id as well as for an order already credited.
    return db_.changes() == 1;
}

}  // namespace mserver

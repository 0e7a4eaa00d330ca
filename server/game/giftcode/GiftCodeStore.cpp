/*
 * Keeps gift codes in two SQLite tables: gift_codes holds the award text and the uses left,
 * gift_code_uses a row for each recorded use. The exchange looks a code up with find, asks usedBy,
 * and only then calls recordUse, which repeats neither check. No method here opens a transaction,
 * so a caller that needs the sequence to hold together opens one around it.
 */
#include "server/game/giftcode/GiftCodeStore.h"

#include <sqlite3.h>

#include "server/net/TextRules.h"
#include "server/storage/Database.h"

namespace mserver {

// The limit counts bytes, not characters: 21 Chinese characters of three bytes each take 63 and
// fit, 22 take 66 and do not.
bool GiftCodeStore::acceptableCode(std::string_view code) {
    return !code.empty() && code.size() <= kMaxCodeBytes && TextRules::validUtf8(code);
}

bool GiftCodeStore::add(std::string_view code, std::string_view award, std::optional<int64_t> uses,
                        int64_t now) {
    auto st = db_.prepare(
        "INSERT INTO gift_codes(code, award, uses_left, created_at) VALUES(?, ?, ?, ?)");
    st.bind(1, code).bind(2, award);
    if (uses) {
        st.bind(3, *uses);
    } else {
        st.bindNull(3);
    }
    st.bind(4, now);
    // The insert itself detects a duplicate through the constraint, so no lookup is needed before
    // it.
    return st.execute() != SQLITE_CONSTRAINT;
}

std::optional<GiftCodeStore::Code> GiftCodeStore::find(std::string_view code) {
    auto st = db_.prepare("SELECT code, award, uses_left FROM gift_codes WHERE code = ?");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    Code found{st.columnText(0), st.columnText(1), std::nullopt};
    if (!st.columnIsNull(2)) found.usesLeft = st.columnInt(2);
    return found;
}

bool GiftCodeStore::usedBy(std::string_view code, int64_t roleId) {
    auto st = db_.prepare("SELECT 1 FROM gift_code_uses WHERE code = ? AND role_id = ?");
    st.bind(1, code).bind(2, roleId);
    return st.step();
}

void GiftCodeStore::recordUse(std::string_view code, int64_t roleId, int64_t now) {
    db_.prepare("INSERT INTO gift_code_uses(code, role_id, used_at) VALUES(?, ?, ?)")
        .bind(1, code)
        .bind(2, roleId)
        .bind(3, now)
        .execute();
    // A code with 1 use left drops to 0, which the exchange refuses from then on. NULL means no
    // limit and is left alone.
    db_.prepare(
           "UPDATE gift_codes SET uses_left = uses_left - 1 WHERE code = ? AND uses_left IS NOT "
           "NULL")
        .bind(1, code)
        .execute();
}

}  // namespace mserver

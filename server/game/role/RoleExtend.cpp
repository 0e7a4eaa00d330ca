/*
 * Keeps numbers as decimal text in the record's "extend" object: set() writes the text, number()
 * parses it back, and merge() puts named keys into an answer's difference.
 */
#include "server/game/role/RoleExtend.h"

#include <string>

#include "server/game/RoleMerge.h"

namespace mserver {

using nlohmann::json;

namespace {

constexpr int64_t kMaxNumber = int64_t{1} << 53;
// The length of 2^53 itself (9007199254740992), so the sum in number() cannot overflow 64 bits
// before the range check at its end.
constexpr size_t kMaxDigits = 16;

}  // namespace

int64_t RoleExtend::number(const json& record, const char* key) {
    auto ext = record.find("extend");
    if (ext == record.end() || !ext->is_object()) return 0;
    auto it = ext->find(key);
    if (it == ext->end() || !it->is_string()) return 0;
    const std::string& text = it->get_ref<const std::string&>();
    if (text.empty() || text.size() > kMaxDigits) return 0;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxNumber ? value : 0;
}

void RoleExtend::set(json& record, const char* key, int64_t value) {
    json& ext = record["extend"];
    if (!ext.is_object()) ext = json::object();
    ext[key] = std::to_string(value);
}

json RoleExtend::merge(const json& before, const json& after,
                       std::initializer_list<const char*> keys) {
    json out = RoleMerge::between(before, after);
    // at() throws when after lacks the key, so the caller sets each named key first.
    for (const char* key : keys) out["extend"][key] = after.at("extend").at(key);
    return out;
}

}  // namespace mserver

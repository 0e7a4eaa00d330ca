/*
 * Compares two role records and keeps only what is new or different, going one level deeper for
 * "extend".
 */
#include "server/game/RoleMerge.h"

namespace mserver {

using nlohmann::json;

// With level 4 and vip 1 before, level 5 and vip 1 after, the result is {"level": 5}. Fields
// missing from after are not reported.
json RoleMerge::between(const json& before, const json& after) {
    json out = json::object();
    for (const auto& [key, value] : after.items()) {
        auto old = before.find(key);
        if (key == "extend" && value.is_object()) {
            json ext = json::object();
            for (const auto& [k, v] : value.items()) {
                if (old == before.end() || !old->is_object() || !old->contains(k) ||
                    (*old)[k] != v) {
                    ext[k] = v;
                }
            }
            if (!ext.empty()) out["extend"] = std::move(ext);
        } else if (old == before.end() || *old != value) {
            out[key] = value;
        }
    }
    return out;
}

}  // namespace mserver

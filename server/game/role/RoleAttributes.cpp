#include "server/game/role/RoleAttributes.h"

#include <algorithm>
#include <array>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/role/ClassGrowth.h"
#include "server/game/role/RoleFactory.h"
#include "shared/equip/Attribute.h"

namespace mserver {
namespace {

using mshared::Attribute;
using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

}  // namespace

void RoleAttributes::recompute(json& record, const json& state, const EquipTables& equipment) {
    const auto occupation = StoredJson::findInteger(record, "occupation");
    const auto level = StoredJson::findInteger(record, "level");
    if (!occupation || !level || *occupation < 1 || *occupation > 3 || *level < 1 ||
        *level > INT32_MAX) {
        return;
    }
    auto growth = ClassGrowth::attributes(static_cast<int>(*occupation), static_cast<int>(*level));
    if (!growth) return;

    std::array<int64_t, Attribute::Count> sum{};
    for (int a = 0; a < Attribute::Count; ++a) {
        sum[static_cast<size_t>(a)] =
            StoredJson::integer(*growth, std::string(Attribute::recordKey(a)).c_str());
    }
    if (auto worn = state.find("wearEquip"); worn != state.end() && worn->is_array()) {
        for (const auto& piece : *worn) {
            for (const auto& line : equipment.lines(piece)) {
                if (line.attr) sum[static_cast<size_t>(*line.attr)] += line.value;
            }
        }
    }
    // Honour and the kill value are earned, not grown or worn: they stay as the role holds
    // them, or every wear and level-up would wipe a kill value that only a wash may lower.
    for (int a : {Attribute::Honor, Attribute::Kill}) {
        sum[static_cast<size_t>(a)] =
            StoredJson::integer(record, std::string(Attribute::recordKey(a)).c_str());
    }
    for (int a = 0; a < Attribute::Count; ++a) {
        record[std::string(Attribute::recordKey(a))] =
            std::clamp<int64_t>(sum[static_cast<size_t>(a)], 0, kWireMax);
    }
    record["power"] = std::min(RoleFactory::power(record), kWireMax);
}

}  // namespace mserver

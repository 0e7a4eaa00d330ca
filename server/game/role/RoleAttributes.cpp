#include "server/game/role/RoleAttributes.h"

#include <algorithm>
#include <array>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/role/ClassGrowth.h"
#include "server/game/role/RoleFactory.h"
#include "server/game/soul/SoulTables.h"
#include "shared/equip/Attribute.h"

namespace mserver {
namespace {

using mshared::Attribute;
using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

// The tripod's six attributes and the role's that each raises: attack and defence count for
// every kind, so each class gains from them.
struct TripodShare {
    const char* key;
    std::array<Attribute::Id, 3> into;
    int count;
};
constexpr TripodShare kTripodShares[] = {
    {"hp", {Attribute::Hp}, 1},
    {"mp", {Attribute::Mp}, 1},
    {"attack_min", {Attribute::PAttackMin, Attribute::MAttackMin, Attribute::TAttackMin}, 3},
    {"attack_max", {Attribute::PAttackMax, Attribute::MAttackMax, Attribute::TAttackMax}, 3},
    {"defence_min", {Attribute::PDefenceMin, Attribute::MDefenceMin, Attribute::TDefenceMin}, 3},
    {"defence_max", {Attribute::PDefenceMax, Attribute::MDefenceMax, Attribute::TDefenceMax}, 3},
};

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
    if (auto tripod = state.find("tripod"); tripod != state.end() && tripod->is_object()) {
        for (const auto& share : kTripodShares) {
            const int64_t value =
                std::clamp<int64_t>(StoredJson::integer(*tripod, share.key), 0, kWireMax);
            for (int i = 0; i < share.count; ++i) sum[static_cast<size_t>(share.into[i])] += value;
        }
    }
    // Luck from blessing oils is the share the oils left in the state (StrengthenFeature).
    sum[Attribute::Luck] += std::max<int64_t>(StoredJson::integer(state, "blessedLuck"), 0);
    // Worn souls last: their spirit properties are shares of what the rest adds up to.
    if (const SoulTables* souls = equipment.souls()) {
        const auto share = souls->wornShare(state, equipment, sum);
        for (size_t a = 0; a < sum.size(); ++a) sum[a] += share[a];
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

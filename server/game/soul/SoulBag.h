#pragma once
// Finding a role's souls in its state: the soul bag ("soulBag") and the souls worn
// ("wearSoul"), each a list of stored souls keyed by "serverId".
#include <cstdint>
#include <nlohmann/json.hpp>

namespace mserver::SoulBag {

inline constexpr const char* kBag = "soulBag";
inline constexpr const char* kWorn = "wearSoul";

// The soul of that server id in the list, or its end.
nlohmann::json::iterator byServerId(nlohmann::json& list, int64_t serverId);
// Why a soul is not in the soul bag: worn, or the role has no such soul.
int notInBag(nlohmann::json& state, int64_t serverId);
// Whether the soul bag takes that many more souls (always, for none: a credit without souls
// never waits on the bag).
bool hasRoomFor(const nlohmann::json& record, const nlohmann::json& state, int64_t souls);

}  // namespace mserver::SoulBag

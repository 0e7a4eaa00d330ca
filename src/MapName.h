#pragma once
// What a map id stands for, the same way on every screen: an id below the store's map count
// is an ordinary map index, an id of 101 or more a PK map (its name is the PK map name of
// id - 101), and anything else is no map at all.
#include <optional>
#include <string>

namespace mora {

enum class MapIdKind { Ordinary, PK, None };

inline constexpr int kFirstPKMapId = 101;

MapIdKind mapIdKind(int mapId);
// Empty for an id that names no map, and for a map the tables do not know.
std::optional<std::string> mapNameOf(int mapId);

}  // namespace mora

#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace mserver {

// The fighting attributes of each class by level: a base at level 1 and a gain per level.
// The client never reads these (the role record carries them), so they are the service's
// own rule rather than one of the shared tables.
class ClassGrowth {
public:
    // Every fighting field of the role record, for classes 1 to 3 and levels from 1.
    static std::optional<nlohmann::json> attributes(int occupation, int level);
};

}  // namespace mserver

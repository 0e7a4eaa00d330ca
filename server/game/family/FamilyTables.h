#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace mserver {

// The family's tables: its levels (family.json, which the client reads too) and the service's
// own founding rules (family_rules.json).
class FamilyTables {
public:
    struct Level {
        int level = 0;
        int64_t limitCount = 0;
        int64_t experience = 0;  // to leave the level; 0 at the top
    };

    // Empty, with the file and the fault in error, when one cannot be used: the levels must
    // run from 1 without a gap.
    static std::optional<FamilyTables> load(const std::filesystem::path& dir, std::string& error);

    // nullptr outside the table.
    const Level* level(int64_t level) const;
    // The role level that founding and applying need, and the gems founding costs.
    int64_t openLevel() const { return openLevel_; }
    int64_t foundGems() const { return foundGems_; }

private:
    std::map<int64_t, Level> levels_;
    int64_t openLevel_ = 0;
    int64_t foundGems_ = 0;
};

}  // namespace mserver

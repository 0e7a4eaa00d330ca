#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/game/fight/BattleRules.h"

namespace mserver {

// The elite bosses: the 24 rows of boss.json, which the client reads too (name, level, drop
// string), with each boss's fighter values, and the service's own purchase rules
// (boss_rules.json).
class BossTables {
public:
    static constexpr int kBossCount = 24;

    struct Drop {
        int toolsId = 0;
        int64_t count = 0;
        int64_t chance = 0;  // out of 10000
    };
    struct Boss {
        int number = 0;
        BattleRules::Monster fighter;  // its id is the monster whose picture the fight shows
        std::vector<Drop> drops;
    };

    // Empty, with the file and the fault in error, when one cannot be used: every boss from
    // 1 to 24 once, each drop a tools item of tools.json with a count and a chance.
    static std::optional<BossTables> load(const std::filesystem::path& dir, std::string& error);

    // nullptr off the ladder.
    const Boss* boss(int64_t number) const;
    int64_t challengePrice() const { return challengePrice_; }
    int64_t dailyPurchases() const { return dailyPurchases_; }

private:
    std::map<int64_t, Boss> bosses_;
    int64_t challengePrice_ = 0;
    int64_t dailyPurchases_ = 0;
};

}  // namespace mserver

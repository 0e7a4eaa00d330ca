#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shared/award/AwardScan.h"

namespace mserver {

class FightRandom;

// The soul shop's draws (soul_draw.json): what each draw kind costs in soul tokens or gems
// and how many souls it draws, and for each family (1 trial, 2 pray) the soul kinds by
// weight and the extra award entry that a single draw may bring: tools, gems or gold.
class SoulDrawTable {
public:
    struct Draw {
        int buyType = 0;
        int family = 0;
        int souls = 0;
        int64_t tokens = 0;
        int64_t gems = 0;
    };
    struct Weighted {
        mshared::AwardEntry award;  // a soul kind as {5, soul id, 1}
        int64_t weight = 0;
    };
    struct Family {
        std::vector<Weighted> souls;
        int64_t extraChance = 0;  // in 10000
        std::vector<Weighted> extras;
    };

    // Empty, with the fault in error, when the table is missing or broken.
    static std::optional<SoulDrawTable> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<SoulDrawTable> fromJson(const nlohmann::json& table, std::string& error);

    // nullptr for a kind without a row.
    const Draw* draw(int buyType) const;
    // A soul id of the draw's family, by weight.
    int drawSoul(const Draw& draw, FightRandom& random) const;
    // The extra entry of a single draw, when chance brings one; never for a larger draw.
    std::optional<mshared::AwardEntry> drawExtra(const Draw& draw, FightRandom& random) const;

private:
    std::map<int, Draw> draws_;
    std::map<int, Family> families_;
};

}  // namespace mserver

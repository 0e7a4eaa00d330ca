#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/game/soul/SoulTables.h"
#include "shared/award/AwardScan.h"

namespace mserver {

class FightRandom;

// What the tools requests take from res/config: the usable items of tools.json with their
// contents, the compounds of soul_compound.json (how many fragments make which soul) and the
// soul kinds of dict_soul.json a new soul starts from.
class ToolsTables {
public:
    struct Content {
        mshared::AwardEntry entry;
        // None: given every time; else one of the weighted entries is drawn per piece.
        std::optional<int64_t> weight;
    };
    struct Item {
        int id = 0;
        int type = 0;  // 2 = can be used
        int level = 0;
        std::vector<Content> contents;
    };
    struct Compound {
        int toolsId = 0;
        int64_t count = 0;
        int soulId = 0;
    };
    using Soul = SoulTables::Kind;

    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<ToolsTables> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<ToolsTables> fromJson(const nlohmann::json& tools,
                                               const nlohmann::json& compounds,
                                               const nlohmann::json& souls, std::string& error);

    // nullptr for an id without a row.
    const Item* item(int toolsId) const;
    const Compound* compound(int toolsId) const;
    const Soul* soul(int soulId) const;

    // What one piece of the item gives: every unweighted entry, and one of the weighted
    // ones drawn by weight.
    std::vector<mshared::AwardEntry> roll(const Item& item, FightRandom& random) const;
    // A new soul of the kind at level 0: its basic properties the first kinds the table
    // gives it, its random ones drawn among the kinds with a value, no kind twice.
    nlohmann::json newSoul(const Soul& soul, int64_t serverId, FightRandom& random) const;

private:
    std::map<int, Item> items_;
    std::map<int, Compound> compounds_;
    std::map<int, Soul> souls_;
};

}  // namespace mserver

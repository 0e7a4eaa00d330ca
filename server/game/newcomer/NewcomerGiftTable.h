#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The newcomer gifts (xinshouhaoli.json, the table the client ships too): tiers in the order
// they are claimed, each with its wait in seconds from "online_gift_time" and its award.
class NewcomerGiftTable {
public:
    struct Tier {
        int64_t wait = 0;
        std::string text;
        GiftAward award;
    };

    // Every row must have a wait from 0 and an award that a gift can give.
    static std::optional<NewcomerGiftTable> load(const std::filesystem::path& dir,
                                                 std::string& error);

    int tiers() const { return static_cast<int>(tiers_.size()); }
    // Tier n (from 1), or null.
    const Tier* tier(int64_t n) const;

private:
    std::vector<Tier> tiers_;
};

}  // namespace mserver

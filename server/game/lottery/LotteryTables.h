#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The lottery wheel's tables: the slots of lottery.json, shipped with the client too (the
// first entry of each row's award is the prize), and lottery_rules.json, the service's own:
// the free draws a day, the gem price of a paid draw and a weight per slot.
class LotteryTables {
public:
    struct Slot {
        int id = 0;
        GiftAward prize;
        int64_t weight = 0;
    };

    // Every row must read whole, with a prize a gift can give, and the weights must be one
    // per row, none negative and not all 0.
    static std::optional<LotteryTables> load(const std::filesystem::path& dir, std::string& error);

    const std::vector<Slot>& slots() const { return slots_; }
    int64_t freeDraws() const { return freeDraws_; }
    int64_t drawPrice() const { return drawPrice_; }
    int64_t totalWeight() const { return totalWeight_; }
    // The slot (from 1) that a number in [1, totalWeight()] falls on.
    int slotAt(int64_t mark) const;

private:
    std::vector<Slot> slots_;
    int64_t freeDraws_ = 0;
    int64_t drawPrice_ = 0;
    int64_t totalWeight_ = 0;
};

}  // namespace mserver

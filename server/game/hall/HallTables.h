#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The activity hall's tables: the award rows of activity_award.json, the activities' windows
// of activity_time.json (seconds after the game server's opening) and the two month cards'
// daily gems (the "getGem" of charge.json's month_card tiers, the card of 250 first).
class HallTables {
public:
    static constexpr int kFund = 100, kCharge = 101, kConsume = 102, kLogin = 103;
    static constexpr int kActivities[] = {kFund, kCharge, kConsume, kLogin};

    struct Row {
        int64_t id = 0;
        int activityId = 0;
        int64_t condition = 0;
        GiftAward award;
    };
    // An activity without a window is always open.
    struct Window {
        int64_t start = 0;  // seconds after the opening
        int64_t end = 0;
    };

    static std::optional<HallTables> load(const std::filesystem::path& dir, std::string& error);

    const std::vector<Row>& rows() const { return rows_; }
    const Row* row(int64_t id) const;
    std::optional<Window> window(int activityId) const;
    // The daily gems of the card at that index (0 the card of 250, 1 the card of 500).
    int64_t dailyGems(int index) const { return dailyGems_[index]; }

private:
    std::vector<Row> rows_;
    std::vector<std::pair<int, Window>> windows_;
    int64_t dailyGems_[2] = {0, 0};
};

}  // namespace mserver

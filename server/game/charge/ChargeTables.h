#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

// The recharge tiers of res/config/charge.json and the VIP levels of vip.json, as the
// payment and the VIP gifts read them.
class ChargeTables {
public:
    struct Tier {
        std::string kind;  // "gem", "month_card", "family_card"
        int index = 0;     // its place among the tiers of its kind
        int64_t code = 0;
        int64_t money = 0;  // whole yuan
        int64_t gems = 0;
        int64_t bonus = 0;
        bool doubleGive = false;
    };
    struct VipLevel {
        int64_t level = 0;
        int64_t maxExp = 0;  // the points at which the level rises to the next
        int64_t itemId = 0;
        int64_t discountPrice = 0;
    };

    // Empty, with the reason in error, when a table is missing or a row unusable.
    static std::optional<ChargeTables> load(const std::filesystem::path& dir, std::string& error);

    const Tier* tierByCode(int64_t code) const;
    // The level whose gift is that tools id.
    const VipLevel* vipByItem(int64_t itemId) const;
    // The level of that many VIP points, from the role's present level up: each level rises
    // once its maxExp is reached, the last one never.
    int64_t vipLevelFor(int64_t level, int64_t points) const;

private:
    std::vector<Tier> tiers_;
    std::vector<VipLevel> vip_;  // by level from 0
};

}  // namespace mserver

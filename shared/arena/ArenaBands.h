#pragma once
// The arena's reward bands (res/config/arena_rewards.json), as the arena screen shows them and
// the service credits the challenge reward: each band holds the ranks up to its upper bound,
// the first band that holds a rank wins. A rank below 1 or past the last bound is in no band
// and is worth nothing.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mshared {

class ArenaBands {
public:
    struct Band {
        int upTo = 0;
        int stones = 0;    // 黑铁矿石 for beating a role of this rank
        int gems = 0;      // the rank reward: 元宝
        int tiangong = 0;  // 天工神石
        int yinhun = 0;    // 引魂丹
        bool operator==(const Band&) const = default;
    };

    // Rows with rising upper bounds and counts of 0 or more; empty with the reason otherwise.
    static std::optional<ArenaBands> fromJson(const nlohmann::json& rows, std::string& error);

    // The band of a rank; a band of zeros outside the table.
    Band of(long long rank) const;

    const std::vector<Band>& bands() const { return bands_; }

private:
    std::vector<Band> bands_;
};

}  // namespace mshared

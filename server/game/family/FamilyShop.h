#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace mserver {

// The family shop of family_shop.json: a pool of offers for each of the seven slots, and
// each member's draw of one offer per slot. The draw lives in the role's state under
// "familyShop" with the server day it was drawn on, so the day change draws anew when the
// role next asks, without anything running at midnight. Offer ids count up per role, so an
// id of an earlier draw never names an offer of the present one.
class FamilyShop {
public:
    static constexpr int kSlots = 7;

    struct Offer {
        std::string item;  // an award string of one tools or equipment entry
        int64_t contribute = 0;
    };
    // One offer of a role's draw, as its state keeps it.
    struct Drawn {
        int64_t id = 0;
        int slot = 0;  // 1..7: open from that family level on
        Offer offer;
        bool bought = false;
    };

    // Empty, with the fault in error, when the file cannot be used: every slot needs offers,
    // each one entry of tools or equipment that the tables know, with a price that fits
    // the wire.
    static std::optional<FamilyShop> load(const std::filesystem::path& dir, std::string& error);

    int64_t refreshGems() const { return refreshGems_; }

    // The role's draw of that day; a draw of an earlier day (or none, or a broken one) is
    // replaced by a new one first.
    std::vector<Drawn> today(nlohmann::json& state, int64_t day, std::mt19937_64& rng) const;
    // A new draw in place of the present one; where a slot's pool allows, each slot offers
    // something else than before.
    std::vector<Drawn> redraw(nlohmann::json& state, int64_t day, std::mt19937_64& rng) const;
    static void markBought(nlohmann::json& state, int64_t offerId);

    // The "familyShop" change of the answers.
    static nlohmann::json wire(const std::vector<Drawn>& draw);

private:
    std::vector<Drawn> draw(nlohmann::json& state, int64_t day, std::mt19937_64& rng,
                            const std::vector<Drawn>& before) const;

    std::array<std::vector<Offer>, kSlots> pools_;
    int64_t refreshGems_ = 0;
};

}  // namespace mserver

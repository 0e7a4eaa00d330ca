#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

// The offers of the discount shop, discount_shop.json: an id, a title, the tools sold one
// piece at a time, how many a role may buy in a day and the price before and after the
// discount, in gems. A role is offered a few of them each service day.
class DiscountPool {
public:
    struct Offer {
        int id = 0;
        std::string name;
        int toolsId = 0;
        int64_t limit = 0;
        int64_t price = 0;
        int64_t discountPrice = 0;
    };

    static std::optional<DiscountPool> load(const std::filesystem::path& dir, std::string& error);

    const std::vector<Offer>& offers() const { return offers_; }
    const Offer* byId(int64_t id) const;

private:
    std::vector<Offer> offers_;
};

}  // namespace mserver

#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mserver {

// The daily counts of a role (free boss challenges, quick battles and the like) given back at
// the server's day change, by daily_reset.json. The change is applied when the role is next
// seen, never twice in one day.
class DailyReset {
public:
    static std::optional<DailyReset> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<DailyReset> fromJson(const nlohmann::json& table, std::string& error);

    // The number of the server's day of an epoch second.
    int64_t day(int64_t now) const;
    // The seconds since the start of that day (0 to 86399).
    int64_t secondOfDay(int64_t now) const;
    // True when the day changed since the role's last reset and the counts were given back.
    bool apply(nlohmann::json& record, nlohmann::json& state, int64_t now) const;

private:
    int64_t utcOffset_ = 0;
    nlohmann::json record_ = nlohmann::json::object();
    nlohmann::json extend_ = nlohmann::json::object();
};

}  // namespace mserver

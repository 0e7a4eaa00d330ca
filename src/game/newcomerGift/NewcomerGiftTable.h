#pragma once
// The newcomer gifts shipped with the client (res/config/xinshouhaoli.json): five tiers in
// the order they are claimed, each with its wait in seconds from "online_gift_time" and its
// award string. The hub's countdown and the newcomer popup read it.
#include <optional>
#include <string>

namespace mora {

class NewcomerGiftTable {
public:
    static constexpr const char* kTable = "xinshouhaoli";
    static constexpr int kTiers = 5;

    struct Tier {
        long long wait = 0;
        std::string award;
    };
    // Tier n (from 1); nothing when the table lacks the row or cannot give its wait.
    static std::optional<Tier> tier(int n);
};

}  // namespace mora

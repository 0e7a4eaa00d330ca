#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mserver {

class Database;

// The city war in SQLite: each family's registration for the coming war (its city, the order
// it registered in, the members who joined) and, per game server, the last war fought.
class FamilyWarStore {
public:
    static constexpr int kCities = 3;

    struct Registered {
        int64_t familyId = 0;
        std::string name;
        int city = 0;
        std::vector<int64_t> actors;  // in the order they joined
    };
    // The last war fought on a game server; foughtAt 0 while none was.
    struct War {
        int64_t foughtAt = 0;
        std::array<int64_t, kCities> holders{};
        // Per city, the families registered for it as {"familyId","name"}, and its matches.
        nlohmann::json entrants = nlohmann::json::array(
            {nlohmann::json::array(), nlohmann::json::array(), nlohmann::json::array()});
        nlohmann::json matches = entrants;
    };

    explicit FamilyWarStore(Database& db) : db_(db) {}

    // The families of the server registered for the coming war, in registration order.
    std::vector<Registered> registered(int serverId);
    void registerFor(int64_t familyId, int city);
    void setActors(int64_t familyId, const std::vector<int64_t>& actors);
    // When the role joined its family; 0 when it is in none.
    int64_t joinedAt(int64_t roleId);
    void setPaid(int64_t roleId);

    War war(int serverId);
    // Stores the war fought and starts the next one: the server's registrations and salary
    // marks go. Runs inside the caller's transaction.
    void saveWar(int serverId, const War& war);

    static std::string joinIds(const std::vector<int64_t>& ids);
    // The decimal ids of a comma-joined text; what does not read as one is left out.
    static std::vector<int64_t> splitIds(const std::string& text);

private:
    Database& db_;
};

}  // namespace mserver

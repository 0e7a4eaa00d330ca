#pragma once
// The PK and exploration data handler (mora::pkHandler): the eight PK cities of the static
// table res/config/exploration_map, the chosen target, and the PK requests. It hears
// "Get_PK_Player" and "Get_PK_Record".
#include <optional>
#include <string>
#include <vector>

#include "src/DataHandler.h"

namespace mora {

class PKMapDataHandler : public DataHandler {
public:
    struct City {
        int id = 0;  // 111 to 118
        std::string name;
        int level = 0;       // level needed
        int fight = 0;       // power needed
        std::string reward;  // weighted award string, shown as a preview
    };

    static PKMapDataHandler* getInstance();
    static void destroyInstance();

    const std::vector<City>& getPKMapInfoList() const { return cities_; }
    void requestPKPlayerList();
    void setFightPlayerId(int roleId) { target_ = roleId; }
    std::optional<int> getFightPlayerId() const { return target_; }
    // Attacks the chosen player; nothing when none is chosen.
    void requestFightPlayer();

    // The city rows of the table, in row order; unusable rows are logged and skipped.
    static std::vector<City> readCities();

private:
    PKMapDataHandler();
    // The candidate and record lists are read from the store's PK records, which come with
    // the PK screens; until then there is nothing to copy.
    void onPKPlayer() {}
    void onPKRecord() {}

    std::vector<City> cities_;
    std::optional<int> target_;
};

}  // namespace mora

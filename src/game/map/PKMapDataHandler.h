#pragma once
// The PK and exploration data handler (mora::pkHandler): the eight PK cities of the static
// table res/config/exploration_map, the PK candidates and records of the last answers, the
// chosen target, and the PK requests. It hears "Get_PK_Player" and "Get_PK_Record" and tells
// the screens "Update_PlayerList" and "Update_PKRecord" from inside those listeners.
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

    // Plain copies of the store's records, so that no screen keeps a native one.
    struct Player {
        int id = 0;  // role id
        int level = 0;
        int power = 0;
        int occupation = 0;
        int sex = 0;
        int pkValue = 0;
        int isInProtect = 0;  // 1 protected
        std::string name;
        std::string familyName;
    };
    struct Record {
        int pkType = 0;
        int equipId = 0;  // 0 none
        int mapId = 0;
        std::string name;  // the other player
        int dropTime = 0;
        int currentTime = 0;
        int equipColor = 0;
    };

    static PKMapDataHandler* getInstance();
    static void destroyInstance();

    const std::vector<City>& getPKMapInfoList() const { return cities_; }
    void requestPKPlayerList();
    void requestBuyPKCount();
    void requestFightInfo();
    void setFightPlayerId(int roleId) { target_ = roleId; }
    std::optional<int> getFightPlayerId() const { return target_; }
    // Attacks the chosen player; nothing when none is chosen.
    void requestFightPlayer();

    const std::vector<Player>& getPlayerList() const { return players_; }
    int getPlayerListSize() const { return static_cast<int>(players_.size()); }
    const std::vector<Record>& getRecordList() const { return records_; }
    int getRecordListSize() const { return static_cast<int>(records_.size()); }

    // The city rows of the table, in row order; unusable rows are logged and skipped.
    static std::vector<City> readCities();

private:
    PKMapDataHandler();
    void onPKPlayer();
    void onPKRecord();

    std::vector<City> cities_;
    std::vector<Player> players_;
    std::vector<Record> records_;
    std::optional<int> target_;
};

}  // namespace mora

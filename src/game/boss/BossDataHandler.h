#pragma once
// The elite bosses' data handler (mora::bossHandler): remembers the boss of the next fight,
// sends it and the purchase of a challenge, and reads a boss's drop list. It hears no
// events.
#include <optional>
#include <string_view>
#include <vector>

#include "src/DataHandler.h"

namespace mora {

class BossDataHandler : public DataHandler {
public:
    struct Drop {
        int id = 0;  // tools id
        int itemCount = 0;
        bool operator==(const Drop&) const = default;
    };

    static BossDataHandler* getInstance();
    static void destroyInstance();

    void setFightBossId(int number) { fightBossId_ = number; }
    std::optional<int> getFightBossId() const { return fightBossId_; }
    // Sends the remembered boss's fight; nothing when none is remembered.
    void requestFightBoss();
    // Buys one more boss challenge; the answer is "Buy_Boss_Number".
    void requestBuyBossChanllengeNumber();
    // The drops of a boss drop string in order, without their probabilities.
    static std::vector<Drop> getItemList(std::string_view dropText);

private:
    BossDataHandler() = default;

    std::optional<int> fightBossId_;
};

}  // namespace mora

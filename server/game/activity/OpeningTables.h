#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The server-opening events' tables, shipped with the client too: the seven-day tasks
// (seven_day.json: places per game server, the award type, the shown condition and the
// service's own condition under "need") and the opening-event awards (open_activity.json:
// type 1 days with a recharge, 2 gems recharged, 3 gems spent, 4 level place, 5 arena place).
class OpeningTables {
public:
    // What a seven-day task asks of the role.
    enum class Need { Level, Power, Vip, Bosses };
    struct Task {
        int id = 0;
        int64_t places = 0;
        int awardType = 1;
        Need need = Need::Level;
        int64_t needValue = 0;
        GiftAward award;
    };
    enum Type { RechargeDays = 1, Recharged = 2, Spent = 3, LevelPlace = 4, ArenaPlace = 5 };
    struct Award {
        int id = 0;
        int type = 0;
        int64_t condition = 0;
        int awardType = 1;
        GiftAward award;
    };

    // Every row must read whole, with ids unique within its table and awards a gift can give.
    static std::optional<OpeningTables> load(const std::filesystem::path& dir, std::string& error);

    const std::vector<Task>& tasks() const { return tasks_; }
    const Task* task(int64_t id) const;
    const Award* award(int64_t id) const;

private:
    std::vector<Task> tasks_;
    std::vector<Award> awards_;
};

}  // namespace mserver

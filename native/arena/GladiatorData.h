/*
 * Reads one arena entry from JSON into an object that has no setters, so an entry changes only by
 * being replaced with a newly read one. ArenaChanges passes fromJson as the element reader for the
 * store's list.
 */
#pragma once
// An arena opponent or a ranking entry; both share one list in the store.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class GladiatorData : public engine::Ref {
public:
    static engine::RefPtr<GladiatorData> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<GladiatorData> g(new GladiatorData());
        // The chain stops at the first field of the wrong kind, and the half-filled object is then
        // dropped. A missing key is no failure: it leaves the default below, so an empty object
        // reads as rank 0 with an empty name.
        bool ok = JsonRead::field(value, "ranking", g->ranking_) &&
                  JsonRead::field(value, "roleId", g->roleId_) &&
                  JsonRead::field(value, "name", g->name_) &&
                  JsonRead::field(value, "level", g->level_) &&
                  JsonRead::field(value, "occupation", g->occupation_) &&
                  JsonRead::field(value, "sex", g->sex_) &&
                  JsonRead::field(value, "power", g->power_) &&
                  JsonRead::field(value, "exp", g->exp_);
        return ok ? g : nullptr;
    }

    int getRanking() const { return ranking_; }
    int getRoleId() const { return roleId_; }
    const std::string& getName() const { return name_; }
    int getLevel() const { return level_; }
    int getOccupation() const { return occupation_; }
    int getSex() const { return sex_; }
    int getPower() const { return power_; }
    int getExp() const { return exp_; }

private:
    int ranking_ = 0;
    int roleId_ = 0;
    std::string name_;
    int level_ = 0;
    int occupation_ = 0;
    int sex_ = 0;
    int power_ = 0;
    int exp_ = 0;
};

}  // namespace mora

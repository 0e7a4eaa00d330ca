#pragma once
// One seven-day task: its row of res/config/seven_day.json with the places taken and the
// own role's state that the last "Get_Start_State" brought.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class SevenDayItem : public engine::Ref {
public:
    enum State { CanGet = 0, HadGet = 1, Full = 2, Unreached = 3 };

    static engine::RefPtr<SevenDayItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<SevenDayItem> s(new SevenDayItem());
        bool ok = JsonRead::field(row, "id", s->id_) &&
                  JsonRead::field(row, "places", s->places_) &&
                  JsonRead::field(row, "awardType", s->awardType_) &&
                  JsonRead::field(row, "condition", s->condition_) &&
                  JsonRead::field(row, "award", s->awardStr_);
        return ok ? s : nullptr;
    }

    // The task as the answer's entry {"id", "currentPlace", "state"} finds it; nullptr for an
    // unusable entry.
    engine::RefPtr<SevenDayItem> withState(const Json& entry) const {
        if (!entry.is_object()) return nullptr;
        engine::RefPtr<SevenDayItem> s(new SevenDayItem(*this));
        bool ok = JsonRead::field(entry, "currentPlace", s->currentPlace_) &&
                  JsonRead::field(entry, "state", s->state_);
        return ok ? s : nullptr;
    }

    int getID() const { return id_; }
    int getPlaces() const { return places_; }
    int getCurrentPlace() const { return currentPlace_; }
    int getAwardType() const { return awardType_; }
    const std::string& getConditionStr() const { return condition_; }
    // 0 can take, 1 taken, 2 no place left; the service sends 3 for a task not reached yet.
    int getState() const { return state_; }
    const std::string& getAwardStr() const { return awardStr_; }

private:
    SevenDayItem() = default;
    SevenDayItem(const SevenDayItem& other)
        : engine::Ref(),
          id_(other.id_),
          places_(other.places_),
          currentPlace_(other.currentPlace_),
          awardType_(other.awardType_),
          condition_(other.condition_),
          state_(other.state_),
          awardStr_(other.awardStr_) {}

    int id_ = 0;
    int places_ = 0;
    int currentPlace_ = 0;
    int awardType_ = 1;
    std::string condition_;
    int state_ = Unreached;
    std::string awardStr_;
};

}  // namespace mora

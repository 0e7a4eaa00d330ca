#pragma once
// One family: an entry of the family directory, or the own family after "Open_Family". The
// directory leaves the own-family fields (rank, notices, guard and war) at 0 or "".
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyItem : public engine::Ref {
public:
    static engine::RefPtr<FamilyItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyItem> f(new FamilyItem());
        bool ok = JsonRead::field(value, "familyId", f->familyId_) &&
                  JsonRead::field(value, "name", f->name_) &&
                  JsonRead::field(value, "chaimanName", f->chaimanName_) &&
                  JsonRead::field(value, "chairmanId", f->chairmanId_) &&
                  JsonRead::field(value, "level", f->level_) &&
                  JsonRead::field(value, "rank", f->rank_) &&
                  JsonRead::field(value, "currentCount", f->currentCount_) &&
                  JsonRead::field(value, "limitCount", f->limitCount_) &&
                  JsonRead::field(value, "myJob", f->myJob_) &&
                  JsonRead::field(value, "declaration", f->declaration_) &&
                  JsonRead::field(value, "announcement", f->announcement_) &&
                  JsonRead::field(value, "contribute", f->contribute_) &&
                  JsonRead::field(value, "curExperience", f->curExperience_) &&
                  JsonRead::field(value, "fullExperience", f->fullExperience_) &&
                  JsonRead::field(value, "bossId", f->bossId_) &&
                  JsonRead::field(value, "bossBlood", f->bossBlood_) &&
                  JsonRead::field(value, "boxStatus", f->boxStatus_) &&
                  JsonRead::field(value, "fightCityId", f->fightCityId_) &&
                  JsonRead::field(value, "fightCityActor", f->fightCityActor_);
        return ok ? f : nullptr;
    }

    int getFamilyId() const { return familyId_; }
    const std::string& getName() const { return name_; }
    const std::string& getChaimanName() const { return chaimanName_; }
    int getChairmanId() const { return chairmanId_; }
    // 1..7.
    int getLevel() const { return level_; }
    int getRank() const { return rank_; }
    int getCurrentCount() const { return currentCount_; }
    // The member limit of the family's level.
    int getLimitCount() const { return limitCount_; }
    // The own role's mora::familyJobType here: 1..3 in the own family; 4 on a directory
    // entry the role has applied to.
    int getMyJob() const { return myJob_; }
    const std::string& getDeclaration() const { return declaration_; }
    const std::string& getAnnouncement() const { return announcement_; }
    // The own role's contribution, the family shop's currency.
    int getContribute() const { return contribute_; }
    int getCurExperience() const { return curExperience_; }
    // 0 at the top level.
    int getFullExperience() const { return fullExperience_; }
    // Position 1..5 of the guard boss to be fought now, its HP left (0: untouched) and 1
    // when all five are beaten and the chest waits.
    int getBossId() const { return bossId_; }
    int getBossBlood() const { return bossBlood_; }
    int getBoxStatus() const { return boxStatus_; }
    // City 1..3 the family registered for in the city war, 0 none; the role ids of the
    // members who joined, separated by ",".
    int getFightCityId() const { return fightCityId_; }
    const std::string& getFightCityActor() const { return fightCityActor_; }

private:
    int familyId_ = 0;
    std::string name_;
    std::string chaimanName_;
    int chairmanId_ = 0;
    int level_ = 0;
    int rank_ = 0;
    int currentCount_ = 0;
    int limitCount_ = 0;
    int myJob_ = 0;
    std::string declaration_;
    std::string announcement_;
    int contribute_ = 0;
    int curExperience_ = 0;
    int fullExperience_ = 0;
    int bossId_ = 0;
    int bossBlood_ = 0;
    int boxStatus_ = 0;
    int fightCityId_ = 0;
    std::string fightCityActor_;
};

}  // namespace mora

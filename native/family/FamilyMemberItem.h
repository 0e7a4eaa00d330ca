/*
 * Reads one role's JSON object into a record with const getters. Members and applicants share
 * fromJson, so both kinds go through the same type checks and differ just in which keys carry a
 * value.
 */
#pragma once
// A member of the own family, or a role that applied to it (applicants carry no job and no
// contribution).
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyMemberItem : public engine::Ref {
public:
    static engine::RefPtr<FamilyMemberItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyMemberItem> m(new FamilyMemberItem());
        // A missing key does not fail: an object with just roleId 5 gives a record with job 0 and
        // an empty name. A key of the wrong type does fail, and one such field discards the whole
        // record.
        bool ok = JsonRead::field(value, "roleId", m->roleId_) &&
                  JsonRead::field(value, "name", m->name_) &&
                  JsonRead::field(value, "level", m->level_) &&
                  JsonRead::field(value, "vipLevel", m->vipLevel_) &&
                  JsonRead::field(value, "fightPower", m->fightPower_) &&
                  JsonRead::field(value, "occupation", m->occupation_) &&
                  JsonRead::field(value, "sex", m->sex_) &&
                  JsonRead::field(value, "offlineTime", m->offlineTime_) &&
                  JsonRead::field(value, "job", m->job_) &&
                  JsonRead::field(value, "contribute", m->contribute_);
        return ok ? m : nullptr;
    }

    int getRoleId() const { return roleId_; }
    // The reference points into the record, so it must not outlive the last RefPtr that holds the
    // record.
    const std::string& getName() const { return name_; }
    int getLevel() const { return level_; }
    int getVipLevel() const { return vipLevel_; }
    int getFightPower() const { return fightPower_; }
    // 1 warrior, 2 magician, 3 taoist.
    int getOccupation() const { return occupation_; }
    int getSex() const { return sex_; }
    // Seconds since the role went offline; 0 while it is online.
    int getOfflineTime() const { return offlineTime_; }
    // mora::familyJobType 1..3.
    int getJob() const { return job_; }
    int getContribute() const { return contribute_; }

private:
    int roleId_ = 0;
    std::string name_;
    int level_ = 0;
    int vipLevel_ = 0;
    int fightPower_ = 0;
    int occupation_ = 0;
    int sex_ = 0;
    int offlineTime_ = 0;
    int job_ = 0;
    int contribute_ = 0;
};

}  // namespace mora

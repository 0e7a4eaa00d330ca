#pragma once
// One family level of res/config/family.json.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyConfig : public engine::Ref {
public:
    // nullptr when the row is unusable or names no level from 1.
    static engine::RefPtr<FamilyConfig> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<FamilyConfig> c(new FamilyConfig());
        bool ok = JsonRead::field(row, "level", c->level_) &&
                  JsonRead::field(row, "limitCount", c->limitCount_) &&
                  JsonRead::field(row, "experience", c->experience_) &&
                  JsonRead::field(row, "packageString", c->packageString_) &&
                  JsonRead::field(row, "contribution", c->contribution_);
        if (!ok || c->level_ < 1) return nullptr;
        return c;
    }

    int getLevel() const { return level_; }
    // The member limit at this level.
    int getLimitCount() const { return limitCount_; }
    // Experience that leaves this level; 0 at the top.
    int getExperience() const { return experience_; }
    // The award string of the family guard's chest at this level.
    const std::string& getPackageString() const { return packageString_; }
    // Contribution that each guard challenge gives at this level.
    int getContribution() const { return contribution_; }

private:
    int level_ = 0;
    int limitCount_ = 0;
    int experience_ = 0;
    std::string packageString_;
    int contribution_ = 0;
};

}  // namespace mora

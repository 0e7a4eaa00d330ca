#pragma once
// A family registered for a city of the city war, or the holder of one.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyBattleJoiner : public engine::Ref {
public:
    static engine::RefPtr<FamilyBattleJoiner> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyBattleJoiner> j(new FamilyBattleJoiner());
        bool ok = JsonRead::field(value, "familyId", j->familyId_) &&
                  JsonRead::field(value, "name", j->name_);
        return ok ? j : nullptr;
    }

    int getJoinFamilyId() const { return familyId_; }
    const std::string& getJoinFamilyName() const { return name_; }

private:
    int familyId_ = 0;
    std::string name_;
};

}  // namespace mora

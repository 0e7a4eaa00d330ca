#pragma once
// The holders of the three cities after the last battle: "" and 0 where no family holds one.
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "native/family/FamilyBattleJoiner.h"

namespace mora {

class FamilyBattleItemInfo : public engine::Ref {
public:
    // An array of three holders (familyId and name), city 1 first.
    static engine::RefPtr<FamilyBattleItemInfo> fromJson(const Json& value) {
        if (!value.is_array() || value.size() != 3) return nullptr;
        engine::RefPtr<FamilyBattleItemInfo> info(new FamilyBattleItemInfo());
        for (size_t i = 0; i < 3; ++i) {
            auto holder = FamilyBattleJoiner::fromJson(value[i]);
            if (!holder) return nullptr;
            info->ids_[i] = holder->getJoinFamilyId();
            info->names_[i] = holder->getJoinFamilyName();
        }
        return info;
    }

    const std::string& getOneName() const { return names_[0]; }
    const std::string& getTwoName() const { return names_[1]; }
    const std::string& getThreeName() const { return names_[2]; }
    int getWinFamilyOneId() const { return ids_[0]; }
    int getWinFamilyTwoId() const { return ids_[1]; }
    int getWinFamilyThreeId() const { return ids_[2]; }

private:
    std::array<int, 3> ids_{};
    std::array<std::string, 3> names_;
};

}  // namespace mora

#pragma once
// The gains of the time away (sent at login) or of a quick battle. Each figure may be
// missing; a present 0 is still a value.
#include <array>
#include <optional>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class OfflineData : public engine::Ref {
public:
    // nullptr when the value is not an object or a present field is unusable.
    static engine::RefPtr<OfflineData> fromJson(const Json& value);

    std::optional<int> getOfflineTime() const { return offlineTime_; }
    std::optional<int> getBattleNumber() const { return battleNumber_; }
    std::optional<int> getLevel() const { return level_; }
    std::optional<int> getFallExperience() const { return fallExperience_; }
    std::optional<int> getMoney() const { return money_; }
    std::optional<int> getFallItemNumber() const { return fallItemNumber_; }
    // Colour index 0 white .. 4 gold; no value outside or when not sent.
    std::optional<int> getEquipCountByColor(int colorIndex) const;
    std::optional<int> getEquip_SellNumber() const { return sellNumber_; }
    std::optional<int> getEquip_SellPrice() const { return sellPrice_; }

private:
    std::optional<int> offlineTime_, battleNumber_, level_, fallExperience_, money_,
        fallItemNumber_, sellNumber_, sellPrice_;
    std::array<std::optional<int>, 5> byColor_{};
};

}  // namespace mora

#pragma once
// The family guard's chest: its tools and contribution as item cells, and the claim button
// while all five bosses are beaten. A claim goes out and the chest closes without waiting.
#include <vector>

#include "src/AwardString.h"
#include "src/ScreenLayer.h"

namespace mora {

class Family_Guard_Box : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/familyGuard/familyGuard_baoxiang";
    // The chest's special entry that is family contribution, and how its cell looks.
    static constexpr int kContributionId = 11;
    static constexpr const char* kContributionName = "贡献点";
    static constexpr const char* kContributionIcon = "4.png";
    static constexpr const char* kContributionFrame = "03.png";

    static engine::RefPtr<Family_Guard_Box> create();

    // tag: always 1, the claim takes no argument. boxStatus 1: the chest is open.
    void createLayerMenu(int tag, const std::vector<AwardEntry>& entries, int boxStatus);

protected:
    Family_Guard_Box() = default;

private:
    // Null for an entry the chest shows no cell for.
    engine::RefPtr<engine::Node> cellFor(const AwardEntry& entry);
};

}  // namespace mora

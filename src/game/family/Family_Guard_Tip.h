#pragma once
// The family guard's challenge card: the boss challenge card with no drops, what a challenge
// of the boss earns under its reward title, and the challenge, which hands the boss to the
// battle layer and closes the family screens.
#include <string>

#include "src/game/boss/BossChallengeTips.h"

namespace mora {

class Family_Guard_Tip : public BossChallengeTips {
public:
    static constexpr const char* kFont = "Helvetica";
    static constexpr float kFontSize = 18, kTextScale = 1.5f, kGapBelowTitle = 30;
    // The reward line wraps inside the card, this far from either side of its panel.
    static constexpr float kTextMargin = 40;

    static engine::RefPtr<Family_Guard_Tip> create();

    // position 1..5; name and level as the guard tab shows them; hp the boss's full HP.
    void createLayerMenu(int position, int contribution, const std::string& name,
                         const std::string& level, int hp);

protected:
    Family_Guard_Tip() = default;

private:
    void challenge();

    int position_ = 0;
    std::string name_;
    std::string level_;
    int hp_ = 0;
};

}  // namespace mora

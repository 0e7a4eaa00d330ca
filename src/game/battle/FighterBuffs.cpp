/*
 * Keeps gained and removed buffs in two separate lists, because a gained buff goes only when its
 * rounds are used up and its removal was reported, in whichever order these happen. dropExpired
 * matches the two lists, countDown lowers the rounds, and labelText writes what is left.
 */
#include "src/game/battle/FighterBuffs.h"

#include <algorithm>

#include "native/skill/BuffItem.h"

namespace mora {
namespace {

constexpr int kShieldBuff = 13;
constexpr int kWholeFightRounds = 99;

}  // namespace

std::optional<BuffEntry> FighterBuffs::entryFor(int buffId, const BuffItem& item) {
    // The shield gets its single round before the limit is tested, so a row of 99 rounds does not
    // hide it.
    BuffEntry entry{buffId, item.getName(), buffId == kShieldBuff ? 1 : item.getRoundTime()};
    if (entry.roundTime >= kWholeFightRounds || buffId == 9 || buffId == 14) return std::nullopt;
    return entry;
}

void FighterBuffs::clear() {
    buffInfoList_.clear();
    decBuffInfoList_.clear();
}

void FighterBuffs::dropExpired() {
    std::erase_if(buffInfoList_, [this](const BuffEntry& buff) {
        if (buff.roundTime != 0) return false;
        auto removed = std::find_if(decBuffInfoList_.begin(), decBuffInfoList_.end(),
                                    [&](const BuffEntry& d) { return d.id == buff.id; });
        if (removed == decBuffInfoList_.end()) return false;
        // One report pays for one gained buff; a second one with the same id waits for its own
        // report.
        decBuffInfoList_.erase(removed);
        return true;
    });
}

void FighterBuffs::countDown() {
    for (BuffEntry& buff : buffInfoList_) buff.roundTime = std::max(0, buff.roundTime - 1);
}

std::string FighterBuffs::labelText() const {
    std::string text;
    for (const BuffEntry& buff : buffInfoList_) {
        std::string part;
        if (buff.roundTime == 0) {
            part = "";
        } else if (buff.id == kShieldBuff) {
            part = buff.buffName;
        } else {
            part = buff.buffName + " " + std::to_string(buff.roundTime);
        }
        // Each step unwraps the label so far and wraps it again, so every buff adds a blank
        // after the opening bracket.
        std::string next = part;
        // With "A" at 2 rounds and "B" at 1, the first step gives "[ A 2 ]" and the second "[  A 2
        // B 1 ]". A buff at 0 rounds adds no words but still goes through the wrapping.
        size_t open = text.find('[');
        if (open != std::string::npos) {
            size_t close = text.find(']', open + 1);
            if (close != std::string::npos) next = text.substr(open + 1, close - open - 1) + part;
        }
        text = next.empty() ? next : "[ " + next + " ]";
    }
    return text;
}

}  // namespace mora

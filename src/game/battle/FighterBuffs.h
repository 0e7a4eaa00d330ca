#pragma once
// The buffs of one fighter during a fight: those it gained and those reported as removed,
// and the text of its buff label.
#include <optional>
#include <string>
#include <vector>

namespace mora {

class BuffItem;

struct BuffEntry {
    int id = 0;
    std::string buffName;
    int roundTime = 0;  // rounds left

    bool operator==(const BuffEntry&) const = default;
};

class FighterBuffs {
public:
    // The shield (13) lasts one round whatever its row says; buffs that last the whole fight
    // (99 rounds or more), invisibility (9) and the rebirth mark (14) are never shown.
    static std::optional<BuffEntry> entryFor(int buffId, const BuffItem& item);

    void gain(BuffEntry entry) { buffInfoList_.push_back(std::move(entry)); }
    void lose(BuffEntry entry) { decBuffInfoList_.push_back(std::move(entry)); }
    void clear();

    // A gained buff that has run out and was reported removed goes from both lists.
    void dropExpired();
    void countDown();
    // "[ ... ]" as the label shows it; the blanks pile up the way the label always built it.
    std::string labelText() const;

    const std::vector<BuffEntry>& buffInfoList() const { return buffInfoList_; }
    const std::vector<BuffEntry>& decBuffInfoList() const { return decBuffInfoList_; }

private:
    std::vector<BuffEntry> buffInfoList_;
    std::vector<BuffEntry> decBuffInfoList_;
};

}  // namespace mora

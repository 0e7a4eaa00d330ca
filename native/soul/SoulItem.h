#pragma once
// A soul record: a row of the soul tier table (dict_soul), a held or worn soul, or the result
// of an upgrade or a swallow. Properties sit at positions 0-7 with a kind 1-8; their values
// are kept by kind, so getRandPropertyValueByTag takes kind - 1, not a position.
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class SoulItem : public engine::Ref {
public:
    static constexpr int kPropertySlots = 8;

    // A row of res/config/dict_soul.json; nullptr when unusable.
    static engine::RefPtr<SoulItem> fromConfig(const Json& row);
    // A held soul from the wire, based on its tier row when there is one.
    static engine::RefPtr<SoulItem> fromWire(const Json& value, const SoulItem* row);
    engine::RefPtr<SoulItem> clone() const;

    int getSoulId() const { return soulId_; }
    int getServerId() const { return serverId_; }
    const std::string& getName() const { return name_; }
    int getQuality() const { return quality_; }
    int getGrade() const { return grade_; }
    int getSoulGrade() const { return soulGrade_; }
    int getLevel() const { return level_; }
    int getExp() const { return exp_; }
    int getLevelLimit() const { return levelLimit_; }
    int getPropertyPercent() const { return propertyPercent_; }
    int getRandNum() const { return randNum_; }
    int getBasicNum() const { return basicNum_; }
    // Non-0 while worn.
    int getWeard() const { return slot_ > 0 ? 1 : 0; }
    int getSlot() const { return slot_; }
    // Tier-table columns read by degree raising.
    int getNextId() const { return nextId_; }
    int getCost() const { return cost_; }
    int getMoney() const { return money_; }

    // Kind 1-8 at a position 0-7, or -1.
    int getRandPropertyByTag(int position) const { return at(randKinds_, position, -1); }
    int getBasicPropertyByTag(int position) const { return at(basicKinds_, position, -1); }
    // Value of a kind, indexed by kind - 1; 0 outside 0-7.
    int getRandPropertyValueByTag(int kindIndex) const { return at(randValues_, kindIndex, 0); }
    int getBasicPropertyValueByTag(int kindIndex) const { return at(basicValues_, kindIndex, 0); }

    void setSlot(int slot) { slot_ = slot; }

private:
    using Slots = std::array<int, kPropertySlots>;
    static int at(const Slots& slots, int i, int fallback) {
        return i >= 0 && i < kPropertySlots ? slots[static_cast<size_t>(i)] : fallback;
    }
    static bool readProperties(const Json& value, const char* key, Slots& kinds, Slots& values);

    int soulId_ = 0;
    int serverId_ = 0;
    std::string name_;
    int quality_ = 0;
    int grade_ = 0;
    int soulGrade_ = 0;
    int level_ = 1;
    int exp_ = 0;
    int levelLimit_ = 0;
    int propertyPercent_ = 0;
    int randNum_ = 0;
    int basicNum_ = 0;
    int slot_ = 0;
    int nextId_ = 0;
    int cost_ = 0;
    int money_ = 0;
    Slots randKinds_{-1, -1, -1, -1, -1, -1, -1, -1};
    Slots basicKinds_{-1, -1, -1, -1, -1, -1, -1, -1};
    Slots randValues_{};
    Slots basicValues_{};
};

}  // namespace mora

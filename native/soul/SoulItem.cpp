/*
 * Builds souls from two sources: fromConfig reads a tier row, and fromWire lays a held soul's data
 * over a copy of such a row. The two use the value arrays differently, so fromWire clears them
 * before reading. Properties are kept as a kind per position and a value per kind, the latter at
 * index kind - 1.
 */
#include "native/soul/SoulItem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace mora {

engine::RefPtr<SoulItem> SoulItem::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<SoulItem> soul(new SoulItem());
    bool ok =
        JsonRead::field(row, "id", soul->soulId_) && JsonRead::field(row, "name", soul->name_) &&
        JsonRead::field(row, "next_id", soul->nextId_) &&
        JsonRead::field(row, "cost", soul->cost_) && JsonRead::field(row, "money", soul->money_) &&
        JsonRead::field(row, "quality", soul->quality_) &&
        JsonRead::field(row, "grade", soul->grade_) &&
        JsonRead::field(row, "level_limit", soul->levelLimit_) &&
        JsonRead::field(row, "property_percent", soul->propertyPercent_) &&
        JsonRead::field(row, "rand_num", soul->randNum_) &&
        JsonRead::field(row, "basic_num", soul->basicNum_);
    // Keys count from 1 and slots from 0, so "rand_property_1" fills slot 0. The loop ends at the
    // first unreadable value.
    for (int k = 0; ok && k < kPropertySlots; ++k) {
        auto i = static_cast<size_t>(k);
        ok = JsonRead::field(row, ("rand_property_" + std::to_string(k + 1)).c_str(),
                             soul->randValues_[i]) &&
             JsonRead::field(row, ("basic_property_" + std::to_string(k + 1)).c_str(),
                             soul->basicValues_[i]);
    }
    if (!ok || soul->soulId_ <= 0) return nullptr;
    return soul;
}

// An absent key succeeds and leaves both arrays untouched. With three or more slots, kinds 2, 0, 1
// with values 7, 5, 4 give the kinds 2, -1, 1, and the values 4 at index 0 and 7 at index 1.
bool SoulItem::readProperties(const Json& value, const char* key, Slots& kinds, Slots& values) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    // The size limit also keeps position inside the array below, since it moves at most once per
    // entry.
    if (!it->is_array() || it->size() > kPropertySlots) return false;
    // -1 marks an empty position, so entries from the row do not linger behind a shorter list.
    kinds.fill(-1);
    values.fill(0);
    size_t position = 0;
    for (const auto& p : *it) {
        int kind = 0;
        int v = 0;
        if (!p.is_object() || !JsonRead::field(p, "kind", kind) ||
            !JsonRead::field(p, "value", v)) {
            return false;
        }
        // A kind this client does not know leaves its position empty; the soul stays.
        if (kind < 1 || kind > kPropertySlots) {
            engine::log("soul: a %s property of unknown kind %d is skipped", key, kind);
            // Moving on keeps later properties at the positions the server gave them.
            ++position;
            continue;
        }
        kinds[position++] = kind;
        // If a kind comes twice, both positions keep it and the later value counts for both.
        values[static_cast<size_t>(kind - 1)] = v;
    }
    return true;
}

engine::RefPtr<SoulItem> SoulItem::fromWire(const Json& value, const SoulItem* row) {
    if (!value.is_object()) return nullptr;
    // Works on a clone because the configuration row is shared and must stay unchanged. Without a
    // row the soul starts from the member defaults.
    engine::RefPtr<SoulItem> soul = row ? row->clone() : engine::RefPtr<SoulItem>(new SoulItem());
    // A tier row's values are per kind, not a held soul's properties; and what the wire
    // leaves out of a held soul reads 0, not the row's own defaults.
    soul->randValues_.fill(0);
    soul->basicValues_.fill(0);
    soul->level_ = 0;
    soul->exp_ = 0;
    soul->soulGrade_ = 0;
    soul->slot_ = 0;
    // Name, quality, grade, level limit and percentage keep the row's values when the wire omits
    // them; a value that is present wins.
    bool ok = JsonRead::field(value, "serverId", soul->serverId_) &&
              JsonRead::field(value, "soulId", soul->soulId_) &&
              JsonRead::field(value, "slot", soul->slot_) &&
              JsonRead::field(value, "level", soul->level_) &&
              JsonRead::field(value, "exp", soul->exp_) &&
              JsonRead::field(value, "soulGrade", soul->soulGrade_) &&
              JsonRead::field(value, "name", soul->name_) &&
              JsonRead::field(value, "quality", soul->quality_) &&
              JsonRead::field(value, "grade", soul->grade_) &&
              JsonRead::field(value, "levelLimit", soul->levelLimit_) &&
              JsonRead::field(value, "propertyPercent", soul->propertyPercent_) &&
              readProperties(value, "rand", soul->randKinds_, soul->randValues_) &&
              readProperties(value, "basic", soul->basicKinds_, soul->basicValues_);
    if (!ok) return nullptr;
    // Counts filled positions only, so empty ones and skipped unknown kinds are left out.
    auto held = [](const Slots& kinds) {
        return static_cast<int>(
            std::count_if(kinds.begin(), kinds.end(), [](int kind) { return kind > 0; }));
    };
    // The count follows the list the wire sent; without a list the row's own number stays. The
    // kinds 2, -1, 1 count as 2.
    if (value.contains("rand")) soul->randNum_ = held(soul->randKinds_);
    if (value.contains("basic")) soul->basicNum_ = held(soul->basicKinds_);
    return soul;
}

// Members are copied one by one into a new object with its own reference count. A member added to
// the class must be added here too, or souls built from a row lose it.
engine::RefPtr<SoulItem> SoulItem::clone() const {
    engine::RefPtr<SoulItem> copy(new SoulItem());
    copy->soulId_ = soulId_;
    copy->serverId_ = serverId_;
    copy->name_ = name_;
    copy->quality_ = quality_;
    copy->grade_ = grade_;
    copy->soulGrade_ = soulGrade_;
    copy->level_ = level_;
    copy->exp_ = exp_;
    copy->levelLimit_ = levelLimit_;
    copy->propertyPercent_ = propertyPercent_;
    copy->randNum_ = randNum_;
    copy->basicNum_ = basicNum_;
    copy->slot_ = slot_;
    copy->nextId_ = nextId_;
    copy->cost_ = cost_;
    copy->money_ = money_;
    copy->randKinds_ = randKinds_;
    copy->basicKinds_ = basicKinds_;
    copy->randValues_ = randValues_;
    copy->basicValues_ = basicValues_;
    return copy;
}

}  // namespace mora

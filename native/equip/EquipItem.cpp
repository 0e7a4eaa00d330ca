/*
 * Builds equipment records from JSON and passes their numbers on to the shared attribute rules.
 * Both factories read the numeric fields through one key table; a template row then takes its id
 * from "id", while a wire piece starts as a copy of its template and overrides what the JSON
 * carries. A value that cannot be read makes the factory return nullptr, so a half-read record
 * never reaches a caller. A fresh record can then be copied onto a held one with assign.
 */
#include "native/equip/EquipItem.h"

#include <algorithm>

namespace mora {
namespace {

// Each entry names its own index in v_, so the order here is free; the order of the enum is not,
// since attributePiece counts on from Hp.
constexpr JsonRead::FieldKey<EquipItem::Field> kKeys[] = {
    {"equipId", EquipItem::EquipId},
    {"color", EquipItem::Color},
    {"quality", EquipItem::Quality},
    {"level", EquipItem::Level},
    {"occupation", EquipItem::Occupation},
    {"region", EquipItem::Region},
    {"power", EquipItem::Power},
    {"hp", EquipItem::Hp},
    {"mp", EquipItem::Mp},
    {"pAttackMin", EquipItem::PAttackMin},
    {"pAttackMax", EquipItem::PAttackMax},
    {"mAttackMin", EquipItem::MAttackMin},
    {"mAttackMax", EquipItem::MAttackMax},
    {"tAttackMin", EquipItem::TAttackMin},
    {"tAttackMax", EquipItem::TAttackMax},
    {"pDefenceMin", EquipItem::PDefenceMin},
    {"pDefenceMax", EquipItem::PDefenceMax},
    {"mDefenceMin", EquipItem::MDefenceMin},
    {"mDefenceMax", EquipItem::MDefenceMax},
    {"tDefenceMin", EquipItem::TDefenceMin},
    {"tDefenceMax", EquipItem::TDefenceMax},
    {"price", EquipItem::Price},
};
// A field added to the enum without a key here stops the build.
static_assert(std::size(kKeys) == EquipItem::FieldCount);
// The main attributes sit in the shared attribute order from Hp on.
static_assert(EquipItem::TDefenceMax - EquipItem::Hp + 1 == mshared::Attribute::kMainCount);

// A missing key leaves its element as it was, which is how template values survive in fromWire. A
// failure leaves the earlier fields already written, so callers must drop the record.
template <class Array>
bool readFields(const Json& obj, Array& v) {
    for (const auto& key : kKeys) {
        if (!JsonRead::field(obj, key.name, v[key.field])) return false;
    }
    return true;
}

}  // namespace

engine::RefPtr<EquipItem> EquipItem::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<EquipItem> item(new EquipItem());
    // "id" is read after the table and so wins over an "equipId" in the same row.
    if (!readFields(row, item->v_) || !JsonRead::field(row, "id", item->v_[EquipId]) ||
        !JsonRead::field(row, "name", item->name_) ||
        !JsonRead::field(row, "description", item->description_) || item->v_[EquipId] <= 0) {
        return nullptr;
    }
    return item;
}

engine::RefPtr<EquipItem> EquipItem::fromWire(const Json& value, const EquipItem* templ) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<EquipItem> item(new EquipItem());
    if (templ) {
        // This must come before the reads below, or the template would overwrite the piece's own
        // values. Server id, slot, levels, lock, best attributes and refine values are not copied
        // and start from their defaults.
        item->v_ = templ->v_;
        item->name_ = templ->name_;
        item->description_ = templ->description_;
    }
    bool ok = readFields(value, item->v_) && JsonRead::field(value, "name", item->name_) &&
              JsonRead::field(value, "description", item->description_) &&
              JsonRead::field(value, "serverId", item->serverId_) &&
              JsonRead::field(value, "slot", item->slot_) &&
              JsonRead::field(value, "strengthenLevel", item->strengthenLevel_) &&
              JsonRead::field(value, "locked", item->locked_) &&
              JsonRead::field(value, "swallowLevel", item->swallowLevel_) &&
              JsonRead::field(value, "swallowExp", item->swallowExp_);
    if (!ok) return nullptr;
    // Spirit levels count from 1; pieces stored before the tripod carry 0.
    item->swallowLevel_ = std::max(item->swallowLevel_, 1);
    // Without the key the piece has no best attributes; one bad entry refuses the whole piece.
    if (auto it = value.find("bestAttrs"); it != value.end()) {
        if (!it->is_array()) return nullptr;
        for (const auto& attr : *it) {
            BestAttr best;
            if (!attr.is_object() || !JsonRead::field(attr, "name", best.name) ||
                !JsonRead::field(attr, "value", best.value)) {
                return nullptr;
            }
            item->bestAttrs_.push_back(std::move(best));
        }
    }
    if (auto it = value.find("extend"); it != value.end()) {
        if (!JsonRead::textMap(*it, item->extend_)) return nullptr;
    }
    return item;
}

const EquipItem::BestAttr* EquipItem::getBestAttr(int index) const {
    if (index < 0 || index >= getBestAttrCount()) return nullptr;
    return &bestAttrs_[static_cast<size_t>(index)];
}

std::string EquipItem::getExtendData(const std::string& key) const {
    auto it = extend_.find(key);
    return it == extend_.end() ? std::string() : it->second;
}

mshared::EquipAttributes::Piece EquipItem::attributePiece() const {
    mshared::EquipAttributes::Piece piece;
    // Index a is the shared attribute number: 0 reads Hp, 2 reads PAttackMin.
    for (int a = 0; a < mshared::Attribute::kMainCount; ++a) {
        piece.main[static_cast<size_t>(a)] = v_[static_cast<size_t>(Hp + a)];
    }
    for (const auto& best : bestAttrs_) piece.best.push_back({best.name, best.value});
    // A refine value that is no whole number counts as not refined.
    for (const char* tier : {"xue1", "xue2", "xue3", "xue4", "xue5"}) {
        // Tiers add up and a negative one counts as 0: "3", "-2" and three missing tiers give 3.
        piece.refinePercent += std::max(0, JsonRead::parseInt(getExtendData(tier)).value_or(0));
    }
    return piece;
}

// A member added to the class must be copied here too, or held records keep its old value after an
// answer. The object itself stays the same, so pointers to it remain valid.
void EquipItem::assign(const EquipItem& other) {
    v_ = other.v_;
    name_ = other.name_;
    description_ = other.description_;
    serverId_ = other.serverId_;
    slot_ = other.slot_;
    strengthenLevel_ = other.strengthenLevel_;
    locked_ = other.locked_;
    swallowLevel_ = other.swallowLevel_;
    swallowExp_ = other.swallowExp_;
    bestAttrs_ = other.bestAttrs_;
    extend_ = other.extend_;
}

}  // namespace mora

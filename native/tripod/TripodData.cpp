/*
 * Reads a tripod record from the wire, using one reader for both attribute sets: the current ones
 * under plain names and the next level's under prefixed names.
 */
#include "native/tripod/TripodData.h"

#include <string>

namespace mora {

// Each key is a temporary string that lives until its field call has returned, which keeps c_str()
// valid for that long.
bool TripodData::read(const Json& value, const char* prefix, Attributes& out) {
    const std::string p = prefix;
    // "hp" reads "nextHp" with the prefix "next": the first letter after it is upper case.
    auto key = [&](std::string name) {
        // Works only for names that begin with a lower-case letter: 'h' becomes 'H'. Only the
        // first letter changes, so "attack_min" becomes "nextAttack_min".
        if (!p.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return p + name;
    };
    return JsonRead::field(value, key("hp").c_str(), out.hp) &&
           JsonRead::field(value, key("mp").c_str(), out.mp) &&
           JsonRead::field(value, key("attack_min").c_str(), out.attackMin) &&
           JsonRead::field(value, key("attack_max").c_str(), out.attackMax) &&
           JsonRead::field(value, key("defence_min").c_str(), out.defenceMin) &&
           JsonRead::field(value, key("defence_max").c_str(), out.defenceMax);
}

engine::RefPtr<TripodData> TripodData::fromWire(const Json& value) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<TripodData> t(new TripodData());
    const bool ok = JsonRead::field(value, "level", t->f_.level) &&
                    JsonRead::field(value, "exp", t->f_.exp) &&
                    JsonRead::field(value, "maxExp", t->f_.maxExp) &&
                    JsonRead::field(value, "changeExp", t->f_.changeExp) &&
                    JsonRead::field(value, "power", t->f_.power) && read(value, "", t->f_.now) &&
                    read(value, "next", t->f_.next);
    // One unusable field discards the whole record, so callers do not get a partly filled one.
    return ok ? t : nullptr;
}

}  // namespace mora

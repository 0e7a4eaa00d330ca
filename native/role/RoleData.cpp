/*
 * Reads a role object into a checked Update and writes such updates into a record's numbers, name
 * and text extras. Reading walks the key table, not the JSON, so keys outside the table, name and
 * extend are ignored. It yields a complete update or nothing, which lets replace and merge write
 * without checks of their own.
 */
#include "native/role/RoleData.h"

#include <climits>

namespace mora {
namespace {

// Wire keys are the getter names without "get", first letter lower case.
constexpr JsonRead::FieldKey<RoleData::Field> kKeys[] = {
    {"roleId", RoleData::RoleId},
    {"level", RoleData::Level},
    {"exp", RoleData::Exp},
    {"exp_max", RoleData::ExpMax},
    {"power", RoleData::Power},
    {"occupation", RoleData::Occupation},
    {"sex", RoleData::Sex},
    {"vip", RoleData::Vip},
    {"vipExp", RoleData::VipExp},
    {"gold", RoleData::Gold},
    {"gem", RoleData::Gem},
    {"hp", RoleData::Hp},
    {"mp", RoleData::Mp},
    {"pAttack_min", RoleData::PAttackMin},
    {"pAttack_max", RoleData::PAttackMax},
    {"mAttack_min", RoleData::MAttackMin},
    {"mAttack_max", RoleData::MAttackMax},
    {"tAttack_min", RoleData::TAttackMin},
    {"tAttack_max", RoleData::TAttackMax},
    {"pDefence_min", RoleData::PDefenceMin},
    {"pDefence_max", RoleData::PDefenceMax},
    {"mDefence_min", RoleData::MDefenceMin},
    {"mDefence_max", RoleData::MDefenceMax},
    {"tDefence_min", RoleData::TDefenceMin},
    {"tDefence_max", RoleData::TDefenceMax},
    {"luck", RoleData::Luck},
    {"accuracy", RoleData::Accuracy},
    {"dodge", RoleData::Dodge},
    {"honor", RoleData::Honor},
    {"kill", RoleData::Kill},
    {"crit", RoleData::Crit},
    {"critDam", RoleData::CritDam},
    {"vertigo", RoleData::Vertigo},
    {"manaprevent", RoleData::Manaprevent},
    {"reincarnate", RoleData::Reincarnate},
    {"drainlife", RoleData::Drainlife},
    {"chargeDouble", RoleData::ChargeDouble},
    {"chargeFirst", RoleData::ChargeFirst},
    {"bossChallengeNum", RoleData::BossChallengeNum},
    {"bossId", RoleData::BossId},
    {"quickBattleBuy", RoleData::QuickBattleBuy},
    {"challengeNumber", RoleData::ChallengeNumber},
    {"challengeBuy", RoleData::ChallengeBuy},
    {"arenaRanking", RoleData::ArenaRanking},
    {"pkNumber", RoleData::PkNumber},
    {"newLuck", RoleData::NewLuck},
    {"newAchieve", RoleData::NewAchieve},
    {"newActivity", RoleData::NewActivity},
    {"newMail", RoleData::NewMail},
    {"packageCapacity", RoleData::PackageCapacity},
    {"soulCapacity", RoleData::SoulCapacity},
    {"totalCharge", RoleData::TotalCharge},
    {"totalCost", RoleData::TotalCost},
};
// A field added to the enum without a wire key stops the build here. Only the counts are compared,
// not the pairing.
static_assert(std::size(kKeys) == RoleData::FieldCount);

}  // namespace

std::optional<RoleData::Update> RoleData::readUpdate(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Update update;
    for (const auto& key : kKeys) {
        auto it = value.find(key.name);
        // An absent key is left out and not stored as 0, so merge can tell "not sent" from "sent
        // as 0".
        if (it == value.end()) continue;
        // Flags may come as booleans.
        auto v =
            it->is_boolean() ? std::optional<int>(it->get<bool>() ? 1 : 0) : JsonRead::asInt(*it);
        // One unusable number discards the whole update, including the fields already read.
        if (!v) return std::nullopt;
        update.values.emplace_back(key.field, *v);
    }
    // An absent name leaves the optional unset, while a name sent as "" empties the stored one. A
    // JSON null is refused because it is not a string.
    if (auto it = value.find("name"); it != value.end()) {
        if (!it->is_string()) return std::nullopt;
        update.name = it->get<std::string>();
    }
    if (auto it = value.find("extend"); it != value.end()) {
        std::map<std::string, std::string> extend;
        if (!JsonRead::textMap(*it, extend)) return std::nullopt;
        update.extend = std::move(extend);
    }
    return update;
}

engine::RefPtr<RoleData> RoleData::create() {
    return engine::RefPtr<RoleData>(new RoleData());
}

// The copy shares nothing with the original, so later in-place updates of one do not show in the
// other.
engine::RefPtr<RoleData> RoleData::clone() const {
    auto copy = create();
    copy->v_ = v_;
    copy->name_ = name_;
    copy->extend_ = extend_;
    return copy;
}

void RoleData::replace(const Update& update) {
    // Clearing first is what sets absent fields to zero. With level 3 and gold 50 stored, an
    // update holding only level 4 leaves gold at 0 here, but at 50 through merge alone.
    v_.fill(0);
    name_.clear();
    extend_.clear();
    merge(update);
}

void RoleData::merge(const Update& update) {
    // Values overwrite, they are not added; add() is the one that sums.
    for (const auto& [field, value] : update.values) v_[field] = value;
    if (update.name) name_ = *update.name;
    if (update.extend) {
        // Extras merge key by key: {a:1, b:2} with {b:3} becomes {a:1, b:3}. A merge cannot remove
        // a key.
        for (const auto& [k, v] : *update.extend) extend_[k] = v;
    }
}

std::string RoleData::getRoleExtendData(const std::string& key) const {
    // find() is used because operator[] would insert the missing key and is not allowed on a const
    // map.
    auto it = extend_.find(key);
    return it == extend_.end() ? std::string() : it->second;
}

int RoleData::getRoleExtendNumber(const std::string& key) const {
    return JsonRead::parseInt(getRoleExtendData(key)).value_or(0);
}

void RoleData::setRoleExtendData(const std::string& key, const std::string& value) {
    extend_[key] = value;
}

void RoleData::setRoleExtendData(const std::string& key, int value) {
    // Kept as decimal text, so 7 becomes "7" and the text and number getters both work on it.
    extend_[key] = std::to_string(value);
}

void RoleData::add(Field field, int amount) {
    // Summed in a wider type because int overflow is undefined. 2147483000 plus 1000 gives
    // 2147484000, which is then held at 2147483647. Negative amounts subtract and may take the
    // field below zero.
    long long sum = static_cast<long long>(v_[field]) + amount;
    if (sum > INT_MAX) sum = INT_MAX;
    if (sum < INT_MIN) sum = INT_MIN;
    v_[field] = static_cast<int>(sum);
}

}  // namespace mora

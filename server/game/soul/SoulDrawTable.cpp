/*
 * Turns soul_draw.json into lookup maps and then rolls souls and extras from them by weight.
 * Loading is all or nothing: the families are read first so that each draw row can be checked
 * against them, and the first bad row drops the whole table with a text in error. That strictness
 * lets the rolling methods look a family up and pick from its lists without checks of their own.
 * The random source belongs to the caller, so rolling leaves the table unchanged.
 */
#include "server/game/soul/SoulDrawTable.h"

#include "server/game/StoredJson.h"
#include "server/game/fight/FightRandom.h"

namespace mserver {
namespace {

using nlohmann::json;
using Weighted = SoulDrawTable::Weighted;

// The largest signed 32-bit value, so an id within it survives the cast to int.
constexpr int64_t kWireMax = 2147483647;
constexpr int kTools = 1;
constexpr int kSpecial = 4;
constexpr int kSoul = 5;
constexpr int kGem = 1;
constexpr int kGold = 2;

std::optional<int64_t> within(const json& row, const char* key, int64_t low, int64_t high) {
    return StoredJson::findIntegerWithin(row, key, low, high);
}

// The one entry an award text holds; empty for none, more than one, or trailing noise.
std::optional<mshared::AwardEntry> onlyEntry(const json& row) {
    if (!row.is_object() || !row.contains("award") || !row["award"].is_string())
        return std::nullopt;
    const std::string text = row["award"].get<std::string>();
    std::size_t pos = 0;
    auto entry = mshared::nextAwardEntry(text, pos);
    if (!entry || pos != text.size() || entry->count <= 0) return std::nullopt;
    return entry;
}

bool creditable(const mshared::AwardEntry& e) {
    return e.type == kTools || (e.type == kSpecial && (e.id == kGem || e.id == kGold));
}

// A list of weights whose total is positive; each weight 0 or more.
bool readWeighted(const json& rows, bool souls, std::vector<Weighted>& out) {
    if (!rows.is_array()) return false;
    // Summed in 64 bits because each weight may reach 2147483647, and two of those already
    // overflow an int.
    int64_t total = 0;
    for (const json& row : rows) {
        auto weight = within(row, "weight", 0, kWireMax);
        if (!weight) return false;
        std::optional<mshared::AwardEntry> award;
        if (souls) {
            if (auto id = within(row, "soulId", 1, kWireMax))
                award = mshared::AwardEntry{kSoul, static_cast<int>(*id), 1};
        } else {
            award = onlyEntry(row);
            // An extra of another type, or a special entry that is neither gems nor gold, fails
            // the whole list instead of being skipped.
            if (award && !creditable(*award)) award.reset();
        }
        if (!award) return false;
        out.push_back({*award, *weight});
        total += *weight;
    }
    // An empty list or one of zeros alone leaves nothing to pick and is refused; a zero weight
    // beside a positive one is accepted.
    return total > 0;
}

const mshared::AwardEntry& byWeight(const std::vector<Weighted>& list, FightRandom& random) {
    return list[random.byWeight(list, [](const Weighted& w) { return w.weight; })].award;
}

}  // namespace

std::optional<SoulDrawTable> SoulDrawTable::load(const std::filesystem::path& dir,
                                                 std::string& error) {
    auto table = StoredJson::file(dir / "soul_draw.json");
    if (!table) {
        error = "soul_draw.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*table, error);
}

std::optional<SoulDrawTable> SoulDrawTable::fromJson(const json& table, std::string& error) {
    if (!table.is_object() || !table.contains("draws") || !table["draws"].is_array() ||
        !table.contains("families") || !table["families"].is_array()) {
        error = "soul_draw.json needs the arrays draws and families";
        return std::nullopt;
    }
    SoulDrawTable out;
    for (const json& row : table["families"]) {
        auto family = within(row, "family", 1, 2);
        auto chance = within(row, "extraChance", 0, 10000);
        Family f;
        if (!family || !chance || !row.contains("souls") ||
            !readWeighted(row["souls"], true, f.souls)) {
            error = "soul_draw.json has a family without a number, a chance or soul weights";
            return std::nullopt;
        }
        f.extraChance = *chance;
        // With a chance of 0 the extras are not read at all, so a missing or broken list passes
        // and f.extras stays empty.
        if (f.extraChance > 0 &&
            (!row.contains("extras") || !readWeighted(row["extras"], false, f.extras))) {
            error = "soul_draw.json has a family with a chance of extras but no usable extras";
            return std::nullopt;
        }
        // A second row with the same family number replaces the first.
        out.families_[static_cast<int>(*family)] = std::move(f);
    }
    for (const json& row : table["draws"]) {
        auto buyType = within(row, "buyType", 1, 4), family = within(row, "family", 1, 2);
        auto souls = within(row, "souls", 1, 100);
        auto tokens = within(row, "tokens", 0, kWireMax), gems = within(row, "gems", 0, kWireMax);
        // The family must already be loaded: drawSoul and drawExtra fetch it with at(), which
        // throws for a number that is not there.
        if (!buyType || !family || !souls || !tokens || !gems ||
            !out.families_.count(static_cast<int>(*family))) {
            error = "soul_draw.json has a draw without a kind 1-4, a known family, souls or prices";
            return std::nullopt;
        }
        out.draws_[static_cast<int>(*buyType)] = {static_cast<int>(*buyType),
                                                  static_cast<int>(*family),
                                                  static_cast<int>(*souls), *tokens, *gems};
    }
    return out;
}

// The pointer leads into the table's own map, so it must not outlive the table.
const SoulDrawTable::Draw* SoulDrawTable::draw(int buyType) const {
    auto it = draws_.find(buyType);
    return it == draws_.end() ? nullptr : &it->second;
}

int SoulDrawTable::drawSoul(const Draw& draw, FightRandom& random) const {
    return byWeight(families_.at(draw.family).souls, random).id;
}

std::optional<mshared::AwardEntry> SoulDrawTable::drawExtra(const Draw& draw,
                                                            FightRandom& random) const {
    const Family& family = families_.at(draw.family);
    // The size test stands first, so a draw of several souls uses up no random number on the
    // extra.
    if (draw.souls != 1 || !random.chance(family.extraChance)) return std::nullopt;
    return byWeight(family.extras, random);
}

}  // namespace mserver

/*
 * Reads award strings, checks them against the config tables, credits them to a role and describes
 * the credit in an answer. Parsing accepts a text whole or not at all, and credit() tests the
 * totals before it writes money, tools or pieces. What it changed goes into a Credited, which
 * decides the changes and events sent later. addItemMessages also reads the end of the soul bag,
 * so it needs the state as credit() left it.
 */
#include "server/game/giftcode/GiftAward.h"

#include <algorithm>
#include <climits>
#include <map>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/BagPieces.h"
#include "server/net/Answer.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

// Writes the form that entry() reads. The id is 64 bits wide because server ids of pieces pass
// through here too.
std::string entryText(int type, int64_t id, int64_t count) {
    return std::to_string(type) + "#" + std::to_string(id) + "|" + std::to_string(count);
}

using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

// Decimal digits only, within the wire's range.
std::optional<int64_t> number(std::string_view text) {
    // Ten digits are the length of 2147483647, so value stays far from overflowing. A ten-digit
    // number such as 4294967296 gets through the loop and is dropped by the range check after it.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kWireMax) return std::nullopt;
    return value;
}

std::optional<GiftAward::Entry> entry(std::string_view text) {
    const size_t hash = text.find('#');
    const size_t bar = text.find('|');
    // In "5|1#2" the bar comes first, and the unsigned length bar - hash - 1 below would wrap
    // around. A second separator needs no test here: "1#2|3|4" leaves "3|4" as the count, which
    // number() refuses.
    if (hash == std::string_view::npos || bar == std::string_view::npos || bar < hash)
        return std::nullopt;
    auto type = number(text.substr(0, hash));
    auto id = number(text.substr(hash + 1, bar - hash - 1));
    auto count = number(text.substr(bar + 1));
    // number() accepts 0, so the lower bounds are set here. "4#1|288" gives type 4, id 1, count
    // 288. An equipment list passes as well, and Catalogue::refusal turns it down later.
    if (!type || !id || !count || *type < GiftAward::Tools || *type > GiftAward::Soul || *id < 1 ||
        *count < 1) {
        return std::nullopt;
    }
    return GiftAward::Entry{static_cast<int>(*type), static_cast<int>(*id), *count};
}

std::set<int> idsOf(const json& rows) {
    std::set<int> ids;
    for (const auto& row : rows) {
        auto id = StoredJson::findInteger(row, "id");
        // A row without a usable id is skipped and does not spoil the table.
        if (id && *id > 0 && *id <= kWireMax) ids.insert(static_cast<int>(*id));
    }
    return ids;
}

// Turns a missing "tools" into an empty list even when no stack is found, which credit() relies on
// when it appends. The pointer goes into that list and must not be kept across an append.
json* stackOf(json& state, int toolsId) {
    json& stacks = state["tools"];
    if (!stacks.is_array()) stacks = json::array();
    for (auto& stack : stacks)
        if (StoredJson::integer(stack, "toolsId") == toolsId) return &stack;
    return nullptr;
}

}  // namespace

std::optional<GiftAward> GiftAward::parse(std::string_view text) {
    if (text.empty() || text.size() > kMaxTextBytes) return std::nullopt;
    GiftAward award;
    while (true) {
        const size_t comma = text.find(',');
        // Without a comma, find gives npos and substr takes the rest, the last entry. A trailing
        // comma leaves an empty text for the next round, so "1#2|3," is refused.
        auto e = entry(text.substr(0, comma));
        if (!e) return std::nullopt;
        award.entries_.push_back(*e);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return award;
}

// For a parsed award the sum cannot overflow: 1024 bytes hold at most 170 entries, each with a
// count within 32 bits.
int64_t GiftAward::pieces() const {
    int64_t n = 0;
    for (const Entry& e : entries_)
        if (e.type == Equip || e.type == Soul) n += e.count;
    return n;
}

int64_t GiftAward::souls() const {
    int64_t n = 0;
    for (const Entry& e : entries_)
        if (e.type == Soul) n += e.count;
    return n;
}

std::optional<GiftAward::Catalogue> GiftAward::Catalogue::load(const std::filesystem::path& dir,
                                                               std::string& error) {
    Catalogue catalogue;
    // The loop copies each pair, but the pairs hold pointers, so the catalogue's own sets are
    // filled. One unreadable table fails the whole load.
    for (auto [name, ids] :
         {std::pair{"tools", &catalogue.tools_}, std::pair{"equipment", &catalogue.equipment_},
          std::pair{"dict_soul", &catalogue.souls_}}) {
        auto rows = GameConfig::loadTable(dir, name);
        if (!rows) {
            error = std::string(name) + ".json is missing or not a JSON array";
            return std::nullopt;
        }
        *ids = idsOf(*rows);
    }
    return catalogue;
}

// Names the first entry that cannot be given, for example "1#77: no such tools"; the total of
// pieces is checked only once the entries pass.
std::optional<std::string> GiftAward::Catalogue::refusal(const GiftAward& award) const {
    for (const Entry& e : award.entries()) {
        const std::string name = std::to_string(e.type) + "#" + std::to_string(e.id);
        switch (e.type) {
            case Tools:
                if (!tools_.count(e.id)) return name + ": no such tools";
                break;
            case Equip:
                if (!equipment_.count(e.id)) return name + ": no such equipment template";
                break;
            case Soul:
                if (!souls_.count(e.id)) return name + ": no such soul";
                break;
            case Special:
                // No table lists the specials. credit() books these two ids and passes over
                // others, so a different one has to be stopped here.
                if (e.id != kGems && e.id != kGold) return name + ": only gems (1) and gold (2)";
                break;
            default:
                return name + ": an equipment list is no gift";
        }
    }
    if (award.pieces() > kMaxPieces)
        return "more than " + std::to_string(kMaxPieces) + " pieces of equipment and souls";
    return std::nullopt;
}

std::optional<int> GiftAward::credit(json& record, json& state,
                                     const std::function<int64_t()>& nextEquipId,
                                     const std::function<int64_t()>& nextSoulId,
                                     Credited& out) const {
    // Entries for the same thing are summed first: "1#1020|5,1#1020|3" becomes one change of 8.
    // Checked one by one, two counts could each fit the range and pass it together.
    std::map<std::string, int64_t> money;
    std::map<int, int64_t> tools;
    BagPieces::Order equipment, souls;
    for (const Entry& e : entries_) {
        switch (e.type) {
            case Tools:
                tools[e.id] += e.count;
                break;
            case Equip:
                equipment.emplace_back(e.id, e.count);
                break;
            case Soul:
                souls.emplace_back(e.id, e.count);
                break;
            case Special:
                if (e.id == kGems) money["gem"] += e.count;
                if (e.id == kGold) money["gold"] += e.count;
                break;
            default:
                break;
        }
    }
    if (pieces() > kMaxPieces) return ErrorCode::eREC_ItemError;
    // A role with 2147483600 gems can take 47 more; 48 would pass 2147483647 and refuse the whole
    // award.
    for (const auto& [key, amount] : money)
        if (StoredJson::integer(record, key.c_str()) + amount > kWireMax)
            return ErrorCode::eREC_ItemError;
    for (const auto& [id, count] : tools) {
        const json* stack = stackOf(state, id);
        if ((stack ? StoredJson::integer(*stack, "quantity") : 0) + count > kWireMax)
            return ErrorCode::eREC_ItemError;
    }
    // The last step that can refuse, and it adds no piece when it does. It therefore stands after
    // the range checks and before the money and tools are written.
    if (auto refused =
            BagPieces::add(record, state, equipment, souls, nextEquipId, nextSoulId, out.pieces))
        return refused;

    for (const auto& [key, amount] : money)
        record[key] = StoredJson::integer(record, key.c_str()) + amount;
    out.money = !money.empty();
    for (const auto& [id, count] : tools) {
        // Looked up again for each id, since the append in the other branch may move the stacks.
        if (json* stack = stackOf(state, id)) {
            (*stack)["quantity"] = StoredJson::integer(*stack, "quantity") + count;
        } else {
            state["tools"].push_back({{"toolsId", id}, {"quantity", count}});
        }
        out.tools.push_back(id);
    }
    out.souls = !souls.empty();
    return std::nullopt;
}

// Skips the checks of parse(), so the caller answers for a valid type, id and count.
GiftAward GiftAward::single(const Entry& entry) {
    GiftAward award;
    award.entries_.push_back(entry);
    return award;
}

void GiftAward::addItemMessages(const Credited& credited, const json& state, Answer& answer) const {
    // Runs on across the entries, as credited.pieces holds the equipment in award order. For
    // "2#10|2,2#11|1" the first entry takes pieces 0 and 1, the second piece 2.
    size_t piece = 0;
    int64_t souls = 0;
    for (const Entry& e : entries_) {
        if (e.type == Tools || e.type == Special) {
            answer.event("Get_Item_Msg", entryText(e.type, e.id, e.count));
        } else if (e.type == Equip) {
            for (int64_t n = 0; n < e.count && piece < credited.pieces.size(); ++n, ++piece)
                answer.event(
                    "Get_Item_Msg",
                    entryText(e.type, StoredJson::integer(credited.pieces[piece], "serverId"), 1));
        } else if (e.type == Soul) {
            // Souls are only counted here, so their messages follow the others wherever they stood
            // in the award.
            souls += e.count;
        }
    }
    const json bag = state.value("soulBag", json::array());
    // Credit appended the new souls, so they are the last ones: with 7 in the bag and 2 awarded,
    // indexes 5 and 6. A bag shorter than the count starts at 0.
    const auto first = static_cast<int64_t>(bag.size()) - souls;
    for (int64_t i = std::max<int64_t>(first, 0); i < static_cast<int64_t>(bag.size()); ++i)
        answer.event(
            "Get_Item_Msg",
            entryText(Soul, StoredJson::integer(bag[static_cast<size_t>(i)], "serverId"), 1));
}

void GiftAward::Credited::addBagChanges(Answer& answer, const json& state) const {
    if (!tools.empty()) {
        json stacks = json::array();
        for (const auto& stack : state.value("tools", json::array())) {
            const int64_t id = StoredJson::integer(stack, "toolsId");
            // The whole stack is sent, with its quantity after the credit, in the order of the bag
            // and not of the award.
            if (std::find(tools.begin(), tools.end(), id) != tools.end()) stacks.push_back(stack);
        }
        answer.change("toolsMerge", std::move(stacks));
    }
    if (!pieces.empty()) answer.change("equipMerge", pieces);
    if (souls) answer.change("soulBag", state.value("soulBag", json::array()));
}

void GiftAward::Credited::addBagEvents(Answer& answer) const {
    if (!tools.empty()) answer.event("Update_Tools");
    if (!pieces.empty()) answer.event("Update_Equip");
    if (souls) answer.event("Update_Soul");
}

// For callers whose only change of money is the award itself. The discount shop also spends gems,
// so it calls addBagChanges and sends a roleMerge of its own.
void GiftAward::addChanges(const Credited& credited, const json& record, const json& state,
                           Answer& answer) {
    if (credited.money)
        answer.change("roleMerge", {{"gem", record["gem"]}, {"gold", record["gold"]}});
    credited.addBagChanges(answer, state);
}

void GiftAward::addEvents(const Credited& credited, Answer& answer) {
    credited.addBagEvents(answer);
    // Depends on the same flag as the roleMerge in addChanges, so the role is redrawn just when
    // its money was sent.
    if (credited.money) answer.event("Update_Role");
}

}  // namespace mserver

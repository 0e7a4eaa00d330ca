/*
 * Keeps the war in three tables: the registration in columns of families, the salary mark in
 * family_members, and one row per server in family_wars with the holders, entrants and matches as
 * JSON text. registerFor() and setActors() fill the coming war, registered() reads it back, and
 * saveWar() stores the result and empties the registrations for the next round. The joined members
 * are one comma-joined text, written by joinIds() and read by splitIds().
 */
#include "server/game/family/FamilyWarStore.h"

#include <charconv>

#include "server/ServerLog.h"
#include "server/storage/Database.h"

namespace mserver {

using nlohmann::json;

std::vector<FamilyWarStore::Registered> FamilyWarStore::registered(int serverId) {
    // City 0 means not registered. The range also protects callers that use city - 1 as an index,
    // so it has to change together with kCities.
    auto st = db_.prepare(
        "SELECT family_id, name, war_city, war_actors FROM families WHERE server_id = ? AND "
        "war_city BETWEEN 1 AND 3 ORDER BY war_order, family_id");
    st.bind(1, serverId);
    std::vector<Registered> out;
    while (st.step()) {
        Registered r;
        r.familyId = st.columnInt(0);
        r.name = st.columnText(1);
        r.city = static_cast<int>(st.columnInt(2));
        r.actors = splitIds(st.columnText(3));
        out.push_back(std::move(r));
    }
    return out;
}

// The new order is one above the highest on the same server: with 0, 1 and 2 present the family
// gets 3. This order decides the pairing. The joined members start out empty.
void FamilyWarStore::registerFor(int64_t familyId, int city) {
    auto st = db_.prepare(
        "UPDATE families SET war_city = ?, war_actors = '', war_order = (SELECT "
        "COALESCE(MAX(o.war_order), 0) + 1 FROM families o WHERE o.server_id = "
        "families.server_id) WHERE family_id = ?");
    st.bind(1, city).bind(2, familyId);
    st.step();
}

// Replaces the whole list, so the caller passes the earlier members as well.
void FamilyWarStore::setActors(int64_t familyId, const std::vector<int64_t>& actors) {
    auto st = db_.prepare("UPDATE families SET war_actors = ? WHERE family_id = ?");
    st.bind(1, joinIds(actors)).bind(2, familyId);
    st.step();
}

int64_t FamilyWarStore::joinedAt(int64_t roleId) {
    auto st = db_.prepare("SELECT joined_at FROM family_members WHERE role_id = ?");
    st.bind(1, roleId);
    return st.step() ? st.columnInt(0) : 0;
}

void FamilyWarStore::setPaid(int64_t roleId) {
    auto st = db_.prepare("UPDATE family_members SET war_pay = 1 WHERE role_id = ?");
    st.bind(1, roleId);
    st.step();
}

FamilyWarStore::War FamilyWarStore::war(int serverId) {
    auto st = db_.prepare(
        "SELECT fought_at, holders, entrants, matches FROM family_wars WHERE server_id = ?");
    st.bind(1, serverId);
    War war;
    if (!st.step()) return war;
    war.foughtAt = st.columnInt(0);
    // Only this service writes these; a broken row still leaves a war with no holders.
    json holders = json::parse(st.columnText(1), nullptr, false);
    // With exceptions turned off, text that does not parse gives a discarded value, which is no
    // array and fails the checks below.
    json entrants = json::parse(st.columnText(2), nullptr, false);
    json matches = json::parse(st.columnText(3), nullptr, false);
    // Callers index these lists by city, so anything but three arrays is dropped and the three
    // empty lists of a new War stay.
    const auto threeLists = [](const json& j) {
        if (!j.is_array() || j.size() != kCities) return false;
        for (const auto& city : j)
            if (!city.is_array()) return false;
        return true;
    };
    if (holders.is_array() && holders.size() == kCities)
        for (size_t i = 0; i < kCities; ++i)
            war.holders[i] = holders[i].is_number_integer() ? holders[i].get<int64_t>() : 0;
    else
        ServerLog::warn("the city war's holders of server " + std::to_string(serverId) +
                        " are unreadable");
    if (threeLists(entrants)) war.entrants = std::move(entrants);
    if (threeLists(matches)) war.matches = std::move(matches);
    return war;
}

// A server has one row, which each war overwrites, so no earlier wars are kept.
void FamilyWarStore::saveWar(int serverId, const War& war) {
    auto save = db_.prepare(
        "INSERT INTO family_wars(server_id, fought_at, holders, entrants, matches) VALUES(?, ?, "
        "?, ?, ?) ON CONFLICT(server_id) DO UPDATE SET fought_at = excluded.fought_at, holders "
        "= excluded.holders, entrants = excluded.entrants, matches = excluded.matches");
    save.bind(1, serverId)
        .bind(2, war.foughtAt)
        .bind(3, json(war.holders).dump())
        .bind(4, war.entrants.dump())
        .bind(5, war.matches.dump());
    save.step();
    auto reset = db_.prepare(
        "UPDATE families SET war_city = 0, war_actors = '', war_order = 0 WHERE server_id = ?");
    reset.bind(1, serverId);
    reset.step();
    // Clears the mark for all members of the server's families, so that the new holders can take
    // their salary.
    auto unpaid = db_.prepare(
        "UPDATE family_members SET war_pay = 0 WHERE family_id IN (SELECT family_id FROM "
        "families WHERE server_id = ?)");
    unpaid.bind(1, serverId);
    unpaid.step();
}

// The ids 7 and 12 become "7,12"; an empty list becomes an empty text.
std::string FamilyWarStore::joinIds(const std::vector<int64_t>& ids) {
    std::string out;
    for (int64_t id : ids) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

// "7,x,12" gives 7 and 12. The check against last rejects a piece such as "12a", of which
// from_chars would read only the 12. An empty text makes one pass over an empty piece and gives no
// ids.
std::vector<int64_t> FamilyWarStore::splitIds(const std::string& text) {
    std::vector<int64_t> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        int64_t id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, id);
        if (ec == std::errc() && ptr == last && id > 0) out.push_back(id);
        start = end + 1;
    }
    return out;
}

}  // namespace mserver

/*
 * Translates the family parts of a server answer into store updates. addReaders binds each change
 * name to a reader, which checks the JSON and either leaves its update in out or returns false.
 * The city-war readers spell out the two steps: they build the records in locals first and set
 * out.apply last, and the store is written when apply is called. A bad value is therefore found
 * before its own change touches GlobalData.
 */
#include "native/family/FamilyChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

// The strings are the names under which the changes arrive, so renaming one here cuts its reader
// off from the data.
void FamilyChanges::addReaders(ChangeReaderTable& table) {
    table.add("familyList", familyList);
    table.add("myFamily", myFamily);
    table.add("familyMembers", familyMembers);
    table.add("familyApplyers", familyApplyers);
    table.add("familyShop", familyShop);
    table.add("familyCard", familyCard);
    table.add("roleGuard", roleGuard);
    table.add("familyContribute", familyContribute);
    table.add("familyBattle", familyBattle);
    table.add("familyBattleMatches", familyBattleMatches);
    table.add("achieveAward", achieveAward);
}

bool FamilyChanges::familyList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyItem::fromJson, &GlobalData::familyList_, out);
}

// JSON null is valid here and empties the store's own family, whereas an empty object gives a
// record of zeros and empty strings.
bool FamilyChanges::myFamily(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, FamilyItem::fromJson, &GlobalData::myFamily_, out);
}

bool FamilyChanges::familyMembers(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyMemberItem::fromJson, &GlobalData::familyMembers_, out);
}

bool FamilyChanges::familyApplyers(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyMemberItem::fromJson, &GlobalData::familyApplyers_, out);
}

bool FamilyChanges::familyShop(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyShopShowItem::fromJson, &GlobalData::familyShop_, out);
}

bool FamilyChanges::familyCard(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, FamilyCard::fromJson, &GlobalData::familyCard_, out);
}

bool FamilyChanges::roleGuard(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, RoleGuardInfo::fromJson, &GlobalData::roleGuard_, out);
}

bool FamilyChanges::familyContribute(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::familyContribute_, out);
}

namespace {

// An array of three lists, city 1 first, each of records made by `make`.
template <class Record, class Make>
bool cityLists(const Json& value, Make make,
               std::array<std::vector<engine::RefPtr<Record>>, 3>& out) {
    // The position in the outer array is the city number minus 1, so a city without entries still
    // needs its own empty list. An array of two lists is refused, not padded.
    if (!value.is_array() || value.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!JsonRead::list(value[i], make, out[i])) return false;
    return true;
}

}  // namespace

bool FamilyChanges::familyBattle(Json& value, StoreChanges::Change& out) {
    if (!value.is_object()) return false;
    int serverTime = 0;
    if (!JsonRead::field(value, "serverTime", serverTime)) return false;
    // A missing "holders" or "joiners" key is read as JSON null. For the joiners that fails the
    // array test in cityLists, and the whole change is refused.
    auto holders = FamilyBattleItemInfo::fromJson(value.value("holders", Json()));
    std::array<std::vector<engine::RefPtr<FamilyBattleJoiner>>, 3> joiners;
    if (!holders ||
        !cityLists(value.value("joiners", Json()), FamilyBattleJoiner::fromJson, joiners))
        return false;
    engine::RefPtr<FamilyBattleTime> time(new FamilyBattleTime(serverTime));
    // The captures are copies because the locals are gone once this reader returns; the copied
    // references keep the records alive until apply runs. Time, holders and joiners are replaced
    // together.
    out.apply = [time, holders, joiners](GlobalData& g) {
        g.battleTime_ = time;
        g.battleHolders_ = holders;
        g.battleJoiners_ = joiners;
    };
    return true;
}

bool FamilyChanges::familyBattleMatches(Json& value, StoreChanges::Change& out) {
    std::array<std::vector<engine::RefPtr<FamilyBattleMatch>>, 3> matches;
    if (!cityLists(value, FamilyBattleMatch::fromJson, matches)) return false;
    out.apply = [matches](GlobalData& g) { g.battleMatches_ = matches; };
    return true;
}

bool FamilyChanges::achieveAward(Json& value, StoreChanges::Change& out) {
    return FieldChange::text(value, &GlobalData::achieveAward_, out);
}

}  // namespace mora

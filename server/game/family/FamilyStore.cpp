/*
 * Reads and writes families, their members and their applications in SQLite. Families and persons
 * are read through shared column lists whose order the two read functions rely on. The methods
 * open no transaction of their own and mostly check no rules, so a caller that combines several
 * writes has to wrap them and decide beforehand who may do what. Updates for a family or role that
 * is not there change no row and raise no error. The card and guard counters are stored as given;
 * when a day or week begins is for the caller to decide.
 */
#include "server/game/family/FamilyStore.h"

#include <sqlite3.h>

#include "server/storage/Database.h"
#include "server/storage/DatabaseError.h"

namespace mserver {
namespace {

// The order of the columns is the order of the indexes in readFamily, so a new column belongs at
// the end or both have to change. The member count and the chairman are looked up per family and
// not stored. Without a chairman, COALESCE gives 0 and an empty name. The literal job 1 has to
// agree with the number stored for Chairman.
#define MORA_FAMILY_COLUMNS                                                                 \
    "SELECT f.family_id, f.server_id, f.name, f.level, f.experience, f.declaration, "       \
    "f.announcement, f.guard_boss, f.guard_blood, f.guard_box, f.war_city, f.war_actors, "  \
    "(SELECT COUNT(*) FROM family_members m WHERE m.family_id = f.family_id), "             \
    "COALESCE((SELECT m.role_id FROM family_members m WHERE m.family_id = f.family_id AND " \
    "m.job = 1 ORDER BY m.joined_at LIMIT 1), 0), "                                         \
    "COALESCE((SELECT r.name FROM family_members m JOIN roles r ON r.role_id = m.role_id "  \
    "WHERE m.family_id = f.family_id AND m.job = 1 ORDER BY m.joined_at LIMIT 1), '') "     \
    "FROM families f "

// Equal level and experience put the older family first, and the id settles the rest, so the order
// is the same on each call. families and rankOf share it, which keeps a listed place and a rank in
// agreement.
#define MORA_FAMILY_STANDING " ORDER BY f.level DESC, f.experience DESC, f.created_at, f.family_id"

// Result columns count from 0, whereas the parameters of bind count from 1.
FamilyStore::Family readFamily(const Statement& st) {
    FamilyStore::Family f;
    f.familyId = st.columnInt(0);
    f.serverId = static_cast<int>(st.columnInt(1));
    f.name = st.columnText(2);
    f.level = st.columnInt(3);
    f.experience = st.columnInt(4);
    f.declaration = st.columnText(5);
    f.announcement = st.columnText(6);
    f.guardBoss = st.columnInt(7);
    f.guardBlood = st.columnInt(8);
    f.guardBox = st.columnInt(9);
    f.warCity = st.columnInt(10);
    f.warActors = st.columnText(11);
    f.memberCount = st.columnInt(12);
    f.chairmanId = st.columnInt(13);
    f.chairmanName = st.columnText(14);
    return f;
}

// When the role was last seen: the "lastSeen" stamp that entering, fighting and a session's
// end leave in its state; its creation when there is none.
#define MORA_PERSON_COLUMNS                                                       \
    "SELECT r.role_id, r.user_id, r.name, r.level, r.power, r.record, CASE WHEN " \
    "json_valid(r.state) AND json_type(r.state, '$.lastSeen') = 'integer' THEN "  \
    "json_extract(r.state, '$.lastSeen') ELSE r.created_at END, "

// Columns 0 to 6 come from the shared list; 7 and 8, the job and the contribution, have to be
// added by the query that uses it.
FamilyStore::Person readPerson(const Statement& st) {
    FamilyStore::Person p;
    p.roleId = st.columnInt(0);
    p.userId = st.columnInt(1);
    p.name = st.columnText(2);
    p.level = st.columnInt(3);
    p.power = st.columnInt(4);
    p.record = st.columnText(5);
    p.seenAt = st.columnInt(6);
    p.job = static_cast<int>(st.columnInt(7));
    p.contribution = st.columnInt(8);
    return p;
}

}  // namespace

std::vector<FamilyStore::Family> FamilyStore::families(int serverId, int limit) {
    auto st =
        db_.prepare(MORA_FAMILY_COLUMNS "WHERE f.server_id = ?" MORA_FAMILY_STANDING " LIMIT ?");
    st.bind(1, serverId).bind(2, limit);
    std::vector<Family> out;
    while (st.step()) out.push_back(readFamily(st));
    return out;
}

std::optional<FamilyStore::Family> FamilyStore::family(int64_t familyId) {
    auto st = db_.prepare(MORA_FAMILY_COLUMNS "WHERE f.family_id = ?");
    st.bind(1, familyId);
    if (!st.step()) return std::nullopt;
    return readFamily(st);
}

// Walks the server's families in standing order and counts up to this one: the third row gives 3.
// The result is 0 when the family is not among them. The cost grows with the rank, as the rows
// before it are all read.
int64_t FamilyStore::rankOf(const Family& family) {
    auto st = db_.prepare(
        "SELECT f.family_id FROM families f WHERE f.server_id = ?" MORA_FAMILY_STANDING);
    st.bind(1, family.serverId);
    int64_t rank = 0;
    while (st.step()) {
        ++rank;
        if (st.columnInt(0) == family.familyId) return rank;
    }
    return 0;
}

// The role id alone finds the row, which rests on a role being in one family at most; found and
// admit treat a second membership as an error.
std::optional<FamilyStore::Membership> FamilyStore::membershipOf(int64_t roleId) {
    auto st = db_.prepare(
        "SELECT family_id, job, contribution, guard_left, guard_bought, guard_gift, war_pay, "
        "card_level, card_family_day, card_own_day FROM family_members WHERE role_id = ?");
    st.bind(1, roleId);
    if (!st.step()) return std::nullopt;
    Membership m;
    m.familyId = st.columnInt(0);
    m.job = static_cast<int>(st.columnInt(1));
    m.contribution = st.columnInt(2);
    m.guardLeft = st.columnInt(3);
    m.guardBought = st.columnInt(4);
    m.guardGift = st.columnInt(5);
    m.warPay = st.columnInt(6);
    m.cardLevel = st.columnInt(7);
    m.cardFamilyDay = st.columnInt(8);
    m.cardOwnDay = st.columnInt(9);
    return m;
}

std::set<int64_t> FamilyStore::appliedFamilies(int64_t roleId) {
    auto st = db_.prepare("SELECT family_id FROM family_applications WHERE role_id = ?");
    st.bind(1, roleId);
    std::set<int64_t> out;
    while (st.step()) out.insert(st.columnInt(0));
    return out;
}

// Names are compared within one server, so two servers may each have a family of the same name.
bool FamilyStore::nameTaken(int serverId, std::string_view name) {
    auto st = db_.prepare("SELECT 1 FROM families WHERE server_id = ? AND name = ?");
    st.bind(1, serverId).bind(2, name);
    return st.step();
}

// Creates the family and its chairman's membership. Run it in a transaction: if the second insert
// fails, the first has already been made.
std::optional<int64_t> FamilyStore::found(int serverId, std::string_view name, int64_t chairmanId,
                                          int64_t now) {
    auto insert = db_.prepare("INSERT INTO families(server_id, name, created_at) VALUES(?, ?, ?)");
    insert.bind(1, serverId).bind(2, name).bind(3, now);
    // A broken constraint here is an ordinary outcome, reported as empty. It also covers a name
    // that was taken after nameTaken was asked.
    if (insert.execute() == SQLITE_CONSTRAINT) return std::nullopt;
    // Has to be read before the member is inserted, as that insert may replace the last id.
    const int64_t familyId = db_.lastInsertId();
    auto member = db_.prepare(
        "INSERT INTO family_members(role_id, family_id, job, joined_at) VALUES(?, ?, ?, ?)");
    member.bind(1, chairmanId).bind(2, familyId).bind(3, int64_t{Chairman}).bind(4, now);
    if (member.execute() == SQLITE_CONSTRAINT)
        throw DatabaseError("the founder is a member of a family already");
    // Drops the founder's applications to all families, since a member has no more use for them.
    db_.prepare("DELETE FROM family_applications WHERE role_id = ?").bind(1, chairmanId).execute();
    return familyId;
}

void FamilyStore::apply(int64_t familyId, int64_t roleId, int64_t now) {
    auto st = db_.prepare(
        "INSERT INTO family_applications(family_id, role_id, applied_at) VALUES(?, ?, ?)");
    st.bind(1, familyId).bind(2, roleId).bind(3, now);
    // A second application to the same family is an error of the caller, who can ask hasApplied
    // first.
    if (st.execute() == SQLITE_CONSTRAINT) throw DatabaseError("the application exists already");
}

// Sorted by job number, so the higher posts come first, and within a post by how long the member
// has been in the family. A member without a row in roles is left out by the join.
std::vector<FamilyStore::Person> FamilyStore::members(int64_t familyId) {
    auto st = db_.prepare(MORA_PERSON_COLUMNS
                          "m.job, m.contribution FROM family_members m JOIN roles r ON "
                          "r.role_id = m.role_id WHERE m.family_id = ? "
                          "ORDER BY m.job, m.joined_at, m.role_id");
    st.bind(1, familyId);
    std::vector<Person> out;
    while (st.step()) out.push_back(readPerson(st));
    return out;
}

// Applicants have no membership row, so the query supplies a constant job of 4 and a contribution
// of 0 to fill the columns readPerson expects. The longest waiting come first.
std::vector<FamilyStore::Person> FamilyStore::applicants(int64_t familyId) {
    auto st = db_.prepare(MORA_PERSON_COLUMNS
                          "4, 0 FROM family_applications a JOIN roles r ON r.role_id = a.role_id "
                          "WHERE a.family_id = ? ORDER BY a.applied_at, a.role_id");
    st.bind(1, familyId);
    std::vector<Person> out;
    while (st.step()) out.push_back(readPerson(st));
    return out;
}

bool FamilyStore::hasApplied(int64_t familyId, int64_t roleId) {
    auto st = db_.prepare("SELECT 1 FROM family_applications WHERE family_id = ? AND role_id = ?");
    st.bind(1, familyId).bind(2, roleId);
    return st.step();
}

// Should there be several, the one who joined first is returned.
std::optional<int64_t> FamilyStore::viceChairmanOf(int64_t familyId) {
    auto st = db_.prepare(
        "SELECT role_id FROM family_members WHERE family_id = ? AND job = ? ORDER BY joined_at "
        "LIMIT 1");
    st.bind(1, familyId).bind(2, int64_t{ViceChairman});
    if (!st.step()) return std::nullopt;
    return st.columnInt(0);
}

// Changes this role alone. Handing over the chairmanship therefore takes one call for each of the
// two, best within a transaction.
void FamilyStore::setJob(int64_t roleId, int job) {
    db_.prepare("UPDATE family_members SET job = ? WHERE role_id = ?")
        .bind(1, int64_t{job})
        .bind(2, roleId)
        .execute();
}

// The contribution, the guard counters and the card data are in the same row and go with it; a
// later admission starts a new one. Whether the role may leave is not checked here.
void FamilyStore::leave(int64_t roleId) {
    db_.prepare("DELETE FROM family_members WHERE role_id = ?").bind(1, roleId).execute();
}

// The applicant joins as a plain member. The member limit and the application itself are not
// checked here.
void FamilyStore::admit(int64_t familyId, int64_t roleId, int64_t now) {
    auto member = db_.prepare(
        "INSERT INTO family_members(role_id, family_id, job, joined_at) VALUES(?, ?, ?, ?)");
    member.bind(1, roleId).bind(2, familyId).bind(3, int64_t{Member}).bind(4, now);
    if (member.execute() == SQLITE_CONSTRAINT)
        throw DatabaseError("the applicant is a member of a family already");
    // All applications of the role go, not just the one accepted, so no other family can accept it
    // afterwards.
    db_.prepare("DELETE FROM family_applications WHERE role_id = ?").bind(1, roleId).execute();
}

// Removes the application to this family alone; those to other families stay open.
void FamilyStore::refuse(int64_t familyId, int64_t roleId) {
    db_.prepare("DELETE FROM family_applications WHERE family_id = ? AND role_id = ?")
        .bind(1, familyId)
        .bind(2, roleId)
        .execute();
}

// The family's own row goes last, so that no application or membership is left pointing to a
// missing family between the steps.
void FamilyStore::dissolve(int64_t familyId) {
    for (const char* sql : {"DELETE FROM family_applications WHERE family_id = ?",
                            "DELETE FROM family_members WHERE family_id = ?",
                            "DELETE FROM families WHERE family_id = ?"})
        db_.prepare(sql).bind(1, familyId).execute();
}

// A column name cannot be bound as a parameter, so there is a whole statement for each notice. The
// text is bound and needs no quoting.
void FamilyStore::setNotice(int64_t familyId, Notice notice, std::string_view text) {
    auto st = db_.prepare(notice == Notice::Announcement
                              ? "UPDATE families SET announcement = ? WHERE family_id = ?"
                              : "UPDATE families SET declaration = ? WHERE family_id = ?");
    st.bind(1, text).bind(2, familyId).execute();
}

// Sets both figures outright. After a level is paid for with experience, the caller passes what is
// left.
void FamilyStore::setLevel(int64_t familyId, int64_t level, int64_t experience) {
    db_.prepare("UPDATE families SET level = ?, experience = ? WHERE family_id = ?")
        .bind(1, level)
        .bind(2, experience)
        .bind(3, familyId)
        .execute();
}

// Replaces the sum, so the caller adds to a value it has just read. addGuardGains adds within the
// statement instead.
void FamilyStore::setContribution(int64_t roleId, int64_t contribution) {
    db_.prepare("UPDATE family_members SET contribution = ? WHERE role_id = ?")
        .bind(1, contribution)
        .bind(2, roleId)
        .execute();
}

// The family's level is the highest among its members, so levels 1, 3 and 0 give 3. MAX over no
// rows is NULL, which COALESCE turns into 0.
int64_t FamilyStore::cardLevel(int64_t familyId) {
    auto st =
        db_.prepare("SELECT COALESCE(MAX(card_level), 0) FROM family_members WHERE family_id = ?");
    st.bind(1, familyId);
    return st.step() ? st.columnInt(0) : 0;
}

// Lists those with a card level above 0, by the time they joined the family and not by when they
// bought.
std::vector<std::string> FamilyStore::cardBuyers(int64_t familyId) {
    auto st = db_.prepare(
        "SELECT r.name FROM family_members m JOIN roles r ON r.role_id = m.role_id "
        "WHERE m.family_id = ? AND m.card_level > 0 ORDER BY m.joined_at, m.role_id");
    st.bind(1, familyId);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.columnText(0));
    return out;
}

void FamilyStore::setCardLevel(int64_t roleId, int64_t level) {
    db_.prepare("UPDATE family_members SET card_level = ? WHERE role_id = ?")
        .bind(1, level)
        .bind(2, roleId)
        .execute();
}

// The day is stored instead of a flag, so a claim expires by comparison with the current day and
// needs no reset. The two shares have separate columns and can be claimed independently.
void FamilyStore::setCardClaim(int64_t roleId, bool familyShare, int64_t day) {
    db_.prepare(familyShare ? "UPDATE family_members SET card_family_day = ? WHERE role_id = ?"
                            : "UPDATE family_members SET card_own_day = ? WHERE role_id = ?")
        .bind(1, day)
        .bind(2, roleId)
        .execute();
}

// An unknown family gives -1, which tells it apart from a stored day 0.
int64_t FamilyStore::cardDay(int64_t familyId) {
    auto st = db_.prepare("SELECT card_day FROM families WHERE family_id = ?");
    st.bind(1, familyId);
    return st.step() ? st.columnInt(0) : -1;
}

void FamilyStore::setCardDay(int64_t familyId, int64_t day) {
    db_.prepare("UPDATE families SET card_day = ? WHERE family_id = ?")
        .bind(1, day)
        .bind(2, familyId)
        .execute();
}

// The -1 for an unknown family differs from a present week, so catchUp then calls startGuardWeek,
// whose updates find no row.
int64_t FamilyStore::guardWeek(int64_t familyId) {
    auto st = db_.prepare("SELECT guard_week FROM families WHERE family_id = ?");
    st.bind(1, familyId);
    return st.step() ? st.columnInt(0) : -1;
}

// Goes back to boss 1 with no stored HP, which the fight reads as full, closes the chest and lets
// the members claim again. Contribution and experience stay. Both updates belong to the same
// reset, as an old claim mark would bar a member from the new chest.
void FamilyStore::startGuardWeek(int64_t familyId, int64_t week) {
    db_.prepare(
           "UPDATE families SET guard_week = ?, guard_boss = 1, guard_blood = 0, guard_box = 0 "
           "WHERE family_id = ?")
        .bind(1, week)
        .bind(2, familyId)
        .execute();
    db_.prepare("UPDATE family_members SET guard_gift = 0 WHERE family_id = ?")
        .bind(1, familyId)
        .execute();
}

// Sets the three values together, as they depend on one another. Boss 3 with 1200 HP left is (3,
// 1200, 0); its kill becomes (4, 0, 0), and that of the last boss (5, 0, 1).
void FamilyStore::setGuard(int64_t familyId, int64_t boss, int64_t blood, int64_t box) {
    db_.prepare(
           "UPDATE families SET guard_boss = ?, guard_blood = ?, guard_box = ? WHERE family_id = ?")
        .bind(1, boss)
        .bind(2, blood)
        .bind(3, box)
        .bind(4, familyId)
        .execute();
}

int64_t FamilyStore::guardDay(int64_t roleId) {
    auto st = db_.prepare("SELECT guard_day FROM family_members WHERE role_id = ?");
    st.bind(1, roleId);
    return st.step() ? st.columnInt(0) : -1;
}

// Setting guard_bought to 0 also brings the price of a further challenge back to its first step.
// The day is written with the counters, so a second call of catchUp that day leaves them alone.
void FamilyStore::giveGuardChallenges(int64_t roleId, int64_t day, int64_t left) {
    db_.prepare(
           "UPDATE family_members SET guard_day = ?, guard_left = ?, guard_bought = 0 "
           "WHERE role_id = ?")
        .bind(1, day)
        .bind(2, left)
        .bind(3, roleId)
        .execute();
}

// Takes final values, not differences. A fight passes one challenge less and the same purchases; a
// purchase raises both by 1.
void FamilyStore::setGuardCounters(int64_t roleId, int64_t left, int64_t bought) {
    db_.prepare("UPDATE family_members SET guard_left = ?, guard_bought = ? WHERE role_id = ?")
        .bind(1, left)
        .bind(2, bought)
        .bind(3, roleId)
        .execute();
}

// Stays set until startGuardWeek clears it for the family's members.
void FamilyStore::setGuardGift(int64_t roleId) {
    db_.prepare("UPDATE family_members SET guard_gift = 1 WHERE role_id = ?")
        .bind(1, roleId)
        .execute();
}

// Adds the same gain to the member and to the family: 60 raises the contribution and the
// experience by 60 each. The level is not touched, even if the experience now suffices for the
// next one. The role has to belong to the family, which is not checked, and the two updates need
// the caller's transaction to stand or fall together.
void FamilyStore::addGuardGains(int64_t familyId, int64_t roleId, int64_t gain) {
    db_.prepare("UPDATE family_members SET contribution = contribution + ? WHERE role_id = ?")
        .bind(1, gain)
        .bind(2, roleId)
        .execute();
    db_.prepare("UPDATE families SET experience = experience + ? WHERE family_id = ?")
        .bind(1, gain)
        .bind(2, familyId)
        .execute();
}

}  // namespace mserver

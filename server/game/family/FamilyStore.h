#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mserver {

class Database;

// The families of the service in SQLite: the families, their members (one family per role)
// and the applications waiting for the officers. The schema is a step of Storage's list.
class FamilyStore {
public:
    enum Job { Chairman = 1, ViceChairman = 2, Member = 3, Applicant = 4 };

    struct Family {
        int64_t familyId = 0;
        int serverId = 0;
        std::string name;
        int64_t level = 1;
        int64_t experience = 0;
        std::string declaration;
        std::string announcement;
        int64_t guardBoss = 1;
        int64_t guardBlood = 0;
        int64_t guardBox = 0;
        int64_t warCity = 0;
        std::string warActors;
        int64_t memberCount = 0;
        int64_t chairmanId = 0;  // 0 while the family has none
        std::string chairmanName;
    };
    struct Membership {
        int64_t familyId = 0;
        int job = Member;
        int64_t contribution = 0;
        int64_t guardLeft = 0;
        int64_t guardBought = 0;
        int64_t guardGift = 0;
        int64_t warPay = 0;
        int64_t cardLevel = 0;       // the family card it bought; 0 none
        int64_t cardFamilyDay = -1;  // server days of its last claims of the card's shares
        int64_t cardOwnDay = -1;
    };

    // A member or an applicant, with what the family's lists show of its role.
    struct Person {
        int64_t roleId = 0;
        int64_t userId = 0;
        std::string name;
        int64_t level = 0;
        int64_t power = 0;
        std::string record;  // the role record as JSON text
        int job = Applicant;
        int64_t contribution = 0;
        int64_t seenAt = 0;  // when the role was last seen in a session
    };
    enum class Notice { Announcement = 1, Declaration = 2 };

    explicit FamilyStore(Database& db) : db_(db) {}

    // The server's families by standing: level, then experience, then age; at most limit.
    std::vector<Family> families(int serverId, int limit);
    std::optional<Family> family(int64_t familyId);
    // The family's place in the server's standing, from 1.
    int64_t rankOf(const Family& family);
    std::optional<Membership> membershipOf(int64_t roleId);
    std::set<int64_t> appliedFamilies(int64_t roleId);
    bool nameTaken(int serverId, std::string_view name);

    // A new family of level 1 led by the role, whose applications go; empty when the name
    // was taken meanwhile. Runs inside the caller's transaction.
    std::optional<int64_t> found(int serverId, std::string_view name, int64_t chairmanId,
                                 int64_t now);
    void apply(int64_t familyId, int64_t roleId, int64_t now);

    // Officers first (by job), then in the order they joined.
    std::vector<Person> members(int64_t familyId);
    // In the order they applied.
    std::vector<Person> applicants(int64_t familyId);
    bool hasApplied(int64_t familyId, int64_t roleId);
    // The vice chairman's role id; empty while the family has none.
    std::optional<int64_t> viceChairmanOf(int64_t familyId);

    void setJob(int64_t roleId, int job);
    void leave(int64_t roleId);
    // The applicant becomes a member and its applications go, this one included.
    void admit(int64_t familyId, int64_t roleId, int64_t now);
    void refuse(int64_t familyId, int64_t roleId);
    // The family, its members and the applications to it.
    void dissolve(int64_t familyId);
    void setNotice(int64_t familyId, Notice notice, std::string_view text);
    void setLevel(int64_t familyId, int64_t level, int64_t experience);

    void setContribution(int64_t roleId, int64_t contribution);
    // The family card's level: the highest that a member bought; 0 while none did.
    int64_t cardLevel(int64_t familyId);
    // The names of the members who bought a card, in the order they joined.
    std::vector<std::string> cardBuyers(int64_t familyId);
    void setCardLevel(int64_t roleId, int64_t level);
    // The role claimed the family's share (or its own) on that server day.
    void setCardClaim(int64_t roleId, bool familyShare, int64_t day);
    // The server day the family's card data last went out; -1 never.
    int64_t cardDay(int64_t familyId);
    void setCardDay(int64_t familyId, int64_t day);

    // The family guard. The week the family's cycle began (-1 never); a new cycle puts the
    // family at boss 1 untouched with the chest closed and takes back every member's claim.
    int64_t guardWeek(int64_t familyId);
    void startGuardWeek(int64_t familyId, int64_t week);
    void setGuard(int64_t familyId, int64_t boss, int64_t blood, int64_t box);
    // The server day the member's challenges were last given back (-1 never), and giving
    // them back: that many left, none bought.
    int64_t guardDay(int64_t roleId);
    void giveGuardChallenges(int64_t roleId, int64_t day, int64_t left);
    void setGuardCounters(int64_t roleId, int64_t left, int64_t bought);
    void setGuardGift(int64_t roleId);
    // What a challenge earns goes to the member's contribution and the family's experience.
    void addGuardGains(int64_t familyId, int64_t roleId, int64_t gain);

private:
    Database& db_;
};

}  // namespace mserver

#pragma once

#include <optional>

namespace mserver {

// Who may run which operation of a family on whom: the refusal code of an operateFamily
// request, or 0 when it may go. The operations: 1 hand the chairmanship over, 2 appoint the
// vice chairman and 3 recall him, by the chairman alone; 4 expel a member of a lower job
// than the officer, or, aimed at the own role, leave (anyone but the chairman); 5 accept and
// 6 refuse an application, by an officer; 7 impeach the chairman, by a plain member.
class FamilyOperateRules {
public:
    enum Op {
        HandOver = 1,
        Appoint = 2,
        Recall = 3,
        Expel = 4,
        Accept = 5,
        Refuse = 6,
        Impeach = 7
    };

    struct Case {
        int op = 0;
        int callerJob = 0;  // FamilyStore::Job of the caller in its family
        bool self = false;  // aimed at the caller's own role
        // The target's job in the caller's family; empty when it is no member there.
        std::optional<int> targetJob;
        bool targetApplied = false;   // to the caller's family
        bool targetInFamily = false;  // in any family
        bool viceTaken = false;
        bool room = false;          // below the member limit of the family's level
        bool chairmanAway = false;  // for the impeachment's seven days
    };

    static int refusal(const Case& c);

private:
    static bool officer(int job);
};

}  // namespace mserver

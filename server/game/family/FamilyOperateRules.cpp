/*
 * Decides from a filled-in Case alone, without touching the database, whether a family operation
 * may go ahead. The checks run from the caller's right to the target's standing, and the first
 * that fails gives the code. The caller has to fill the Case from current data and carry out the
 * operation itself.
 */
#include "server/game/family/FamilyOperateRules.h"

#include "server/game/family/FamilyStore.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;

bool FamilyOperateRules::officer(int job) {
    return job == FamilyStore::Chairman || job == FamilyStore::ViceChairman;
}

int FamilyOperateRules::refusal(const Case& c) {
    switch (c.op) {
        case HandOver:
        case Appoint:
        case Recall:
            if (c.callerJob != FamilyStore::Chairman) return eREC_FamilyNoRight;
            if (c.self) return eREC_FamilyPostRule;
            // Has to come before the job is dereferenced below. Handing over needs no more than
            // this: any other member will do.
            if (!c.targetJob) return eREC_FamilyNotMember;
            if (c.op == Appoint && c.viceTaken) return eREC_FamilyPostRule;
            if (c.op == Recall && *c.targetJob != FamilyStore::ViceChairman)
                return eREC_FamilyPostRule;
            return 0;
        case Expel:
            // Aimed at oneself this is leaving, so it is settled before the officer's right is
            // asked for.
            if (c.self) return c.callerJob == FamilyStore::Chairman ? eREC_FamilyPostRule : 0;
            if (!officer(c.callerJob)) return eREC_FamilyNoRight;
            if (!c.targetJob) return eREC_FamilyNotMember;
            // A smaller job number is the higher post.
            if (*c.targetJob <= c.callerJob) return eREC_FamilyNoRight;
            return 0;
        case Accept:
        case Refuse:
            if (!officer(c.callerJob)) return eREC_FamilyNoRight;
            if (!c.targetApplied) return eREC_FamilyNotMember;
            // An application may outlast the applicant's entry into another family; it can then
            // still be refused but not accepted.
            if (c.op == Accept && c.targetInFamily) return eREC_FamilyAlreadyJoined;
            if (c.op == Accept && !c.room) return eREC_FamilyFull;
            return 0;
        case Impeach:
            if (c.callerJob != FamilyStore::Member) return eREC_FamilyNoRight;
            // An empty job compares unequal as well, so a target outside the family is refused
            // here.
            if (c.targetJob != FamilyStore::Chairman) return eREC_FamilyNotMember;
            if (!c.chairmanAway) return eREC_FamilyNotYet;
            return 0;
        default:
            return eREC_InvalidParameter;
    }
}

}  // namespace mserver

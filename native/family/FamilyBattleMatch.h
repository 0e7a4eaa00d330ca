/*
 * Turns one JSON object into a match record whose own fields do not change afterwards: fromJson
 * fills them once and the getters are const. A record is handed out complete or not at all, so a
 * caller has one nullptr check to make. Fighters and duels are held through counted references,
 * while the indexed getters lend plain pointers, which stay good as long as something keeps the
 * match or that entry alive.
 */
#pragma once
// One match of the city war's last battle: the two families, the winner, the fighters of
// both sides and the duels in the order they were fought.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/family/FamilyBattleDuel.h"
#include "native/family/FamilyBattleFighter.h"

namespace mora {

class FamilyBattleMatch : public engine::Ref {
public:
    static engine::RefPtr<FamilyBattleMatch> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyBattleMatch> m(new FamilyBattleMatch());
        // The && chain stops at the first field that fails, and m then drops the half-filled
        // match. A missing team or duel list goes to JsonRead::list as an empty array.
        bool ok = JsonRead::field(value, "teamAFamilyId", m->teamAId_) &&
                  JsonRead::field(value, "teamAFamilyName", m->teamAName_) &&
                  JsonRead::field(value, "teamBFamilyId", m->teamBId_) &&
                  JsonRead::field(value, "teamBFamilyName", m->teamBName_) &&
                  JsonRead::field(value, "winTeamId", m->winTeamId_) &&
                  JsonRead::list(value.value("teamA", Json::array()), FamilyBattleFighter::fromJson,
                                 m->teamA_) &&
                  JsonRead::list(value.value("teamB", Json::array()), FamilyBattleFighter::fromJson,
                                 m->teamB_) &&
                  JsonRead::list(value.value("duels", Json::array()), FamilyBattleDuel::fromJson,
                                 m->duels_);
        return ok ? m : nullptr;
    }

    int getTeamAFamilyId() const { return teamAId_; }
    const std::string& getTeamAFamilyName() const { return teamAName_; }
    int getTeamBFamilyId() const { return teamBId_; }
    const std::string& getTeamBFamilyName() const { return teamBName_; }
    // Neither side's id: no winner.
    int getWinTeamId() const { return winTeamId_; }
    int getTeamACount() const { return static_cast<int>(teamA_.size()); }
    FamilyBattleFighter* getTeamA(int i) const { return at(teamA_, i); }
    int getTeamBCount() const { return static_cast<int>(teamB_.size()); }
    FamilyBattleFighter* getTeamB(int i) const { return at(teamB_, i); }
    // Counts the duels, not a third team; getTeamC takes indexes from 0 to this count minus 1.
    int getTeamCCount() const { return static_cast<int>(duels_.size()); }
    FamilyBattleDuel* getTeamC(int i) const { return at(duels_, i); }

private:
    template <class T>
    static T* at(const std::vector<engine::RefPtr<T>>& list, int i) {
        // The sign test comes before the cast to size_t, where -1 would turn into a huge index.
        // With three entries, 2 gives the last one and 3 gives nullptr.
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get()
                                                           : nullptr;
    }

    int teamAId_ = 0;
    std::string teamAName_;
    int teamBId_ = 0;
    std::string teamBName_;
    int winTeamId_ = 0;
    std::vector<engine::RefPtr<FamilyBattleFighter>> teamA_;
    std::vector<engine::RefPtr<FamilyBattleFighter>> teamB_;
    std::vector<engine::RefPtr<FamilyBattleDuel>> duels_;
};

}  // namespace mora

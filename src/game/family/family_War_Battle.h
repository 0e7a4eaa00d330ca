#pragma once
// The replay of one city-war match: the fighters of both families in two columns, one duel
// every 3 s (the winner nudges forward, the loser is hit and falls, the winner regains some
// HP and MP), and "战斗结束" at the first tick after the last duel.
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace mora {

class family_War_Battle : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/familyWarProgress/familyWarBattle";
    static constexpr const char* kLeftNode = "ui/familyWarProgress/familyWar_NodeLeft";
    static constexpr const char* kRightNode = "ui/familyWarProgress/familyWar_NodeRight";
    static constexpr float kTick = 3.f;
    static constexpr float kNudge = 20.f, kNudgeTime = 0.5f;
    static constexpr float kHitFrameTime = 0.083f;
    static constexpr int kHitFrames = 6;
    static constexpr float kRegainFontSize = 20;

    // tag: the match's 0-based place in the list of city 1..3.
    static engine::RefPtr<family_War_Battle> create(int tag, int city);
    // Stops the replay and closes the screen.
    void clear();
    void close() override;

private:
    struct Fighter {
        int id = 0, hp = 0, mp = 0, level = 0, sex = 0, occupation = 0;
        std::string name;
    };
    struct Duel {
        int winner = 0, loser = 0, winnerHp = 0, winnerMp = 0, addHp = 0, addMp = 0;
    };
    struct Entry {
        engine::Node* node = nullptr;
        bool right = false;
        int startHp = 0, startMp = 0;
    };

    family_War_Battle() = default;
    void build(int tag, int city);
    void addEntries(const std::vector<Fighter>& side, bool right);
    void onTick();
    void play(const Duel& duel);
    Entry* entryOf(int fighterId);
    static void showBar(const Entry& e, const char* label, const char* bar, long long value,
                        int start);

    std::string teamAName_, teamBName_;
    int teamAId_ = 0, teamBId_ = 0, winId_ = 0;
    std::vector<Fighter> teamA_, teamB_;
    std::vector<Duel> duels_;
    std::vector<Entry> entries_;
    size_t cursor_ = 0;
    engine::TimerHandle battleSchedule_ = 0;
};

}  // namespace mora
